// tarvelle-render --video: its arguments, and the executable run as a user runs it (exit codes
// and messages, one pass of a list, Ctrl-C leaving nothing behind, no progress off a terminal).
#include "RenderArgs.h"
#include "RendererProcess.h"
#include "SjisText.h"
#include "VideoReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

namespace tv::render {
namespace {

using Args = std::vector<std::string>;

TEST(RenderVideoArgs, VideoUntilEndAndNoSound) {
  const auto r = ParseRenderArgs({"--size", "8x6", "--until-end", "--video", "a.webm", "--no-sound", "--list", "l.fwl"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->video, "a.webm");
  EXPECT_TRUE(r.options->untilEnd);
  EXPECT_TRUE(r.options->noSound);
  EXPECT_TRUE(r.options->out.empty());
  const auto t = ParseRenderArgs({"--size", "8x6", "--ticks", "4", "--video", "a.gif"});
  ASSERT_TRUE(t.options) << t.error;
  EXPECT_EQ(t.options->ticks, 4);
  EXPECT_FALSE(t.options->untilEnd);
  EXPECT_FALSE(t.options->noSound);
}

TEST(RenderVideoArgs, ContradictionsAreRefused) {
  const std::vector<Args> bad = {
      {"--size", "8x6", "--ticks", "3", "--video", "a.mp4", "--out", "a.png"},
      {"--size", "8x6", "--ticks", "3", "--out", "a.png", "--until-end"},
      {"--size", "8x6", "--ticks", "3", "--out", "a.png", "--no-sound"},
      {"--size", "8x6", "--ticks", "3", "--until-end", "--video", "a.mp4"},
      {"--size", "8x6", "--video", "a.mp4"},
      {"--size", "8x6", "--ticks", "0", "--video", "a.mp4"},
      {"--size", "8x6", "--ticks", "3", "--video", ""},
  };
  for (const Args& a : bad) {
    const auto r = ParseRenderArgs(a);
    EXPECT_FALSE(r.options) << testing::PrintToString(a);
    EXPECT_FALSE(r.error.empty());
  }
}

QStringList Entries(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(RenderVideoRun, AnUnknownTypeOrANeedlessUntilEndEndsWithTwoAndWritesNothing) {
  QTemporaryDir dir;
  const RunResult a = RunRenderer({"--size", "64x48", "--ticks", "5", "--video", dir.filePath("show.avi")});
  EXPECT_EQ(a.code, 2);
  EXPECT_TRUE(a.err.contains("unknown video type")) << a.err.toStdString();
  EXPECT_TRUE(a.err.contains(".mp4, .webm or .gif")) << a.err.toStdString();
  const RunResult b = RunRenderer({"--size", "64x48", "--until-end", "--video", dir.filePath("show.mp4")});
  EXPECT_EQ(b.code, 2);
  EXPECT_TRUE(b.err.contains("--until-end needs a list")) << b.err.toStdString();
  const RunResult c = RunRenderer({"--size", "64x48", "--ticks", "5", "--video", dir.filePath("no/such/folder/show.mp4")});
  EXPECT_EQ(c.code, 1);
  EXPECT_TRUE(c.err.contains("cannot create")) << c.err.toStdString();
  EXPECT_TRUE(Entries(dir).isEmpty()) << Entries(dir).join(' ').toStdString();
}

// A peony (32 ticks, the 32nd erasing only) whose row has Time 3 goes up in tick 4 and makes its
// last call in tick 35; tick 36 finds nothing burning and restarts the list: one pass is 36 ticks.
TEST(RenderVideoRun, UntilEndRendersOnePassOfTheListAndNothingOnStderrOffATerminal) {
  QTemporaryDir dir;
  QFile list(dir.filePath("one.fwl"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(QByteArray::fromStdString("1\r\n3," + Sjis("牡丹") + "," + Sjis("青") + ",32,24\r\n\r\n"));
  list.close();
  const RunResult r = RunRenderer({"--size", "64x48", "--until-end", "--list", list.fileName(), "--video", dir.filePath("pass.gif")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << "no progress line when stderr is no terminal: " << r.err.toStdString();
  const video::testing::DecodedVideo v = video::testing::DecodeVideo(dir.filePath("pass.gif"), true);
  EXPECT_EQ(v.frameCount, 36);
  ASSERT_EQ(v.frames.size(), 36u);
  auto lit = [](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  };
  EXPECT_EQ(lit(v.frames[2]), 0) << "tick 3: nothing yet";
  EXPECT_GT(lit(v.frames[3]), 0) << "tick 4: the peony";
  EXPECT_EQ(lit(v.frames[35]), 0) << "tick 36: all erased";
}

TEST(RenderVideoRun, AGifsLastFrameIsThePngOfOutAfterAsManyTicksWithScaleToo) {
  QTemporaryDir dir;
  for (const char* scale : {"1", "2"}) {
    SCOPED_TRACE(scale);
    const QStringList common = {"--size", "96x64", "--ticks", "9", "--burst", "2,5,24,16", "--scale", scale};
    ASSERT_EQ(RunRenderer(common + QStringList{"--video", dir.filePath("v.gif")}).code, 0);
    ASSERT_EQ(RunRenderer(common + QStringList{"--out", dir.filePath("p.png")}).code, 0);
    const video::testing::DecodedVideo v = video::testing::DecodeVideo(dir.filePath("v.gif"), true);
    ASSERT_EQ(v.frames.size(), 9u);
    EXPECT_EQ(v.frames.back().size(), QSize(96, 64));
    const QImage png = QImage(dir.filePath("p.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), QSize(96, 64));
    int differing = 0, lit = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 96; ++x) {
        differing += (v.frames.back().pixel(x, y) & 0xFFFFFF) != (png.pixel(x, y) & 0xFFFFFF);
        lit += (png.pixel(x, y) & 0xFFFFFF) != 0;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 0);
  }
}

TEST(RenderVideoRun, OnATerminalOneLineCountsTheFramesUpInPlace) {
  const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
  if (script.isEmpty()) GTEST_SKIP() << "no script (util-linux) to give the renderer a terminal";
  QTemporaryDir dir;
  const QString command = QStringLiteral("'%1' --size 64x48 --ticks 30 --burst 3,1,32,24 --video '%2'")
                              .arg(QStringLiteral(TARVELLE_RENDER_EXE), dir.filePath("t.gif"));
  QProcess p;
  p.start(script, {"-qefc", command, "/dev/null"});  // runs the command on a pseudo-terminal
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  EXPECT_TRUE(out.contains("frames 30/30  100%")) << out.toStdString();
  EXPECT_TRUE(out.contains("left")) << "the time left";
  EXPECT_TRUE(out.contains("\r\033[K")) << "the line is rewritten in place";
  EXPECT_FALSE(out.contains("frames 30/30  100%  0 s left\n")) << "no line of progress is left behind";
}

// A file in `dir` that the process `pid` holds open, with some bytes in it: by its name or, for an
// unnamed file, by what the system shows of it ("DIR/#INODE (deleted)").
bool WritesInto(qint64 pid, const QString& dir) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    if (fd.symLinkTarget().startsWith(dir + QLatin1Char('/')) && QFileInfo(fd.filePath()).size() > 0) return true;
  }
  return false;
}

// An export of many ticks to DIR/show.mp4, beside an earlier file of that name, under way: the
// export has begun writing.
struct BusyExport {
  QTemporaryDir dir;
  QString target = dir.filePath("show.mp4");
  QProcess p;

  void start() {
    QFile ini(dir.filePath("busy.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Status]\r\nRandFlag=1\r\nRandSpeed=1\r\n");
    ini.close();
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier video");
    earlier.close();
    p.start(QStringLiteral(TARVELLE_RENDER_EXE),
            {"--size", "320x240", "--ticks", "100000", "--ini", ini.fileName(), "--video", target});
    ASSERT_TRUE(p.waitForStarted(30000));
    QElapsedTimer t;
    t.start();
    bool writing = false;
    while (!writing && t.elapsed() < 60000 && p.state() == QProcess::Running) {
      writing = WritesInto(p.processId(), dir.path());
      if (!writing) QThread::msleep(20);
    }
    ASSERT_TRUE(writing) << "the export never started writing";
  }
  // The folder as it was before the export.
  void expectUnchanged() {
    EXPECT_EQ(Entries(dir), (QStringList{"busy.ini", "show.mp4"}));
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier video"));
  }
};

TEST(RenderVideoRun, CtrlCOrTermLeavesNoPartialFileAndTheEarlierFileUnchanged) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    BusyExport run;
    ASSERT_NO_FATAL_FAILURE(run.start());
    ::kill(static_cast<pid_t>(run.p.processId()), signal);
    ASSERT_TRUE(run.p.waitForFinished(60000));
    EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit) << "the signal is handled, not fatal";
    EXPECT_EQ(run.p.exitCode(), 128 + signal);
    EXPECT_TRUE(QString::fromLocal8Bit(run.p.readAllStandardError()).contains("interrupted"));
    run.expectUnchanged();
  }
}

TEST(RenderVideoRun, AKilledExportLeavesTheFolderAsItWas) {
  BusyExport run;
  ASSERT_NO_FATAL_FAILURE(run.start());
  ::kill(static_cast<pid_t>(run.p.processId()), SIGKILL);
  ASSERT_TRUE(run.p.waitForFinished(60000));
  EXPECT_EQ(run.p.exitStatus(), QProcess::CrashExit);
  run.expectUnchanged();
}

// A copy of the renderer in a folder of its own with the default sounds beside it and no settings:
// a program folder as a user unpacks it, whose settings are its own (Tarvelle.ini beside it).
QString CopyRenderer(const QTemporaryDir& dir) {
  const QDir built = QFileInfo(QStringLiteral(TARVELLE_RENDER_EXE)).dir();
  const QString exe = QDir(dir.path()).filePath(QStringLiteral("tarvelle-render"));
  if (!QFile::copy(QStringLiteral(TARVELLE_RENDER_EXE), exe)) return {};
  for (const char* wave : {"BigFire.wav", "Tarvelle.wav"}) {
    if (!QFile::copy(built.filePath(QString::fromLatin1(wave)), QDir(dir.path()).filePath(QString::fromLatin1(wave))))
      return {};
  }
  return exe;
}

RunResult RunCopy(const QString& exe, const QStringList& args) {
  QProcess p;
  p.start(exe, args);
  RunResult r;
  if (!p.waitForFinished(120000)) return r;
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  return r;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The MP4's top-level boxes in their order ("ftyp", "moov", "mdat", ...).
QStringList TopLevelBoxes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  QStringList boxes;
  qsizetype at = 0;
  while (at + 8 <= b.size()) {
    auto byte = [&](qsizetype i) { return static_cast<uint64_t>(static_cast<unsigned char>(b[at + i])); };
    uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    boxes << QString::fromLatin1(b.mid(at + 4, 4));
    if (size == 1 && at + 16 <= b.size()) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | byte(i);
    }
    if (size < 8) break;
    at += static_cast<qsizetype>(size);
  }
  return boxes;
}

float Loudest(const std::vector<float>& samples) {
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::abs(v));
  return peak;
}

// Without --burst and --ini the renderer plays the show by the user's own settings; with none at
// all, random launches and the sounds of the data folder, into an MP4 whose index comes first.
TEST(RenderVideoRun, WithoutSettingsRandomLaunchesWithSoundsGoIntoAStreamableMp4) {
  QTemporaryDir dir;
  const QString exe = CopyRenderer(dir);
  ASSERT_FALSE(exe.isEmpty());
  const QString video = dir.filePath(QStringLiteral("show.mp4"));
  const RunResult r = RunCopy(exe, {"--size", "160x120", "--ticks", "200", "--seed", "3", "--video", video});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Tarvelle.ini")))) << "a render writes no settings";

  const QStringList boxes = TopLevelBoxes(video);
  ASSERT_TRUE(boxes.contains(QStringLiteral("moov")) && boxes.contains(QStringLiteral("mdat"))) << boxes.join(' ').toStdString();
  EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat"))) << boxes.join(' ').toStdString();

  const video::testing::DecodedVideo v = video::testing::DecodeVideo(video, true);
  ASSERT_TRUE(v.error.empty()) << v.error;
  int litFrames = 0;
  for (const QImage& frame : v.frames) {
    int lit = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) lit += qGray(frame.pixel(x, y)) > 40;
    litFrames += lit > 20;
  }
  EXPECT_GT(litFrames, 20) << "random launches burst in the frames";
  ASSERT_TRUE(v.hasAudio);
  EXPECT_GT(Loudest(v.audio), 0.05f) << "the launches' sounds are on the audio track";
}

struct SettingsCase {
  const char* name;
  const char* beside;  // Tarvelle.ini beside the program, null for none
  const char* ini;     // the file given with --ini, null for none
  QRgb colour;         // the colour of every burst: pure red, green or blue
};

class RendererSettings : public ::testing::TestWithParam<SettingsCase> {};

// Every lit pixel of the picture is of the case's colour.
TEST_P(RendererSettings, TheShowPlaysByTheSettingsItIsGiven) {
  const SettingsCase& c = GetParam();
  QTemporaryDir dir;
  const QString exe = CopyRenderer(dir);
  ASSERT_FALSE(exe.isEmpty());
  QStringList args{"--size", "200x150", "--ticks", "40", "--seed", "7", "--out", dir.filePath(QStringLiteral("f.png"))};
  if (c.beside) WriteFile(dir.filePath(QStringLiteral("Tarvelle.ini")), c.beside);
  if (c.ini) {
    QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
    const QString other = dir.filePath(QStringLiteral("elsewhere/other.ini"));
    WriteFile(other, c.ini);
    args << "--ini" << other;
  }
  const RunResult r = RunCopy(exe, args);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QImage img(dir.filePath(QStringLiteral("f.png")));
  ASSERT_FALSE(img.isNull());
  int lit = 0, foreign = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if ((p & 0xFFFFFF) == 0) continue;
      ++lit;
      // Bursts brighten toward white at their hottest, so the colour's channel leads, not rules alone.
      const int own = c.colour == qRgb(255, 0, 0) ? qRed(p) : c.colour == qRgb(0, 255, 0) ? qGreen(p) : qBlue(p);
      foreign += std::max({qRed(p), qGreen(p), qBlue(p)}) > own;
    }
  }
  EXPECT_GT(lit, 50);
  EXPECT_EQ(foreign, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererSettings,
    ::testing::Values(
        SettingsCase{"BesideTheProgram", "[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n", nullptr, qRgb(0, 0, 255)},
        SettingsCase{"IniWinsOverTheUsersFile", "[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n",
                     "[Status]\r\nRandSpeed=1\r\nRandColor=1\r\n", qRgb(255, 0, 0)},
        SettingsCase{"IniWithoutUsersFile", nullptr, "[Status]\r\nRandSpeed=1\r\nRandColor=2\r\n", qRgb(0, 255, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file elsewhere that names no sounds takes the default sounds of the data folder.
TEST(RenderVideoRun, AnIniWithoutSoundSectionTakesTheDataFoldersSounds) {
  QTemporaryDir dir;
  const QString exe = CopyRenderer(dir);
  ASSERT_FALSE(exe.isEmpty());
  QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
  const QString ini = dir.filePath(QStringLiteral("elsewhere/busy.ini"));
  WriteFile(ini, "[Status]\r\nRandSpeed=1\r\n");
  const QString video = dir.filePath(QStringLiteral("show.webm"));
  const RunResult r = RunCopy(exe, {"--size", "64x48", "--ticks", "40", "--ini", ini, "--video", video});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const video::testing::DecodedVideo v = video::testing::DecodeVideo(video, false);
  ASSERT_TRUE(v.hasAudio) << v.error;
  EXPECT_GT(Loudest(v.audio), 0.05f);
}

}  // namespace
}  // namespace tv::render
