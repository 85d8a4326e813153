// The real program on two X displays of one user, as on two seats or a remote session beside the
// local one: a show on each runs, a second show on either ends and brings its own display's show
// to the front, and nobody else's folder or socket changes that. On an 8-bit display, which the
// toolkit cannot draw on, every switch that makes a window ends at once with one line.
#include "EndToEnd.h"
#include "OtherUser.h"
#include "RowName.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");
constexpr int kScreenW = 640, kScreenH = 480;
constexpr QRgb kCoverColour = 0x804020;  // the test window's brown

class DisplaysEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "xdotool", "import"}); !tool.isEmpty()) {
      missing_ = QStringLiteral("%1 is not installed (packages xvfb, xdotool, imagemagick)").arg(tool);
      return;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    exe_ = dir_->isValid() ? tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_->path(), {"BigFire.wav", "Tarvelle.wav"})
                           : QString();
    if (exe_.isEmpty()) {
      missing_ = QStringLiteral("cannot copy the program");
      return;
    }
    // Launches in every tick, the mouse plays: a show that is plainly there.
    QFile ini(dir_->filePath(QStringLiteral("Tarvelle.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Status]\r\nRandSpeed=1\r\nMouseFlag=1\r\n");
    for (auto& server : servers_) {
      server = std::make_unique<tv::e2e::XvfbSession>();
      if (!server->start(kScreenW, kScreenH)) missing_ = QStringLiteral("Xvfb did not start");
    }
    // The later -screen wins: one screen of 8 bits (PseudoColor, Xvfb's default at that depth).
    eightBit_ = std::make_unique<tv::e2e::XvfbSession>();
    if (!eightBit_->start(kScreenW, kScreenH, {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x8")}))
      missing_ = QStringLiteral("Xvfb did not start at 8 bits");
  }

  static void TearDownTestSuite() {
    for (auto& server : servers_) server.reset();
    eightBit_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (!missing_.isEmpty()) GTEST_SKIP() << "end-to-end test skipped: " << missing_.toStdString();
  }

  static QProcessEnvironment Env(const QString& display) { return tv::e2e::ProgramEnv(display, dir_->path()); }

  static std::unique_ptr<QProcess> Start(const QProcessEnvironment& env, const QStringList& args,
                                         QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(dir_->path());
    p->setProcessChannelMode(channels);
    p->start(exe_, args);
    p->waitForStarted(5000);
    return p;
  }

  static QStringList VisibleShowWindows(const QString& display) {
    return tv::e2e::RunTool(Env(display), QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             QStringLiteral("^") + kCaption + QStringLiteral("$")})
        .split('\n', Qt::SkipEmptyParts);
  }

  static bool WaitForShowWindow(const QString& display) {
    return tv::e2e::PollUntil([&] { return !VisibleShowWindows(display).isEmpty(); }, 15000);
  }

  // Pixels of the test window's brown on the display's screen now; -1 when the grab failed.
  static int CoverPixels(const QString& display) {
    const QString shot = dir_->filePath(QStringLiteral("shot.png"));
    QFile::remove(shot);
    tv::e2e::RunTool(Env(display), QStringLiteral("import"),
                     {QStringLiteral("-display"), display, QStringLiteral("-window"), QStringLiteral("root"), shot});
    const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return -1;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == kCoverColour;
    return n;
  }

  // Ends a show with a key on its display (again while it still runs); kills what does not end.
  static void EndShow(QProcess& p, const QString& display) {
    for (int attempt = 0; attempt < 3 && p.state() != QProcess::NotRunning; ++attempt) {
      tv::e2e::RunTool(Env(display), QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
      p.waitForFinished(5000);
    }
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
  }

  // A second /s on `display`, where `first` runs: it ends with code 0 and `first` runs on.
  static void SecondShowEnds(const QProcessEnvironment& env, QProcess& first) {
    auto second = Start(env, {QStringLiteral("/s")});
    ASSERT_TRUE(second->waitForFinished(15000)) << "the second copy did not end";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    QThread::msleep(300);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first show ended";
  }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline QString exe_, missing_;
  static inline std::array<std::unique_ptr<tv::e2e::XvfbSession>, 2> servers_;
  static inline std::unique_ptr<tv::e2e::XvfbSession> eightBit_;
};

TEST_F(DisplaysEndToEnd, AShowOnEachDisplayRunsAndASecondShowRaisesItsOwnDisplaysShow) {
  const QString displays[2] = {servers_[0]->display(), servers_[1]->display()};
  std::unique_ptr<QProcess> shows[2];
  for (int k = 0; k < 2; ++k) {
    shows[k] = Start(Env(displays[k]), {QStringLiteral("/s")});
    ASSERT_TRUE(WaitForShowWindow(displays[k])) << "no show on display " << k;
  }
  QThread::msleep(500);
  for (int k = 0; k < 2; ++k) ASSERT_EQ(shows[k]->state(), QProcess::Running) << "the show on display " << k << " ended";

  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "first display" : "second display");
    // A window over the whole screen, in front of the show, as another program's would be.
    QProcess cover;
    cover.setProcessEnvironment(Env(displays[k]));
    cover.start(QStringLiteral(TARVELLE_TEST_XWINDOW), {QString::number(kScreenW), QString::number(kScreenH)});
    ASSERT_TRUE(cover.waitForReadyRead(5000)) << "the covering window did not come";
    ASSERT_TRUE(tv::e2e::PollUntil([&] { return CoverPixels(displays[k]) == kScreenW * kScreenH; }, 10000))
        << "the covering window is not in front of the show";
    QThread::msleep(500);
    ASSERT_EQ(CoverPixels(displays[k]), kScreenW * kScreenH) << "the show came to the front by itself";

    SecondShowEnds(Env(displays[k]), *shows[k]);
    EXPECT_TRUE(tv::e2e::PollUntil([&] { return CoverPixels(displays[k]) == 0; }, 10000))
        << "the show was not brought to the front (" << CoverPixels(displays[k]) << " pixels of the cover still seen)";
    EXPECT_EQ(shows[1 - k]->state(), QProcess::Running) << "the other display's show ended";
    cover.closeWriteChannel();
    cover.waitForFinished(5000);
  }
  for (int k = 0; k < 2; ++k) {
    EndShow(*shows[k], displays[k]);
    EXPECT_EQ(shows[k]->exitCode(), 0);
  }
}

// Another local user's folder, socket and lock in every place that a name of ours could be looked
// for (the temporary folder, by the user's name and id, and QLocalServer's own place for a plain
// name), with and without a runtime folder: the show runs and the rule still holds.
TEST_F(DisplaysEndToEnd, AnotherUsersFolderOrSocketChangesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a process of another user needs root";
  const QString display = servers_[0]->display();
  const QString tmp = dir_->filePath(QStringLiteral("tmp"));
  QFile::setPermissions(dir_->path(), QFile::permissions(dir_->path()) | QFile::ExeOther);
  ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QStringLiteral("root");
  std::vector<std::unique_ptr<tv::test::OtherUser>> squatters;
  const auto squat = [&](const QString& path) {
    const std::string p = QFile::encodeName(path).toStdString();
    squatters.push_back(std::make_unique<tv::test::OtherUser>(tv::test::ListenAsNobody(p, p + ".lock")));
    return tv::e2e::PollUntil([&] { return QFile::exists(path); }, 5000);
  };
  ASSERT_TRUE(squat(tmp + QStringLiteral("/Tarvelle-") + user));
  ASSERT_TRUE(squat(tmp + QStringLiteral("/Tarvelle")));
  const QString own = tmp + QStringLiteral("/tarvelle-%1").arg(::geteuid());
  const QByteArray ownPath = QFile::encodeName(own);
  ASSERT_EQ(::mkdir(ownPath.constData(), 0777), 0);
  ASSERT_EQ(::chmod(ownPath.constData(), 0777), 0);
  ASSERT_EQ(::chown(ownPath.constData(), tv::test::kNobody, tv::test::kNoGroup), 0);
  ASSERT_TRUE(squat(own + QStringLiteral("/Tarvelle")));

  for (const bool runtimeFolder : {true, false}) {
    SCOPED_TRACE(runtimeFolder ? "with a runtime folder" : "without one");
    QProcessEnvironment env = Env(display);
    if (!runtimeFolder) env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    auto show = Start(env, {QStringLiteral("/s")});
    ASSERT_TRUE(WaitForShowWindow(display)) << "no show window";
    SecondShowEnds(env, *show);
    EXPECT_EQ(VisibleShowWindows(display).size(), 1);
    EndShow(*show, display);
    EXPECT_EQ(show->exitCode(), 0);
  }
}

struct EightBitRun {
  const char* name;
  QStringList args;
};

class EightBitDisplay : public DisplaysEndToEnd, public ::testing::WithParamInterface<EightBitRun> {};

// The toolkit's painters refuse every frame there (and its widgets crash): the program ends at
// once, before any window, with one line that names what it needs.
TEST_P(EightBitDisplay, EndsWithOneLineAndCodeOne) {
  const QString display = eightBit_->display();
  auto p = Start(Env(display), GetParam().args, QProcess::SeparateChannels);
  ASSERT_TRUE(p->waitForFinished(10000)) << "it did not end";
  const QByteArray err = p->readAllStandardError();
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << err.left(2000).constData();
  EXPECT_EQ(p->exitCode(), 1) << err.left(2000).constData();
  EXPECT_EQ(err.count('\n'), 1) << err.left(2000).constData();
  EXPECT_TRUE(err.startsWith("tarvelle: ")) << err.left(2000).constData();
  EXPECT_TRUE(err.contains("TrueColor")) << err.constData();
  EXPECT_TRUE(p->readAllStandardOutput().isEmpty());
  EXPECT_TRUE(VisibleShowWindows(display).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Switches, EightBitDisplay,
                         ::testing::Values(EightBitRun{"Show", {QStringLiteral("/s")}},
                                           EightBitRun{"Dialog", {QStringLiteral("/c")}},
                                           EightBitRun{"NoSwitch", {}},
                                           EightBitRun{"HackOnTheRoot", {QStringLiteral("--root")}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
