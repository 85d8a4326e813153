// The real program on a desk of two monitors: a private Xorg server (dummy video driver) with a
// 1280 x 720 and a 1920 x 1080 monitor side by side, started by the shared xmonitors tool. Every
// monitor gets a window and its own fireworks, a click bursts at the pointer on whichever monitor
// it is, one key ends everything; the primary-only mode leaves the second monitor black; the
// spanning mode lets a burst straddle the seam; a monitor removed and added while the show runs
// loses and regains its window. Skips itself where Xorg, its dummy driver or the tools are missing.
//
// xmonitors declares the second monitor as a RandR monitor without an output of its own, and the
// server keeps the pointer on the outputs' areas; so where the dummy driver has a spare output,
// the suite lights it with the second monitor's mode and place and drops the declared monitor,
// and the pointer can reach the second monitor.
#include "EndToEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");
const QRect kFirst(0, 0, 1280, 720), kSecond(1280, 0, 1920, 1080);
constexpr int kSeam = 1280;
// Display numbers tried for the server; a lock file of ours guards each against other tests.
constexpr int kFirstDisplay = 320, kDisplays = 80;

QString DummyDriver() {
  for (const char* dir : {"/usr/lib/xorg/modules/drivers", "/usr/lib64/xorg/modules/drivers",
                          "/usr/lib/x86_64-linux-gnu/xorg/modules/drivers"}) {
    const QString path = QDir(QString::fromLatin1(dir)).filePath(QStringLiteral("dummy_drv.so"));
    if (QFile::exists(path)) return path;
  }
  return {};
}

// An Xorg server with two monitors, stopped when the session ends.
class XMonitorsSession {
 public:
  ~XMonitorsSession() { stop(); }

  // Tries free display numbers until the server runs. False when none would start.
  bool start(const QString& tool) {
    const int offset = static_cast<int>(QRandomGenerator::global()->bounded(kDisplays));
    for (int k = 0, attempts = 0; k < kDisplays && attempts < 3; ++k) {
      const int n = kFirstDisplay + (offset + k) % kDisplays;
      if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
        continue;
      auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("tarvelle-xmonitors-%1.lock").arg(n)));
      lock->setStaleLockTime(0);
      if (!lock->tryLock(0)) continue;
      ++attempts;
      QProcess p;
      p.start(tool, {QString::number(n), QStringLiteral("1280x720"), QStringLiteral("1920x1080")});
      if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(3000);
        continue;
      }
      bool ok = false;
      const qint64 pid = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLongLong(&ok);
      if (p.exitCode() != 0 || !ok || pid <= 0) continue;
      pid_ = pid;
      display_ = QStringLiteral(":%1").arg(n);
      lock_ = std::move(lock);
      return true;
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display_.mid(1));
    QElapsedTimer t;
    t.start();
    while (QFile::exists(socket) && t.elapsed() < 10000) QThread::msleep(50);
    pid_ = 0;
    lock_.reset();
  }

  const QString& display() const { return display_; }

 private:
  qint64 pid_ = 0;
  QString display_;
  std::unique_ptr<QLockFile> lock_;
};

class MonitorsEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString tool = QStringLiteral(TARVELLE_XMONITORS);
    if (!QFile::exists(tool)) {
      missing_ = QStringLiteral("the xmonitors tool is not at ") + tool;
      return;
    }
    if (const QString t = tv::e2e::MissingTool({"Xorg", "xrandr", "xdpyinfo", "xdotool", "import"}); !t.isEmpty()) {
      missing_ = t + QStringLiteral(" is not installed (xserver-xorg-core, x11-xserver-utils, x11-utils, xdotool, "
                                    "imagemagick)");
      return;
    }
    if (DummyDriver().isEmpty()) {
      missing_ = QStringLiteral("Xorg's dummy driver is not installed (xserver-xorg-video-dummy)");
      return;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    exe_ = dir_->isValid() ? tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_->path(), {}) : QString();
    if (exe_.isEmpty()) {
      missing_ = QStringLiteral("cannot copy the program");
      return;
    }
    server_ = std::make_unique<XMonitorsSession>();
    if (!server_->start(tool)) {
      missing_ = QStringLiteral("Xorg with the dummy driver did not start");
      return;
    }
    secondOutput_ = MakeSecondMonitorAnOutput();
  }

  // The second monitor's RandR monitor name, as "xrandr --listmonitors" lists the one at +1280+0.
  static QString SecondMonitorName(QString* geometry = nullptr) {
    const QString list = Tool(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\s*\\d+: [+*]*(\\S+) (\\S+)\\+1280\\+0"), QRegularExpression::MultilineOption)
            .match(list);
    if (geometry && m.hasMatch()) *geometry = m.captured(2) + QStringLiteral("+1280+0");
    return m.hasMatch() ? m.captured(1) : QString();
  }

  // A disconnected output of the dummy driver given the second monitor's mode and place; the
  // declared monitor is then dropped. Empty when there is no such output.
  static QString MakeSecondMonitorAnOutput() {
    const QString declared = SecondMonitorName();
    const QString all = Tool(QStringLiteral("xrandr"), {});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\S+) disconnected"), QRegularExpression::MultilineOption).match(all);
    if (declared.isEmpty() || !m.hasMatch()) return {};
    const QString output = m.captured(1);
    auto run = [](const QStringList& args) {
      QProcess p;
      p.setProcessEnvironment(Env());
      p.start(QStringLiteral("xrandr"), args);
      return p.waitForFinished(10000) && p.exitCode() == 0;
    };
    if (!run({QStringLiteral("--addmode"), output, QStringLiteral("1920x1080")}) ||
        !run({QStringLiteral("--output"), output, QStringLiteral("--mode"), QStringLiteral("1920x1080"),
              QStringLiteral("--pos"), QStringLiteral("1280x0")}))
      return {};
    run({QStringLiteral("--delmonitor"), declared});
    return output;
  }

  static void TearDownTestSuite() {
    server_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (!missing_.isEmpty()) GTEST_SKIP() << "two-monitor test skipped: " << missing_.toStdString();
  }

  void TearDown() override {
    if (show_ && show_->state() != QProcess::NotRunning) {
      show_->kill();
      show_->waitForFinished(3000);
    }
  }

  static QProcessEnvironment Env() { return tv::e2e::ProgramEnv(server_->display(), dir_->path()); }
  static QString Tool(const QString& program, const QStringList& args) { return tv::e2e::RunTool(Env(), program, args); }
  static void Xdo(const QStringList& args) { Tool(QStringLiteral("xdotool"), args); }

  // Starts the show with these Display and Status keys.
  void StartShow(const QByteArray& status, int monitors) {
    QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Status]\r\n" + status + "[Display]\r\nMonitors=" + QByteArray::number(monitors) + "\r\n");
    ini.close();
    show_ = std::make_unique<QProcess>();
    show_->setProcessEnvironment(Env());
    show_->setWorkingDirectory(dir_->path());
    show_->start(exe_, {QStringLiteral("/s")});
    ASSERT_TRUE(show_->waitForStarted(5000));
  }

  static std::vector<QRect> ShowWindows() {
    std::vector<QRect> out;
    const QStringList ids = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--name"), QStringLiteral("^") + kCaption + QStringLiteral("$")})
                                .split('\n', Qt::SkipEmptyParts);
    static const QRegularExpression field(QStringLiteral("^(X|Y|WIDTH|HEIGHT)=(-?\\d+)$"), QRegularExpression::MultilineOption);
    for (const QString& id : ids) {
      const QString shell = Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
      int v[4] = {0, 0, 0, 0};
      for (auto it = field.globalMatch(shell); it.hasNext();) {
        const auto m = it.next();
        const QString k = m.captured(1);
        v[k == QLatin1String("X") ? 0 : k == QLatin1String("Y") ? 1 : k == QLatin1String("WIDTH") ? 2 : 3] = m.captured(2).toInt();
      }
      out.emplace_back(v[0], v[1], v[2], v[3]);
    }
    std::sort(out.begin(), out.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return out;
  }

  static std::vector<QRect> WaitForWindows(size_t count, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    std::vector<QRect> w;
    while ((w = ShowWindows()).size() != count && t.elapsed() < timeoutMs) QThread::msleep(100);
    return w;
  }

  static QImage Screenshot() {
    const QString shot = dir_->filePath(QStringLiteral("shot.png"));
    QFile::remove(shot);
    Tool(QStringLiteral("import"), {QStringLiteral("-display"), server_->display(), QStringLiteral("-window"),
                                    QStringLiteral("root"), shot});
    return QImage(shot).convertToFormat(QImage::Format_RGB32);
  }

  static int Lit(const QImage& image, const QRect& box) {
    int n = 0;
    const QRect r = box & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  }

  // Polls screenshots until `done` holds for one, at most `timeoutMs`.
  template <class Pred>
  static bool ScreenSoon(Pred done, int timeoutMs = 8000) {
    QElapsedTimer t;
    t.start();
    do {
      const QImage shot = Screenshot();
      if (!shot.isNull() && done(shot)) return true;
      QThread::msleep(200);
    } while (t.elapsed() < timeoutMs);
    return false;
  }

  void EndsWithAKey() {
    Xdo({QStringLiteral("key"), QStringLiteral("a")});
    ASSERT_TRUE(show_->waitForFinished(10000)) << "a key did not end the show";
    EXPECT_EQ(show_->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(show_->exitCode(), 0);
    EXPECT_TRUE(ShowWindows().empty());
  }

  std::unique_ptr<QProcess> show_;
  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline QString exe_, missing_, secondOutput_;
  static inline std::unique_ptr<XMonitorsSession> server_;
};

TEST_F(MonitorsEndToEnd, EveryMonitorPlaysItsOwnShowAndOneKeyEndsThemAll) {
  StartShow("RandSpeed=1\r\n", 0);
  const std::vector<QRect> windows = WaitForWindows(2);
  ASSERT_EQ(windows, (std::vector<QRect>{kFirst, kSecond})) << "a window covers each monitor";
  EXPECT_TRUE(ScreenSoon([](const QImage& s) { return Lit(s, kFirst) > 2000 && Lit(s, kSecond) > 2000; }))
      << "random launches light both monitors";
  EndsWithAKey();
}

TEST_F(MonitorsEndToEnd, AClickOnTheSecondMonitorBurstsAtThePointer) {
  if (secondOutput_.isEmpty()) GTEST_SKIP() << "the pointer cannot reach the second monitor (no spare output)";
  StartShow("RandFlag=0\r\nNoneFlag=1\r\nRandColor=7\r\n", 0);
  ASSERT_EQ(WaitForWindows(2).size(), 2u);
  QThread::msleep(1000);  // activated and ticking; nothing goes up by itself
  const QPoint at(kSecond.x() + 700, 500);
  Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  Xdo({QStringLiteral("click"), QStringLiteral("1")});
  const QRect nearby(at - QPoint(260, 260), QSize(520, 520));
  QImage last;
  EXPECT_TRUE(ScreenSoon([&](const QImage& s) {
    last = s;
    return Lit(s, nearby) > 100;
  })) << "a burst at the pointer";
  EXPECT_EQ(Lit(last, kFirst), 0) << "nothing on the first monitor";
  EXPECT_EQ(Lit(last, kSecond) - Lit(last, nearby), 0) << "nothing away from the pointer";
  EndsWithAKey();
}

TEST_F(MonitorsEndToEnd, PrimaryOnlyLeavesTheSecondMonitorBlack) {
  StartShow("RandSpeed=1\r\n", 2);
  ASSERT_EQ(WaitForWindows(2), (std::vector<QRect>{kFirst, kSecond})) << "the black monitor is covered too";
  EXPECT_TRUE(ScreenSoon([](const QImage& s) { return Lit(s, kFirst) > 2000; })) << "the primary plays";
  QThread::msleep(1000);
  EXPECT_EQ(Lit(Screenshot(), kSecond), 0) << "the second monitor stays black";
  EndsWithAKey();
}

TEST_F(MonitorsEndToEnd, SpanningLetsOneBurstStraddleTheSeam) {
  StartShow("RandFlag=0\r\nNoneFlag=1\r\nRandColor=7\r\n", 1);
  ASSERT_EQ(WaitForWindows(1), (std::vector<QRect>{kFirst.united(kSecond)})) << "one window over the bounding box";
  QThread::msleep(1000);
  const QRect left(kSeam - 200, 0, 200, 720), right(kSeam, 0, 200, 720);
  bool straddled = false;
  // Bursts are of random types; a few clicks at the seam are sure to bring one that spreads.
  for (int click = 0; click < 6 && !straddled; ++click) {
    Xdo({QStringLiteral("mousemove"), QString::number(kSeam - 2), QString::number(200 + 80 * click)});
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    straddled = ScreenSoon([&](const QImage& s) { return Lit(s, left) > 50 && Lit(s, right) > 50; }, 2500);
  }
  EXPECT_TRUE(straddled) << "a burst at the seam shows on both monitors";
  EndsWithAKey();
}

TEST_F(MonitorsEndToEnd, AMonitorRemovedAndAddedWhileTheShowRunsLosesAndRegainsItsWindow) {
  StartShow("RandSpeed=1\r\n", 0);
  ASSERT_EQ(WaitForWindows(2).size(), 2u);
  QString geometry;
  const QString name = SecondMonitorName(&geometry);
  ASSERT_FALSE(name.isEmpty());
  if (secondOutput_.isEmpty()) {
    Tool(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), name});
  } else {
    Tool(QStringLiteral("xrandr"), {QStringLiteral("--output"), secondOutput_, QStringLiteral("--off")});
  }
  EXPECT_EQ(WaitForWindows(1), (std::vector<QRect>{kFirst}));
  if (secondOutput_.isEmpty()) {
    Tool(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), name, geometry, QStringLiteral("none")});
  } else {
    Tool(QStringLiteral("xrandr"), {QStringLiteral("--output"), secondOutput_, QStringLiteral("--mode"),
                                    QStringLiteral("1920x1080"), QStringLiteral("--pos"), QStringLiteral("1280x0")});
  }
  EXPECT_EQ(WaitForWindows(2), (std::vector<QRect>{kFirst, kSecond}));
  EXPECT_TRUE(ScreenSoon([](const QImage& s) { return Lit(s, kSecond) > 2000; })) << "the new window plays at once";
  EXPECT_EQ(show_->state(), QProcess::Running);
  EndsWithAKey();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
