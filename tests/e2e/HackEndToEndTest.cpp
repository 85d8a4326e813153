// Hack mode under Xvfb: the real program draws the show by its settings file on the root window or
// into a window made by the test, opens no window of its own, follows a resize of the given
// window, ends when that window is destroyed (code 0), and ends by SIGTERM, SIGINT and SIGHUP when
// it gets them.
#include "EndToEnd.h"
#include "XScreenSaverDaemon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <memory>

namespace {

using tv::e2e::CountBluePixels;

constexpr int kScreenW = 640, kScreenH = 480;

class HackEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "import", "xwininfo"}); !tool.isEmpty()) {
      missing_ = QStringLiteral("%1 is not installed (packages xvfb, imagemagick, x11-utils)").arg(tool);
      return;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    exe_ = tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_->path(), {"BigFire.wav", "Tarvelle.wav"});
    if (exe_.isEmpty()) {
      missing_ = QStringLiteral("cannot copy the program");
      return;
    }
    // A launch in every tick, all blue, as the user's settings file says.
    QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n");
    xvfb_ = std::make_unique<tv::e2e::XvfbSession>();
    if (!xvfb_->start(kScreenW, kScreenH)) missing_ = QStringLiteral("Xvfb did not start");
  }

  static void TearDownTestSuite() {
    xvfb_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (!missing_.isEmpty()) GTEST_SKIP() << "end-to-end test skipped: " << missing_.toStdString();
  }

  static QProcessEnvironment Env() {
    QProcessEnvironment env = tv::e2e::ProgramEnv(xvfb_->display(), dir_->path());
    env.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    return env;
  }

  static std::unique_ptr<QProcess> Start(const QStringList& args, QProcessEnvironment env = Env()) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(dir_->path());
    p->start(exe_, args);
    p->waitForStarted(5000);
    return p;
  }

  // The helper's window, its id in hex.
  static std::unique_ptr<QProcess> StartWindow(int w, int h, QString& id) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(Env());
    p->start(QStringLiteral(TARVELLE_TEST_XWINDOW), {QString::number(w), QString::number(h)});
    p->waitForStarted(5000);
    id = ReadLine(*p);
    return p;
  }

  static QString ReadLine(QProcess& p) {
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && t.elapsed() < 10000) p.waitForReadyRead(200);
    return QString::fromUtf8(p.readLine()).trimmed();
  }

  static void Command(QProcess& window, const QByteArray& line) {
    window.write(line + "\n");
    window.waitForBytesWritten(2000);
    EXPECT_EQ(ReadLine(window), QStringLiteral("ok")) << line.constData();
  }

  // A grab of the root window or of the window `id`, as the screen shows it.
  static QImage Grab(const QString& id) {
    const QString png = dir_->filePath(QStringLiteral("grab.png"));
    QFile::remove(png);
    tv::e2e::RunTool(Env(), QStringLiteral("import"), {QStringLiteral("-window"), id, png});
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }

  static int RootChildren() {
    const QString out = tv::e2e::RunTool(Env(), QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    const auto m = QRegularExpression(QStringLiteral("(\\d+) child")).match(out);
    if (m.hasMatch()) return m.captured(1).toInt();
    return out.contains(QStringLiteral("no children")) ? 0 : -1;
  }

  // Waits (generously) for the program to end; answers the milliseconds it took, or -1.
  static qint64 WaitForEnd(QProcess& p, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    if (!p.waitForFinished(timeoutMs)) return -1;
    return t.elapsed();
  }

  // The wait status of a process killed by `signal` (QProcess: a crash, the code is the signal).
  static void ExpectEndedBy(QProcess& p, int signal) {
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended normally with code " << p.exitCode();
    EXPECT_EQ(p.exitCode(), signal) << "killed by another signal";
  }

  static void Settle(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

  // Grabs `id` until `enough` holds for the grab, at most `timeoutMs` (the show's first frames come
  // within a second; seconds later on a loaded machine). Answers the last grab.
  template <class Enough>
  static QImage GrabUntil(const QString& id, Enough enough, int timeoutMs = 15000) {
    QImage shot;
    tv::e2e::PollUntil(
        [&] {
          shot = Grab(id);
          return !shot.isNull() && enough(shot);
        },
        timeoutMs, 200);
    return shot;
  }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
  static inline QString exe_;
  static inline QString missing_;
};

TEST_F(HackEndToEnd, RootDrawsTheShowByTheSettingsFileOpensNoWindowAndEndsBySigterm) {
  const int childrenBefore = RootChildren();
  ASSERT_GE(childrenBefore, 0);
  auto p = Start({QStringLiteral("--root")});
  const QImage shot = GrabUntil(QStringLiteral("root"), [](const QImage& s) { return CountBluePixels(s).blue > 500; });
  ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().constData();
  ASSERT_EQ(shot.size(), QSize(kScreenW, kScreenH));
  const tv::e2e::BluePixels c = CountBluePixels(shot);
  EXPECT_GT(c.blue, 500) << "a burst in every tick for two seconds";
  EXPECT_EQ(c.other, 0) << "RandColor=3: every burst is blue";
  EXPECT_EQ(RootChildren(), childrenBefore) << "no window of its own";

  p->terminate();  // SIGTERM
  const qint64 ms = WaitForEnd(*p, 5000);
  ASSERT_GE(ms, 0) << "still running 5 s after SIGTERM";
  std::printf("[ measured ] SIGTERM to exit: %lld ms\n", static_cast<long long>(ms));
  ExpectEndedBy(*p, SIGTERM);
}

class HackSignals : public HackEndToEnd, public ::testing::WithParamInterface<int> {};

// After its clean-up the hack ends by the signal it got, as daemons expect of a hack they end.
TEST_P(HackSignals, EachDaemonSignalEndsTheShowByThatSignal) {
  auto p = Start({QStringLiteral("--root"), QStringLiteral("--rate"), QStringLiteral("4")});
  Settle(1500);  // well into the show: the frame timer runs
  ASSERT_EQ(p->state(), QProcess::Running);
  ::kill(static_cast<pid_t>(p->processId()), GetParam());
  const qint64 ms = WaitForEnd(*p, 5000);
  ASSERT_GE(ms, 0) << "still running 5 s after signal " << GetParam();
  std::printf("[ measured ] signal %d to exit: %lld ms\n", GetParam(), static_cast<long long>(ms));
  ExpectEndedBy(*p, GetParam());
}

// A server that does not answer (stopped, as a hung server or one held by a grab): the hack
// waits in the X library at its next frame, and SIGTERM still ends it, by the signal.
TEST_F(HackEndToEnd, SigtermEndsTheHackWhileItsXServerDoesNotAnswer) {
  tv::e2e::XvfbSession own;
  ASSERT_TRUE(own.start(320, 240)) << "no X server of its own";
  QProcessEnvironment env = Env();
  env.insert(QStringLiteral("DISPLAY"), own.display());
  auto p = Start({QStringLiteral("--root")}, env);
  Settle(1500);  // drawing
  ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().constData();
  ::kill(static_cast<pid_t>(own.pid()), SIGSTOP);
  Settle(500);  // the hack's next frames wait for the server
  ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
  const qint64 ms = WaitForEnd(*p, 10000);
  ::kill(static_cast<pid_t>(own.pid()), SIGCONT);
  ASSERT_GE(ms, 0) << "still running 10 s after SIGTERM";
  std::printf("[ measured ] SIGTERM to exit, X server stopped: %lld ms\n", static_cast<long long>(ms));
  EXPECT_LT(ms, 2000);
  ExpectEndedBy(*p, SIGTERM);
}

// The share of a core that `pid` used over `ms` (user and system time), from /proc.
double CpuShare(qint64 pid, int ms) {
  const auto ticks = [pid] {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1LL;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? f[11].toLongLong() + f[12].toLongLong() : -1LL;
  };
  const long long before = ticks();
  QThread::msleep(static_cast<unsigned long>(ms));
  const long long after = ticks();
  if (before < 0 || after < 0) return -1;
  return static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / (ms / 1000.0);
}

// The most memory the process has held (kB), from /proc; -1 when it cannot be read.
long PeakMemoryKb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}

