// tarvelle-render --music and a list's own music: the arguments, and videos decoded back with the
// music's click where the offset puts it; a list whose music is gone still renders, without it.
#include "MusicLink.h"
#include "AudioFiles.h"
#include "RenderArgs.h"
#include "RendererProcess.h"
#include "SjisQt.h"
#include "SjisText.h"
#include "SyntheticTracks.h"
#include "VideoReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tv::render {
namespace {

TEST(RenderMusicArgs, MusicAndItsOffset) {
  const auto r = ParseRenderArgs({"--size", "8x6", "--ticks", "4", "--video", "a.mp4", "--music", "m.ogg", "--music-offset", "-250"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->music, "m.ogg");
  EXPECT_EQ(r.options->musicOffsetMs, -250);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--size", "8x6", "--ticks", "4", "--out", "a.png", "--music", "m.ogg"},
           {"--size", "8x6", "--ticks", "4", "--video", "a.mp4", "--music-offset", "10"},
           {"--size", "8x6", "--ticks", "4", "--video", "a.mp4", "--music", "m.ogg", "--music-offset", "1.5"},
           {"--size", "8x6", "--ticks", "4", "--video", "a.mp4", "--music", "m.ogg", "--music-offset", "3600001"},
           {"--size", "8x6", "--ticks", "4", "--video", "a.mp4", "--music", ""}}) {
    const auto b = ParseRenderArgs(bad);
    EXPECT_FALSE(b.options) << ::testing::PrintToString(bad);
    EXPECT_FALSE(b.error.empty());
  }
}

struct RenderRun {
  int code = -1;
  std::string err;
};

RenderRun Render(const QStringList& args) {
  const RunResult r = RunRenderer(args);
  return {r.code, r.err.toStdString()};
}

// 16-bit mono WAV at 48 kHz, 3 s, silent but for a click at clickMs.
void WriteClickWave(const QString& path, int clickMs) {
  ASSERT_TRUE(music::testing::WriteWaveFile(path.toStdString(), music::testing::Clicks({double(clickMs)}, 3.0, 48000), 48000));
}

double FirstLoudMs(const video::testing::DecodedVideo& v) {
  for (size_t i = 0; i < v.audio.size(); ++i)
    if (std::abs(v.audio[i]) > 0.4f) return 1000.0 * static_cast<double>(i) / v.sampleRate;
  return -1;
}

class RenderMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = dir_.filePath("show.fwl");
    QFile f(list_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Its only row goes up after the videos end: their audio is the music alone.
    f.write(QByteArray::fromStdString("0\r\n100," + Sjis("菊") + "," + Sjis("赤") + ",32,24\r\n\r\n"));
    f.close();
    WriteClickWave(dir_.filePath("song.wav"), 1200);
  }
  QTemporaryDir dir_;
  QString list_;
};

TEST_F(RenderMusic, MusicGoesIntoTheVideoWithTickZeroAtItsOffset) {
  const QString out = dir_.filePath("m.mp4");
  // Settings that launch nothing: the renderer otherwise plays the user's show, random launches and all.
  const QString ini = dir_.filePath("quiet.ini");
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Status]\r\nRandFlag=0\r\nNoneFlag=1\r\nTextFlag=0\r\n");
  f.close();
  const RenderRun r = Render({"--size", "64x48", "--ticks", "40", "--ini", ini, "--music", dir_.filePath("song.wav"),
                              "--music-offset", "400", "--video", out});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto v = video::testing::DecodeVideo(out, false);
  ASSERT_TRUE(v.hasAudio);
  EXPECT_NEAR(FirstLoudMs(v), 800, 50);
}

