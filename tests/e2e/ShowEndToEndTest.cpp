// The real program under Xvfb, driven by xdotool: the show covers the screen, fireworks appear, a
// key ends it with code 0; windowless switches end at once; a second copy leaves the first alone.
// The program runs from a temporary copy of its folder, so nothing is written beside the build.
#include "EndToEnd.h"
#include "OtherUser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>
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

  // The show's windows once one is visible; a start on a loaded machine may take seconds.
  static QStringList WaitForShowWindows(int timeoutMs = 15000) {
    QStringList found;
    tv::e2e::PollUntil([&] { return !(found = VisibleShowWindows()).isEmpty(); }, timeoutMs);
    return found;
  }

  // Ends the show with a key, pressed again while it still runs: a key counts only once the show
  // ticks, and one pressed earlier is lost. Kills what does not end.
  static void EndShow(QProcess& p) {
    for (int attempt = 0; attempt < 3 && p.state() != QProcess::NotRunning; ++attempt) {
      Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
      p.waitForFinished(5000);
    }
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
  }

  // Replaces the program's settings file (the next start reads it).
  static void WriteIni(const QByteArray& bytes) {
    QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(bytes);
  }

  // The screen as it is now; a null image when the grab failed (never an older grab).
  static QImage Screenshot(const QString& name) {
    const QString shot = dir_->filePath(name);
    QFile::remove(shot);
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

  // How far the lit pixel farthest from `origin` stands from it, along x or y; -1 when none is lit.
  static int Reach(const QImage& image, const QPoint& origin) {
    int reach = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) == 0) continue;
        reach = std::max({reach, std::abs(x - origin.x()), std::abs(y - origin.y())});
      }
    }
    return reach;
  }

  static void Xdo(const QStringList& args) { Tool(QStringLiteral("xdotool"), args); }

  // Screenshots until one shows a lit pixel, at most `timeoutMs`; answers the last one. With random
  // launches this is how the test knows that the show ticks (input counts from the first tick).
  static QImage WaitUntilLit(int timeoutMs = 15000) {
    QImage shot;
    tv::e2e::PollUntil(
        [&] {
          shot = Screenshot(QStringLiteral("lit.png"));
          return !shot.isNull() && LitInAndOut(shot, QRect()).second > 0;
        },
        timeoutMs, 200);
    return shot;
  }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline QString exe_, display_, missing_;
  static inline std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
};

TEST_F(ShowEndToEnd, ShowCoversScreenShowsFireworksAndEndsOnAKey) {
  WriteIni("[Status]\r\nRandSpeed=1\r\nMouseFlag=1\r\n");
  auto show = Start({QStringLiteral("/s")});
  const QStringList windows = WaitForShowWindows();
  ASSERT_EQ(windows.size(), 1) << "one visible window with the product caption";

  const QString geometry = Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windows[0]});
  EXPECT_TRUE(geometry.contains(QStringLiteral("X=0\n"))) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains(QStringLiteral("Y=0\n"))) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains(QStringLiteral("WIDTH=%1\n").arg(kScreenW))) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains(QStringLiteral("HEIGHT=%1\n").arg(kScreenH))) << geometry.toStdString();

  // A launch in every tick: coloured bursts within moments of the start (the first tick's burst is
  // already coloured; seconds on a loaded machine).
  int coloured = 0, shots = 0;
  QElapsedTimer since;
  since.start();
  tv::e2e::PollUntil(
      [&] {
        const QImage image = Screenshot(QStringLiteral("shot.png"));
        shots += !image.isNull();
        coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ++coloured;
          }
        }
        return coloured > 0;
      },
      15000, 200);
  EXPECT_GT(coloured, 0) << "no coloured pixel on the screen in " << since.elapsed() << " ms (" << shots
                         << " screenshots)";
  ASSERT_EQ(show->state(), QProcess::Running);

  // Ends at once; the bound only leaves a loaded machine room.
  QElapsedTimer keyTime;
  keyTime.start();
  Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
  EXPECT_TRUE(show->waitForFinished(5000)) << "a key did not end the show";
  std::printf("[ measured ] key to the end of the show: %lld ms\n", static_cast<long long>(keyTime.elapsed()));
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
  WriteIni("[Status]\r\nRandSpeed=1\r\nMouseFlag=1\r\n");
  auto first = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows().size(), 1);
  // Fireworks on the screen: the first show ticks, so the key that ends it below counts.
  ASSERT_GT(LitInAndOut(WaitUntilLit(), QRect()).second, 0) << "the first show does not play";
  auto second = Start({QStringLiteral("/s")});
  // Normally within a fraction of a second; the bound only leaves a loaded machine room.
  ASSERT_TRUE(second->waitForFinished(15000)) << "the second copy did not end";
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  QThread::msleep(300);  // the first one is still there a moment later
  EXPECT_EQ(first->state(), QProcess::Running);
  const QStringList windows = VisibleShowWindows();
  EXPECT_EQ(windows.size(), 1) << windows.join(' ').toStdString();
  EndShow(*first);
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit) << "the first show did not end on a key";
  EXPECT_EQ(first->exitCode(), 0);
}