// A list of a million rows, all Time 0: every one goes up in one tick, which takes seconds. A
// SIGTERM in the middle of it ends the hack within a second. A sanitized build reads and ticks
// about ten times slower: a fifth of the rows still makes a tick of seconds there, and the first
// one is drawn within the test's time.
TEST_F(HackEndToEnd, SigtermEndsAMillionRowTickWithinASecond) {
#ifdef __SANITIZE_ADDRESS__
  constexpr int kRows = 200000;
#else
  constexpr int kRows = 1000000;
#endif
  const QString list = dir_->filePath(QStringLiteral("million.fwl"));
  ASSERT_TRUE(tv::e2e::WriteTimeZeroList(list, kRows));
  QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
  const QByteArray before = [&] {
    EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray b = ini.readAll();
    ini.close();
    return b;
  }();
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write("[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nFileName=" + list.toLocal8Bit() + "\r\n");
  ini.close();
  auto p = Start({QStringLiteral("--root")});
  // The list read and a tick of it drawn; then a tick of it under way (a core busy).
  const bool red = tv::e2e::PollUntil(
      [&] {
        const QImage shot = Grab(QStringLiteral("root"));
        return !shot.isNull() && qRed(shot.pixel(300, 300)) > 0;
      },
      60000, 200);
  const bool busy = red && tv::e2e::PollUntil([&] { return CpuShare(p->processId(), 100) > 0.5; }, 30000, 0);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(before);
  ini.close();
  ASSERT_TRUE(red) << "the list's bursts never showed";
  ASSERT_TRUE(busy) << "no long tick seen";
  ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
  const qint64 ms = WaitForEnd(*p, 10000);
  ASSERT_GE(ms, 0) << "still running 10 s after SIGTERM";
  std::printf("[ measured ] SIGTERM to exit in a million-row tick: %lld ms\n", static_cast<long long>(ms));
  EXPECT_LT(ms, 1000);
  ExpectEndedBy(*p, SIGTERM);
}