TEST_F(RenderMusic, AListBringsItsOwnMusic) {
  ASSERT_FALSE(WriteMusicLink(SjisFromQString(list_), MusicLink{dir_.filePath("song.wav").toStdString(), 200}));
  const QString out = dir_.filePath("l.webm");
  const RenderRun r = Render({"--size", "64x48", "--ticks", "40", "--list", list_, "--video", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto v = video::testing::DecodeVideo(out, false);
  ASSERT_TRUE(v.hasAudio);
  EXPECT_NEAR(FirstLoudMs(v), 1000, 50);
}

TEST_F(RenderMusic, AListWhoseMusicIsGoneRendersWithoutItAndSaysSo) {
  ASSERT_FALSE(WriteMusicLink(SjisFromQString(list_), MusicLink{dir_.filePath("gone.ogg").toStdString(), 0}));
  const QString out = dir_.filePath("g.mp4");
  const RenderRun r = Render({"--size", "64x48", "--ticks", "30", "--list", list_, "--video", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("gone.ogg"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("left out"), std::string::npos) << r.err;
  EXPECT_TRUE(QFile::exists(out));
}

TEST_F(RenderMusic, AskedForMusicThatIsNoMusicFailsAndWritesNothing) {
  QFile junk(dir_.filePath("junk.mp3"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not music");
  junk.close();
  const QString out = dir_.filePath("j.mp4");
  const RenderRun r = Render({"--size", "64x48", "--ticks", "10", "--music", junk.fileName(), "--video", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("junk.mp3"), std::string::npos) << r.err;
  EXPECT_FALSE(QFile::exists(out));
}

TEST_F(RenderMusic, SettingsThatPlayTheListBringItsMusicUnlessMusicFlagIsOff) {
  ASSERT_FALSE(WriteMusicLink(SjisFromQString(list_), MusicLink{dir_.filePath("song.wav").toStdString(), 0}));
  for (const bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn ? "MusicFlag=1" : "MusicFlag=0");
    QFile ini(dir_.filePath("Tarvelle.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray::fromStdString("[Status]\r\nFileFlag=1\r\nRandFlag=0\r\nFileName=" + SjisFromQString(list_) +
                                        "\r\n[Sound]\r\nMusicFlag=" + (musicOn ? "1" : "0") + "\r\n"));
    ini.close();
    const QString out = dir_.filePath(musicOn ? "on.mp4" : "off.mp4");
    const RenderRun r = Render({"--size", "64x48", "--ticks", "40", "--ini", ini.fileName(), "--video", out});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto v = video::testing::DecodeVideo(out, false);
    ASSERT_TRUE(v.hasAudio);
    if (musicOn) EXPECT_NEAR(FirstLoudMs(v), 1200, 50);
    else EXPECT_LT(FirstLoudMs(v), 0) << "no music: silence (the only row goes up after the video)";
  }
}

// One peony with Time 3 is a pass of 36 ticks; the music lasts 3 s. --until-end runs to the later
// of the pass's end and the music's end (at the video's (3000 - offset) ms), --until-list-end to
// the pass's end alone; without a list --until-end takes the music's end.
TEST_F(RenderMusic, UntilEndRunsToTheLaterOfTheListsEndAndTheMusicsEnd) {
  const QString peony = dir_.filePath("peony.fwl");
  QFile f(peony);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray::fromStdString("1\r\n3," + Sjis("牡丹") + "," + Sjis("青") + ",32,24\r\n\r\n"));
  f.close();
  const QString quiet = dir_.filePath("quiet.ini");
  QFile ini(quiet);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Status]\r\nRandFlag=0\r\nNoneFlag=1\r\nTextFlag=0\r\n");
  ini.close();
  struct Case {
    const char* name;
    QStringList args;
    int frames;
  } cases[] = {
      {"MusicLater", {"--list", peony, "--music-offset", "200", "--until-end"}, 56},
      {"MusicLaterButListEnd", {"--list", peony, "--music-offset", "200", "--until-list-end"}, 36},
      {"ListLater", {"--list", peony, "--music-offset", "1600", "--until-end"}, 36},
      {"NoListTheMusicAlone", {"--ini", quiet, "--music-offset", "200", "--until-end"}, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString out = dir_.filePath(QString::fromLatin1(c.name) + ".webm");
    const RenderRun r = Render(QStringList{"--size", "64x48", "--music", dir_.filePath("song.wav"), "--video", out} + c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(video::testing::DecodeVideo(out, false).frameCount, c.frames);
  }
  const RenderRun noList = Render({"--size", "64x48", "--ini", quiet, "--music", dir_.filePath("song.wav"), "--until-list-end",
                                   "--video", dir_.filePath("x.webm")});
  EXPECT_EQ(noList.code, 2);
  EXPECT_NE(noList.err.find("--until-list-end needs a list"), std::string::npos) << noList.err;
  const RenderRun past = Render({"--size", "64x48", "--ini", quiet, "--music", dir_.filePath("song.wav"), "--music-offset",
                                 "3000", "--until-end", "--video", dir_.filePath("y.webm")});
  EXPECT_EQ(past.code, 2) << "the music is over before the video starts";
  EXPECT_FALSE(QFile::exists(dir_.filePath("x.webm")) || QFile::exists(dir_.filePath("y.webm")));
}

TEST(RenderMusicArgs, UntilListEndIsAnEndOfItsOwn) {
  const auto r = ParseRenderArgs({"--size", "8x6", "--until-list-end", "--video", "a.mp4", "--list", "l.fwl"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->untilListEnd);
  EXPECT_FALSE(r.options->untilEnd);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--size", "8x6", "--until-list-end", "--until-end", "--video", "a.mp4"},
           {"--size", "8x6", "--until-list-end", "--ticks", "3", "--video", "a.mp4"},
           {"--size", "8x6", "--until-list-end", "--out", "a.png"}}) {
    const auto b = ParseRenderArgs(bad);
    EXPECT_FALSE(b.options) << ::testing::PrintToString(bad);
    EXPECT_NE(b.error.find("--until-list-end"), std::string::npos) << b.error;
  }
}

}  // namespace
}  // namespace tv::render
