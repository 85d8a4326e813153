// One list played by the editor's run into a half-size preview and by the show's list playback:
// the same rows go up in the same ticks with the same type, colour, glyph and origin (the
// editor's scaled by its preview factors), and both reach the end of the list in the same tick.
#include "EditorRun.h"
#include "FakeRunView.h"
#include "ListFile.h"
#include "MtRandom.h"
#include "ShowSession.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace tv {
namespace {

struct Launch {
  int type, color, x, y;  // x, y: where the burst is drawn, in that window's pixels
  std::string glyph;
  friend bool operator==(const Launch&, const Launch&) = default;
};

std::ostream& operator<<(std::ostream& os, const Launch& l) {
  return os << "{type " << l.type << ", colour " << l.color << ", at " << l.x << "," << l.y << "}";
}

ProgramList ParityList() {
  const auto& t = TypeNames();
  const auto& c = ColorNames();
  ProgramList list;
  // After a misfire the show tests for equality with a count that is already 1, so a Time-0 row
  // there would never go up in the show (it does in the editor); the rows here avoid that case.
  list.rows = {
      {"0", t[1], c[1], "320", "200"},  {"0", t[3], c[9], "100", "120"},  {"6", t[2], c[2], "640", "300"},
      {"3", t[9], c[4], "200", "400"},  {"0", t[9], c[5], "420", "400"},  {"x", t[4], c[1], "1", "1"},
      {"2", t[5], c[6], "900", "700"},  {"12", t[6], c[7], "512", "100"}, {"1", t[7], c[3], "50", "700"},
      {"2", t[8], c[1], "1000", "50"},  {"0", t[4], c[0], "20", "20"},    {"5", t[3], c[1], "abc", "10"},
      {"4", t[9], c[2], "600", "600"},
  };
  list.banner = Sjis("花火大会");
  return list;
}

TEST(EditorShowParity, EditorPreviewAndShowLaunchTheSameBurstsInTheSameTicks) {
  ProgramList list = ParityList();
  const auto path = std::filesystem::temp_directory_path() / ("tarvelle-parity-" + std::to_string(::getpid()) + ".fwl");
  ASSERT_FALSE(WriteListFile(path.string(), list));

  // The show, at 1024 x 768.
  test::RecordingCanvas showCanvas;
  MtRandom showRandom(7);
  test::FakeGlyphRaster showRaster;
  ShowSettings settings;
  settings.RandFlag = false;
  settings.FileFlag = true;
  settings.TextFlag = false;
  settings.FileName = path.string();
  ShowSession show(settings, ShowEnvironment{&showCanvas, &showRandom, nullptr, &showRaster}, 1024, 768);
  show.Activate(false);
  ASSERT_FALSE(show.LoadList([](const std::string& p, ProgramList& l) { return LoadShowList(p, l); }));
  std::filesystem::remove(path);
  std::map<int, std::vector<Launch>> showLaunches;
  int tick = 0;
  show.onLaunch = [&](int slot) {
    const TBurstSlots& s = show.burstSlots();
    const auto i = static_cast<size_t>(slot);
    showLaunches[tick].push_back({s.BurstType[i], s.Color[i], BurstContext::scaled(s.X[i], 50),
                                  BurstContext::scaled(s.Y[i], 50), s.Glyph[i]});
  };

  // The editor, preset 1024 x 768 on a 512 x 384 preview: both factors 50.
  test::RecordingCanvas editorCanvas;
  MtRandom editorRandom(7);
  test::FakeGlyphRaster editorRaster;
  BurstContext ctx;
  ctx.canvas = &editorCanvas;
  ctx.random = &editorRandom;
  ctx.raster = &editorRaster;
  ctx.variant = EngineVariant::Editor;
  ctx.scaleX = 50;
  ctx.scaleY = 50;
  TBurstSlots slots(ctx);
  slots.ResetSlots();
  test::FakeRunView view(list);
  EditorRun run(list, slots, ctx, editorRandom, view);
  view.run = &run;
  std::map<int, std::vector<Launch>> editorLaunches;
  run.onLaunch = [&](int slot) {
    const auto i = static_cast<size_t>(slot);
    editorLaunches[tick].push_back({slots.BurstType[i], slots.Color[i], ctx.mapX(slots.X[i]), ctx.mapY(slots.Y[i]),
                                    slots.Glyph[i]});
  };

  run.ResetRun();
  run.sbnPlayClick();
  int editorEnd = -1, showEnd = -1;
  for (tick = 1; tick <= 3000 && (editorEnd < 0 || showEnd < 0); ++tick) {
    if (editorEnd < 0) {
      run.TimFireTimer();
      if (!run.Running()) editorEnd = tick;
    }
    if (showEnd < 0) {
      show.TimFireTimer();
      if (show.ListRow == 0 && tick > 1) showEnd = tick;  // the list has started again
    }
  }
  ASSERT_GT(editorEnd, 0);
  EXPECT_EQ(editorEnd, showEnd);
  EXPECT_EQ(editorLaunches, showLaunches);
  // Every well-formed row went up: 13 rows less the two misfires.
  size_t launched = 0;
  for (const auto& [t, l] : editorLaunches) launched += l.size();
  EXPECT_EQ(launched, 11u);
  EXPECT_EQ(editorLaunches.at(1).size(), 2u);  // the first two rows, Time 0, in the first tick
}

}  // namespace
}  // namespace tv