// Another local user's socket and start lock where the name used to be (the temporary folder,
// named after the user), and in the place of the private folder too: the show still starts.
TEST_F(ShowEndToEnd, AnotherUsersSocketAndLockDoNotStopTheShow) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a process of another user needs root";
  WriteIni("[Status]\r\nRandSpeed=1\r\nMouseFlag=1\r\n");
  const QString tmp = dir_->filePath(QStringLiteral("tmp"));
  // Reachable for the other user, as the real temporary folder is.
  QFile::setPermissions(dir_->path(), QFile::permissions(dir_->path()) | QFile::ExeOther);
  ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QStringLiteral("root");
  const std::string byName = QFile::encodeName(tmp + QStringLiteral("/Tarvelle-") + user).toStdString();
  tv::test::OtherUser squatter(tv::test::ListenAsNobody(byName, byName + ".lock"));
  ASSERT_TRUE(tv::e2e::PollUntil([&] { return QFile::exists(QString::fromStdString(byName)); }, 5000));
  // In the place of the folder of one's own when there is no runtime folder.
  const std::string own = QFile::encodeName(tmp + QStringLiteral("/tarvelle-%1").arg(::geteuid())).toStdString();
  struct Case {
    const char* name;
    bool runtimeFolder;
  };
  for (const Case c : {Case{"with a runtime folder", true}, Case{"without one", false}}) {
    SCOPED_TRACE(c.name);
    QProcessEnvironment env = Env();
    if (!c.runtimeFolder) env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    std::unique_ptr<tv::test::OtherUser> ownSquatter;
    if (!c.runtimeFolder) {
      ::mkdir(own.c_str(), 0777);
      ::chmod(own.c_str(), 0777);
      ASSERT_EQ(::chown(own.c_str(), tv::test::kNobody, tv::test::kNoGroup), 0);
      ownSquatter = std::make_unique<tv::test::OtherUser>(tv::test::ListenAsNobody(own + "/Tarvelle", own + "/Tarvelle.lock"));
    }
    QProcess show;
    show.setProcessEnvironment(env);
    show.setWorkingDirectory(dir_->path());
    show.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    show.start(exe_, {QStringLiteral("/s")});
    ASSERT_TRUE(show.waitForStarted(5000));
    EXPECT_EQ(WaitForShowWindows().size(), 1) << "no show window";
    EXPECT_GT(LitInAndOut(WaitUntilLit(), QRect()).second, 0) << "the show does not play";
    EXPECT_EQ(show.state(), QProcess::Running);
    EndShow(show);
    EXPECT_EQ(show.exitCode(), 0);
  }
}

