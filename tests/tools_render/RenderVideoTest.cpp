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

TEST(RenderVideoRun, CtrlCOrTermLeavesNoPartialFileAndTheEarlierFileUnchanged) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    QTemporaryDir dir;
    QFile ini(dir.filePath("busy.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Status]\r\nRandFlag=1\r\nRandSpeed=1\r\n");
    ini.close();
    const QString target = dir.filePath("show.mp4");
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier video");
    earlier.close();

    QProcess p;
    p.start(QStringLiteral(TARVELLE_RENDER_EXE),
            {"--size", "320x240", "--ticks", "100000", "--ini", ini.fileName(), "--video", target});
    ASSERT_TRUE(p.waitForStarted(30000));
    // Wait for the temporary file, then for it to grow: the export is under way.
    QElapsedTimer t;
    t.start();
    bool writing = false;
    while (!writing && t.elapsed() < 60000 && p.state() == QProcess::Running) {
      for (const QFileInfo& f : QDir(dir.path()).entryInfoList({".show.mp4.*.part"}, QDir::Files | QDir::Hidden)) {
        writing = writing || f.size() > 0;
      }
      QThread::msleep(20);
    }
    ASSERT_TRUE(writing) << "the export never started writing";
    ::kill(static_cast<pid_t>(p.processId()), signal);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the signal is handled, not fatal";
    EXPECT_EQ(p.exitCode(), 128 + signal);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains("interrupted"));
    EXPECT_EQ(Entries(dir), (QStringList{"busy.ini", "show.mp4"}));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier video"));
  }
}

}  // namespace
}  // namespace tv::render