// 400 size changes of the daemon's window, every fourth 16000 x 16000, then SIGTERM: worked as a
// few resizes, the picture bounded, so the hack ends within moments and never holds a gigabyte.
TEST_F(HackEndToEnd, AResizeStormThenSigtermEndsWithinThreeSecondsUnderAGigabyte) {
  QString id;
  auto window = StartWindow(200, 150, id);
  ASSERT_TRUE(id.startsWith(QStringLiteral("0x"))) << id.toStdString();
  auto p = Start({QStringLiteral("--window-id"), id});
  Settle(1000);
  ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().constData();
  for (int i = 0; i < 400; ++i) {
    const QByteArray size = i % 4 == 0 ? "16000 16000" : QByteArray::number(200 + i) + " " + QByteArray::number(150 + i);
    Command(*window, "resize " + size);
  }
  Settle(300);
  const long peakKb = PeakMemoryKb(p->processId());
  QElapsedTimer sinceTerm;
  sinceTerm.start();
  ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
  const qint64 ms = WaitForEnd(*p, 90000);
  ASSERT_GE(ms, 0) << "still running 90 s after SIGTERM";
  std::printf("[ measured ] resize storm: peak %ld kB, SIGTERM to exit %lld ms\n", peakKb, static_cast<long long>(ms));
  EXPECT_LT(ms, 3000);
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb, 1024L * 1024);
  ExpectEndedBy(*p, SIGTERM);
  window->closeWriteChannel();
  window->waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Daemons, HackSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
  return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
});

TEST_F(HackEndToEnd, WindowIdDrawsIntoThatWindowOnlyAndFollowsItsResize) {
  QString id;
  auto window = StartWindow(200, 150, id);
  ASSERT_TRUE(id.startsWith(QStringLiteral("0x"))) << id.toStdString();
  const int children = RootChildren();
  // What an earlier test drew on the root window stays there; outside the window nothing changes.
  const QImage rootBefore = Grab(QStringLiteral("root"));
  ASSERT_FALSE(rootBefore.isNull());

  // As xscreensaver's preview starts a hack: --root and --window-id both; the id wins, also over
  // the daemon's variable.
  QProcessEnvironment env = Env();
  env.insert(QStringLiteral("XSCREENSAVER_WINDOW"), QStringLiteral("0x1"));
  auto p = Start({QStringLiteral("--root"), QStringLiteral("--window-id"), id}, env);
  const QImage inside = GrabUntil(id, [](const QImage& s) { return CountBluePixels(s).blue > 50; });
  ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().constData();
  ASSERT_EQ(inside.size(), QSize(200, 150));
  EXPECT_GT(CountBluePixels(inside).blue, 50);
  EXPECT_EQ(CountBluePixels(inside).other, 0) << "the whole window is the show's, black where nothing burns";
  const QImage root = Grab(QStringLiteral("root"));
  int changed = 0;
  const QRect outside(210, 160, kScreenW - 210, kScreenH - 160);
  for (int y = outside.top(); y <= outside.bottom(); ++y)
    for (int x = outside.left(); x <= outside.right(); ++x) changed += root.pixel(x, y) != rootBefore.pixel(x, y);
  EXPECT_EQ(changed, 0) << "nothing outside the window";
  EXPECT_EQ(RootChildren(), children) << "no window of its own";

  Command(*window, "resize 480 360");
  // The new area is the show's: black with blue bursts, no trace of the window's brown background.
  const QRect right(200, 0, 280, 360), below(0, 150, 200, 210);
  Settle(500);  // the window's brown background would show in the new area if it were not drawn at once
  const QImage grown = GrabUntil(id, [&](const QImage& s) {
    return s.size() == QSize(480, 360) && CountBluePixels(s, right).blue + CountBluePixels(s, below).blue > 50;
  });
  ASSERT_EQ(grown.size(), QSize(480, 360));
  EXPECT_GT(CountBluePixels(grown, right).blue + CountBluePixels(grown, below).blue, 50) << "launches reach the new area";
  EXPECT_EQ(CountBluePixels(grown).other, 0) << "the new area was drawn (black) at once";

  p->terminate();
  ASSERT_GE(WaitForEnd(*p, 5000), 0);
  ExpectEndedBy(*p, SIGTERM);
  window->closeWriteChannel();
  window->waitForFinished(5000);
}