// Mouse play as a user does it: a click sends a burst up at the pointer, a drag a trail of them.
TEST_F(ShowEndToEnd, ClickLaunchesAtThePointerAndADragLaunchesATrail) {
  WriteIni("[Status]\r\nRandFlag=0\r\nMouseFlag=1\r\n");
  auto show = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows().size(), 1);
  QThread::msleep(1000);  // a second in which nothing goes up by itself
  const QImage before = Screenshot(QStringLiteral("before.png"));
  ASSERT_FALSE(before.isNull()) << "no screenshot";
  EXPECT_EQ(LitInAndOut(before, QRect()).second, 0) << "nothing goes up without random launches";

  Xdo({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")});
  QThread::msleep(100);
  Xdo({QStringLiteral("click"), QStringLiteral("1")});
  // The first screenshot that shows the burst (it goes up in the next tick, seconds later on a
  // loaded machine). Within the first dozen ticks no burst reaches much more than 150 px from its
  // origin, and the next shot follows the last dark one closely.
  QImage click;
  int nearClick = 0, awayFromClick = 0;
  tv::e2e::PollUntil(
      [&] {
        click = Screenshot(QStringLiteral("click.png"));
        std::tie(nearClick, awayFromClick) = LitInAndOut(click, QRect(0, 0, 400, 400));
        return nearClick + awayFromClick > 0;
      },
      15000, 20);
  EXPECT_GT(nearClick, 0) << "the click sent nothing up at the pointer";
  EXPECT_EQ(awayFromClick, 0) << "the click burst is not where the pointer was (" << nearClick << " lit near it)";

  Xdo({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("550"), QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int x = 540; x <= 900; x += 40) Xdo({QStringLiteral("mousemove"), QString::number(x), QStringLiteral("550")});
  Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
  // The press alone lights only around x 500 (no burst reaches 300 px); the far end of the path is
  // lit by the drag's launches as soon as they go up.
  const QRect pathEnd(800, 430, 160, 240);
  int atPathEnd = 0;
  tv::e2e::PollUntil(
      [&] {
        atPathEnd = LitInAndOut(Screenshot(QStringLiteral("drag.png")), pathEnd).first;
        return atPathEnd > 0;
      },
      15000, 50);
  EXPECT_GT(atPathEnd, 0) << "the drag left no trail to its end";
  ASSERT_EQ(show->state(), QProcess::Running) << "mouse play does not end on clicks and moves";
  Xdo({QStringLiteral("click"), QStringLiteral("3")});
  // At once; the bound only leaves a loaded machine room.
  EXPECT_TRUE(show->waitForFinished(5000)) << "a right click did not end the show";
  EXPECT_EQ(show->exitCode(), 0);
  EndShow(*show);
}

TEST_F(ShowEndToEnd, PlainModeEndsOnTheFirstMoveAfterTheOneThatIsRecorded) {
  WriteIni("[Status]\r\nRandSpeed=4\r\nMouseFlag=0\r\n");
  Xdo({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")});
  auto show = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows().size(), 1);
  // Random bursts on the screen: the show ticks, so a move may end it from now on.
  ASSERT_GT(LitInAndOut(WaitUntilLit(), QRect()).second, 0) << "the show does not play";
  Xdo({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
  EXPECT_FALSE(show->waitForFinished(1000)) << "the first move only records the pointer";
  Xdo({QStringLiteral("mousemove"), QStringLiteral("401"), QStringLiteral("300")});
  // At once; the bound only leaves a loaded machine room.
  EXPECT_TRUE(show->waitForFinished(5000)) << "a move to another pixel did not end the show";
  EXPECT_EQ(show->exitCode(), 0);
  EndShow(*show);
}

// A list named in the settings plays in the real window, where its row says, over and over.
TEST_F(ShowEndToEnd, ListFromTheSettingsPlaysAtItsPlaceAndLoops) {
  const QString list = dir_->filePath(QStringLiteral("one.fwl"));
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One peony (Shift-JIS name) at (300, 300), launched when the playback starts: 32 ticks in
    // which its dots spread from 5 to 155 px around the origin, then the list starts again once
    // nothing burns.
    f.write("0\r\n0,\x89\xB2\x92\x4F,,300,300\r\n\r\n");
  }
  WriteIni("[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nFileName=" + list.toLocal8Bit() + "\r\n");
  auto show = Start({QStringLiteral("/s")});
  ASSERT_EQ(WaitForShowWindows().size(), 1);

  // Within one pass the peony only grows; a pass that begins shows up as a burst smaller than the
  // one seen before, or as a burst after a dark screen. Screenshots are taken as fast as the
  // machine allows, so how many fall into one pass depends on its load, not on the test.
  const QPoint origin(300, 300);
  const QRect place(130, 130, 340, 340);
  QStringList seen;
  int shots = 0, litAway = 0, passesBegun = 0;
  int lastReach = -1;  // the previous shot's reach from the origin, -1 for a dark screen
  bool litBefore = false;
  QElapsedTimer t;
  t.start();
  tv::e2e::PollUntil(
      [&] {
        const QImage shot = Screenshot(QStringLiteral("list.png"));
        const auto [in, out] = LitInAndOut(shot, place);
        const int reach = in > 0 ? Reach(shot, origin) : -1;
        ++shots;
        litAway += out > 0;
        const bool begins = litBefore && reach >= 0 && (lastReach < 0 || reach + 10 < lastReach);
        passesBegun += begins;
        seen << QStringLiteral("%1 ms: %2 lit at the place, %3 away, reach %4%5")
                    .arg(t.elapsed())
                    .arg(in)
                    .arg(out)
                    .arg(reach)
                    .arg(begins ? QStringLiteral(" (a pass begins)") : QString());
        litBefore = litBefore || reach >= 0;
        lastReach = reach;
        return passesBegun >= 2;
      },
      60000, 50);
  const std::string report = seen.join('\n').toStdString();
  EXPECT_TRUE(litBefore) << "the list's peony never showed:\n" << report;
  EXPECT_EQ(litAway, 0) << "something lit away from the row's place:\n" << report;
  EXPECT_GE(passesBegun, 2) << "the list did not start again, twice, after its first pass:\n" << report;
  std::printf("[ measured ] %d screenshots in %lld ms to see two passes begin again\n", shots,
              static_cast<long long>(t.elapsed()));
  EndShow(*show);
  EXPECT_EQ(show->exitCode(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
