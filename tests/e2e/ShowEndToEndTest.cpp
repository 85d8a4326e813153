// The real program under Xvfb, driven by xdotool: the show covers the screen, fireworks appear, a
// key ends it with code 0; windowless switches end at once; a second copy leaves the first alone.
// The program runs from a temporary copy of its folder, so nothing is written beside the build.
#include "EndToEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");
constexpr int kScreenW = 1024, kScreenH = 768;

class ShowEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "xdotool", "import"}); !tool.isEmpty()) {
      missing_ = QStringLiteral("%1 is not installed (packages xvfb, xdotool, imagemagick)").arg(tool);
      return;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
      missing_ = QStringLiteral("no temporary folder");
      return;
    }
    // The program's folder: the executable, its sounds and a settings file that launches every tick.
    exe_ = tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_->path(), {"BigFire.wav", "Tarvelle.wav"});
    if (exe_.isEmpty()) {
      missing_ = QStringLiteral("cannot copy the program to ") + dir_->filePath(QStringLiteral("tarvelle"));
      return;
    }
    QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Status]\r\nRandSpeed=1\r\nMouseFlag=1\r\n");

    xvfb_ = std::make_unique<tv::e2e::XvfbSession>();
    if (!xvfb_->start(150, 250, kScreenW, kScreenH)) missing_ = QStringLiteral("Xvfb did not start");
    display_ = xvfb_->display();
  }

  static void TearDownTestSuite() {
    xvfb_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (!missing_.isEmpty()) GTEST_SKIP() << "end-to-end test skipped: " << missing_.toStdString();
  }

  static QProcessEnvironment Env() { return tv::e2e::ProgramEnv(display_, dir_->path()); }

  static std::unique_ptr<QProcess> Start(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(Env());
    p->setWorkingDirectory(dir_->path());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(exe_, args);
    p->waitForStarted(5000);
    return p;
  }

  static QString Tool(const QString& program, const QStringList& args) { return tv::e2e::RunTool(Env(), program, args); }

  static QStringList VisibleShowWindows() {
    return Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("^") + kCaption + QStringLiteral("$")})
        .split('\n', Qt::SkipEmptyParts);
  }

  static QStringList WaitForShowWindows(int timeoutMs) {
    QElapsedTimer t;
    t.start();
    QStringList found;
    while ((found = VisibleShowWindows()).isEmpty() && t.elapsed() < timeoutMs) QThread::msleep(100);
    return found;
  }

  static void EndShow(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    if (!p.waitForFinished(3000)) {
      p.kill();
      p.waitForFinished(3000);
    }
  }

  // Replaces the program's settings file (the next start reads it).
  static void WriteIni(const QByteArray& bytes) {
    QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(bytes);
  }

  static QImage Screenshot(const QString& name) {
    const QString shot = dir_->filePath(name);
    Tool(QStringLiteral("import"), {QStringLiteral("-display"), display_, QStringLiteral("-window"), QStringLiteral("root"), shot});
    return QImage(shot).convertToFormat(QImage::Format_RGB32);
  }

  // Lit pixels inside and outside a box.
  static std::pair<int, int> LitInAndOut(const QImage& image, const QRect& box) {
    int in = 0, out = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) == 0) continue;
        (box.contains(x, y) ? in : out) += 1;
      }
    }
    return {in, out};
  }

  static void Xdo(const QStringList& args) { Tool(QStringLiteral("xdotool"), args); }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline QString exe_, display_, missing_;
  static inline std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
};

TEST_F(ShowEndToEnd, ShowCoversScreenShowsFireworksAndEndsOnAKey) {
  QElapsedTimer since;
  since.start();
  auto show = Start({QStringLiteral("/s")});
  const QStringList windows = WaitForShowWindows(5000);
  ASSERT_EQ(windows.size(), 1) << "one visible window with the product caption";

  const QString geometry = Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windows[0]});
  EXPECT_TRUE(geometry.contains(QStringLiteral("X=0\n"))) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains(QStringLiteral("Y=0\n"))) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains(QStringLiteral("WIDTH=%1\n").arg(kScreenW))) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains(QStringLiteral("HEIGHT=%1\n").arg(kScreenH))) << geometry.toStdString();

  if (since.elapsed() < 3000) QThread::msleep(static_cast<unsigned long>(3000 - since.elapsed()));
  const QString shot = dir_->filePath(QStringLiteral("shot.png"));
  Tool(QStringLiteral("import"), {QStringLiteral("-display"), display_, QStringLiteral("-window"), QStringLiteral("root"), shot});
  const QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ++coloured;
    }
  }
  EXPECT_GT(coloured, 0) << "no coloured pixel on the screen after 3 s";
  ASSERT_EQ(show->state(), QProcess::Running);

  QElapsedTimer keyTime;
  keyTime.start();
  Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
  EXPECT_TRUE(show->waitForFinished(1000)) << "a key did not end the show within a second";
  EXPECT_LE(keyTime.elapsed(), 1500);
  EXPECT_EQ(show->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(show->exitCode(), 0);
  EndShow(*show);
}