TEST_F(HackEndToEnd, TheWindowsDestructionEndsTheProgram) {
  QString id;
  auto window = StartWindow(160, 120, id);
  auto p = Start({QStringLiteral("--window-id"), id});
  Settle(1500);
  ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().constData();
  Command(*window, "destroy");
  const qint64 ms = WaitForEnd(*p, 5000);
  ASSERT_GE(ms, 0) << "still running 5 s after its window was destroyed";
  std::printf("[ measured ] window destroyed to exit: %lld ms\n", static_cast<long long>(ms));
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p->exitCode(), 0);
  window->closeWriteChannel();
  window->waitForFinished(5000);
}

TEST_F(HackEndToEnd, AWindowThatDoesNotExistOrABadOptionIsAClearError) {
  auto p = Start({QStringLiteral("--window-id"), QStringLiteral("0x7ffffff0")});
  ASSERT_GE(WaitForEnd(*p, 10000), 0);
  EXPECT_EQ(p->exitCode(), 1);
  EXPECT_TRUE(p->readAllStandardError().contains("no such window 0x7ffffff0"));

  auto q = Start({QStringLiteral("--root"), QStringLiteral("--rate"), QStringLiteral("often")});
  ASSERT_GE(WaitForEnd(*q, 10000), 0);
  EXPECT_EQ(q->exitCode(), 1);
  const QByteArray err = q->readAllStandardError();
  EXPECT_TRUE(err.contains("\"often\"")) << err.constData();
  EXPECT_TRUE(err.contains("--window-id ID")) << "the usage follows the error";
}

// The blocks of `scale` x `scale` pixels from the window's origin that are not of one colour, and
// the pixels beyond the last whole block that are not black: a scaled show shows each canvas pixel
// as one such block and nothing in the strips the scale does not divide.
int NotExactBlocks(const QImage& shot, int scale) {
  const int columns = shot.width() / scale, rows = shot.height() / scale;
  int wrong = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
      if (x / scale >= columns || y / scale >= rows) {
        wrong += p != 0;
      } else {
        wrong += p != (shot.pixel(x / scale * scale, y / scale * scale) & 0xFFFFFF);
      }
    }
  }
  return wrong;
}

class ScaledHack : public HackEndToEnd, public ::testing::WithParamInterface<int> {};

// Hack mode at a display scale, as the show window: each canvas pixel an exact block of the
// window, before and after the window is resized.
TEST_P(ScaledHack, EachCanvasPixelIsAnExactBlockOfTheWindowAlsoAfterAResize) {
  const int scale = GetParam();
  QString id;
  auto window = StartWindow(301, 203, id);
  ASSERT_TRUE(id.startsWith(QStringLiteral("0x"))) << id.toStdString();
  auto p = Start({QStringLiteral("--window-id"), id, QStringLiteral("--scale"), QString::number(scale)});
  const QImage shot = GrabUntil(id, [](const QImage& s) { return CountBluePixels(s).blue > 300; });
  ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().constData();
  ASSERT_EQ(shot.size(), QSize(301, 203));
  EXPECT_GT(CountBluePixels(shot).blue, 300);
  EXPECT_EQ(NotExactBlocks(shot, scale), 0);

  Command(*window, "resize 452 331");
  const QImage grown = GrabUntil(id, [](const QImage& s) {
    return s.size() == QSize(452, 331) && CountBluePixels(s, QRect(301, 0, 151, 331)).blue > 50;
  });
  ASSERT_EQ(grown.size(), QSize(452, 331));
  EXPECT_GT(CountBluePixels(grown, QRect(301, 0, 151, 331)).blue, 50) << "launches reach the new area";
  EXPECT_EQ(NotExactBlocks(grown, scale), 0);

  p->terminate();
  ASSERT_GE(WaitForEnd(*p, 5000), 0);
  window->closeWriteChannel();
  window->waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledHack, ::testing::Values(2, 3),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
