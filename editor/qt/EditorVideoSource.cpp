/*
 * Plays a copied list without a window, one run timer tick for each advance(), drawing into a
 * canvas whose image frame() hands out. Parts ties canvas, raster, random source, slots and run
 * together through one BurstContext and starts playback while it is being built. EditorPassTicks
 * drives the same source silently, just to count ticks.
 */
#include "EditorVideoSource.h"

#include "EditorRunView.h"

namespace tv {
namespace {

// The run's view with no window behind it: the banner is the copied one, the rest goes nowhere.
class DetachedRunView : public EditorRunView {
 public:
  explicit DetachedRunView(std::string banner) : banner_(std::move(banner)) {}
  void selectRows(int, int) override {}
  void setCurrentRow(int) override {}
  void showCurrentRow() override {}
  void updateRowStatus() override {}
  void insertRow() override {}
  void addRow() override {}
  void rowChanged(int) override {}
  void setModified() override {}
  std::string bannerText() const override { return banner_; }
  bool dragFireAllowed() const override { return false; }
  int chosenType() const override { return 1; }
  int chosenColor() const override { return 1; }
  void setStatusWord(const std::string&) override {}
  void setMessage(const std::string&) override {}
  void showTimeBar(int, int, const std::string&, const std::string&) override {}
  void setButtons(const RunButtons&) override {}
  void setPauseChecked(bool) override {}
  void setTimerOn(bool) override {}
  // The last frame is taken before the end would clear the preview.
  void clearPreview() override {}
  void framePainted() override {}

 private:
  std::string banner_;
};

}  // namespace

// The order of the members matters: run is given list, burstSlots, ctx, random and view, so it is
// declared after them and destroyed before them.
struct EditorVideoSource::Parts {
  Parts(const EditorExportInput& in, SoundPort* sound)
      : list(in.list),
        canvas(in.size, in.canvasFont),
        raster(in.glyphFont),
        random(in.seed),
        burstSlots(ctx),
        view(in.list.banner),
        run(list, burstSlots, ctx, random, view) {
    // burstSlots and run were handed ctx before it was filled, so its fields are set here, ahead
    // of ResetSlots() and the play click.
    ctx.canvas = &canvas;
    ctx.random = &random;
    ctx.sound = sound;
    ctx.raster = &raster;
    ctx.sounds = in.sounds;
    ctx.variant = EngineVariant::Editor;
    ctx.scaleX = 100;
    ctx.scaleY = 100;
    burstSlots.ResetSlots();
    run.sbnPlayClick();  // from the first row, as the play button after a stop
  }
  ProgramList list;
  RasterCanvas canvas;
  QtGlyphRaster raster;
  MtRandom random;
  BurstContext ctx;
  TBurstSlots burstSlots;
  DetachedRunView view;
  EditorRun run;
};

EditorVideoSource::EditorVideoSource(const EditorExportInput& input, SoundPort* sound)
    : parts_(std::make_unique<Parts>(input, sound)) {}
EditorVideoSource::~EditorVideoSource() = default;

void EditorVideoSource::advance() {
  // After the end further calls do nothing, so frame() keeps the last picture.
  if (parts_->run.Running()) parts_->run.TimFireTimer();
}

const QImage& EditorVideoSource::frame() const { return parts_->canvas.image(); }

bool EditorVideoSource::ended() const { return !parts_->run.Running(); }

int EditorPassTicks(const EditorExportInput& input, int limit, const std::atomic<bool>* cancel) {
  EditorVideoSource source(input, nullptr);
  for (int tick = 1; tick <= limit; ++tick) {
    // The flag is read only at ticks 256, 512 and so on. A list that ends at tick 200 returns 200
    // even if cancel was set.
    if (cancel && (tick & 255) == 0 && cancel->load()) return -1;
    source.advance();
    if (source.ended()) return tick;
  }
  // A limit of 0 or less also ends here, without a tick played.
  return -1;
}

}  // namespace tv