class WindowlessSwitch : public ShowEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowlessSwitch, EndsAtOnceWithCodeZeroAndNoWindow) {
  auto p = Start(QString::fromLatin1(GetParam()).split(' '));
  ASSERT_TRUE(p->waitForFinished(5000)) << "did not end";
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p->exitCode(), 0);
  EXPECT_TRUE(VisibleShowWindows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Switches, WindowlessSwitch, ::testing::Values("/p", "/P 1234", "/x", "/s:1"));

TEST_F(ShowEndToEnd, SecondShowEndsAtOnceAndTheFirstKeepsRunning) {
  auto first = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows(5000).size(), 1);
  auto second = Start({QStringLiteral("/s")});
  ASSERT_TRUE(second->waitForFinished(5000)) << "the second copy did not end";
  EXPECT_EQ(second->exitCode(), 0);
  QThread::msleep(300);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(VisibleShowWindows().size(), 1);
  EndShow(*first);
  EXPECT_EQ(first->exitCode(), 0);
}

// Mouse play as a user does it: a click sends a burst up at the pointer, a drag a trail of them.
TEST_F(ShowEndToEnd, ClickLaunchesAtThePointerAndADragLaunchesATrail) {
  WriteIni("[Status]\r\nRandFlag=0\r\nMouseFlag=1\r\n");
  auto show = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows(5000).size(), 1);
  QThread::msleep(1000);  // activated, ticking, nothing goes up by itself
  const QImage before = Screenshot(QStringLiteral("before.png"));
  EXPECT_EQ(LitInAndOut(before, QRect()).second, 0) << "nothing goes up without random launches";

  Xdo({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")});
  QThread::msleep(100);
  Xdo({QStringLiteral("click"), QStringLiteral("1")});
  QThread::msleep(300);
  // Within the first dozen ticks no burst reaches much more than 150 px from its origin.
  const auto [nearClick, awayFromClick] = LitInAndOut(Screenshot(QStringLiteral("click.png")), QRect(0, 0, 400, 400));
  EXPECT_GT(nearClick, 0) << "the click sent nothing up at the pointer";
  EXPECT_EQ(awayFromClick, 0) << "the click burst is not where the pointer was";

  Xdo({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("550"), QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int x = 540; x <= 900; x += 40) Xdo({QStringLiteral("mousemove"), QString::number(x), QStringLiteral("550")});
  Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
  QThread::msleep(200);
  const QImage drag = Screenshot(QStringLiteral("drag.png"));
  // The press alone lights only around x 500; the far end of the path is lit by the drag's launches.
  EXPECT_GT(LitInAndOut(drag, QRect(800, 430, 160, 240)).first, 0) << "the drag left no trail to its end";
  ASSERT_EQ(show->state(), QProcess::Running) << "mouse play does not end on clicks and moves";
  Xdo({QStringLiteral("click"), QStringLiteral("3")});
  EXPECT_TRUE(show->waitForFinished(1000)) << "a right click did not end the show";
  EXPECT_EQ(show->exitCode(), 0);
  EndShow(*show);
}

TEST_F(ShowEndToEnd, PlainModeEndsOnTheFirstMoveAfterTheOneThatIsRecorded) {
  WriteIni("[Status]\r\nRandSpeed=4\r\nMouseFlag=0\r\n");
  Xdo({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")});
  auto show = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows(5000).size(), 1);
  QThread::msleep(1000);
  Xdo({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
  EXPECT_FALSE(show->waitForFinished(500)) << "the first move only records the pointer";
  Xdo({QStringLiteral("mousemove"), QStringLiteral("401"), QStringLiteral("300")});
  EXPECT_TRUE(show->waitForFinished(1000)) << "a move to another pixel did not end the show";
  EXPECT_EQ(show->exitCode(), 0);
  EndShow(*show);
}

// A list named in the settings plays in the real window, where its row says, over and over.
TEST_F(ShowEndToEnd, ListFromTheSettingsPlaysAtItsPlaceAndLoops) {
  const QString list = dir_->filePath(QStringLiteral("one.fwl"));
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One peony (Shift-JIS name) at (300, 300), launched when the playback starts: 32 ticks, then
    // the list starts again once nothing burns.
    f.write("0\r\n0,\x89\xB2\x92\x4F,,300,300\r\n\r\n");
  }
  WriteIni("[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nFileName=" + list.toLocal8Bit() + "\r\n");
  auto show = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows(5000).size(), 1);
  QThread::msleep(2500);  // well past the first peony's 1.6 s
  int litShots = 0;
  for (int k = 0; k < 4; ++k) {
    const auto [in, out] = LitInAndOut(Screenshot(QStringLiteral("list%1.png").arg(k)), QRect(130, 130, 340, 340));
    EXPECT_EQ(out, 0) << "shot " << k << ": something lit away from the row's place";
    litShots += in > 0;
    QThread::msleep(700);
  }
  // Between two passes the screen is dark for a tick or two; a shot may fall into that gap.
  EXPECT_GE(litShots, 3) << "the list did not go on playing after its first pass";
  EndShow(*show);
  EXPECT_EQ(show->exitCode(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
