// An installed copy under Xvfb, run as a user would (here often as root): its configuration
// dialog shows the sounds of share/tarvelle/ and, closed with Esc, writes the settings to
// $XDG_CONFIG_HOME/tarvelle/Tarvelle.ini (~/.config/tarvelle/ without the variable), never
// into its own bin/ folder; its hack, started through xscreensaver's link, plays by those settings.
#include "EndToEnd.h"
#include "InstallTree.h"
#include "XScreenSaverDaemon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#include <memory>

namespace {

const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");

class InstalledCopy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "xdotool"}); !tool.isEmpty()) {
      missing_ = QStringLiteral("%1 is not installed (packages xvfb, xdotool)").arg(tool);
      return;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
      missing_ = QStringLiteral("no temporary folder");
      return;
    }
    installError_ = tv::install::InstallInto(prefix());
    xvfb_ = std::make_unique<tv::e2e::XvfbSession>();
    if (!xvfb_->start(260, 350, 1024, 768)) missing_ = QStringLiteral("Xvfb did not start");
  }

  static void TearDownTestSuite() {
    xvfb_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (!missing_.isEmpty()) GTEST_SKIP() << "end-to-end test skipped: " << missing_.toStdString();
    ASSERT_TRUE(installError_.isEmpty()) << installError_.toStdString();
    ASSERT_TRUE(run_.isValid());
    QDir(run_.path()).mkpath(QStringLiteral("home"));
  }

  void TearDown() override {
    if (program_ && program_->state() != QProcess::NotRunning) {
      program_->kill();
      program_->waitForFinished(3000);
    }
  }

  static QString prefix() { return dir_->filePath(QStringLiteral("usr")); }
  QString home() const { return run_.filePath(QStringLiteral("home")); }

  QProcessEnvironment env(const QString& xdgConfigHome) const {
    QProcessEnvironment env = tv::e2e::ProgramEnv(xvfb_->display(), run_.path());
    env.insert(QStringLiteral("HOME"), home());
    if (xdgConfigHome.isEmpty()) {
      env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    } else {
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), xdgConfigHome);
    }
    return env;
  }

  QString xdotool(const QStringList& args) const {
    return tv::e2e::RunTool(env({}), QStringLiteral("xdotool"), args).trimmed();
  }

  // Opens the installed dialog, waits for it, closes it with Esc; answers the exit code (-1: no
  // window, -2: did not end).
  int openAndCloseTheDialog(const QString& xdgConfigHome) {
    QDir(run_.path()).mkpath(QStringLiteral("tmp"));
    QDir(run_.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(run_.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(env(xdgConfigHome));
    program_->setWorkingDirectory(home());
    program_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_->start(QDir(prefix()).filePath(QStringLiteral("bin/tarvelle")), {QStringLiteral("/c")});
    if (!program_->waitForStarted(5000)) return -1;
    QElapsedTimer t;
    t.start();
    QString id;
    while (id.isEmpty() && t.elapsed() < 15000) {
      id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^") + kCaption + QStringLiteral("$")});
      if (id.isEmpty()) QThread::msleep(100);
    }
    if (id.isEmpty()) return -1;
    // Esc as a user would press it, again when a loaded machine had not given the dialog the
    // keyboard yet.
    for (int attempt = 0; attempt < 5 && program_->state() != QProcess::NotRunning; ++attempt) {
      QThread::msleep(500);
      xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
      program_->waitForFinished(3000);
    }
    if (program_->state() != QProcess::NotRunning) return -2;
    return program_->exitCode();
  }

  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  void expectInstalledSettingsIn(const QString& ini) const {
    const QByteArray text = read(ini);
    ASSERT_FALSE(text.isEmpty()) << "no settings at " << ini.toStdString();
    const QByteArray share = QFile::encodeName(QDir(prefix()).filePath(QStringLiteral("share/tarvelle/")));
    EXPECT_TRUE(text.contains("pyrolan1=" + share + "BigFire.wav\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("pyrolan9=" + share + "Tarvelle.wav\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("RandSpeed=13\r\n")) << text.toStdString();
    // Nothing beside the programs.
    EXPECT_EQ(
        QDir(QDir(prefix()).filePath(QStringLiteral("bin")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("tarvelle"), QStringLiteral("tarvelle-list"), QStringLiteral("tarvelle-render")}));
    EXPECT_FALSE(QFileInfo::exists(QDir(prefix()).filePath(QStringLiteral("share/tarvelle/Tarvelle.ini"))));
  }

  static inline QString missing_, installError_;
  static inline std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
  static inline std::unique_ptr<QTemporaryDir> dir_;
  QTemporaryDir run_;
  std::unique_ptr<QProcess> program_;
};

TEST_F(InstalledCopy, KeepsItsSettingsInXdgConfigHomeAndItsSoundsInShare) {
  const QString config = run_.filePath(QStringLiteral("config"));
  ASSERT_EQ(openAndCloseTheDialog(config), 0);
  expectInstalledSettingsIn(QDir(config).filePath(QStringLiteral("tarvelle/Tarvelle.ini")));
  EXPECT_FALSE(QFileInfo::exists(QDir(home()).filePath(QStringLiteral(".config/tarvelle"))));
}

TEST_F(InstalledCopy, WithoutXdgConfigHomeItsSettingsGoToDotConfig) {
  ASSERT_EQ(openAndCloseTheDialog({}), 0);
  expectInstalledSettingsIn(QDir(home()).filePath(QStringLiteral(".config/tarvelle/Tarvelle.ini")));
}

TEST_F(InstalledCopy, ReadsTheSettingsItWroteAtTheNextStart) {
  const QString config = run_.filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(QDir(config).filePath(QStringLiteral("tarvelle"))));
  QFile ini(QDir(config).filePath(QStringLiteral("tarvelle/Tarvelle.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Status]\r\nRandSpeed=41\r\nHandWritten=keep\r\n");
  ini.close();
  ASSERT_EQ(openAndCloseTheDialog(config), 0);
  const QByteArray text = read(ini.fileName());
  EXPECT_TRUE(text.contains("RandSpeed=41\r\n")) << text.toStdString();  // slider position 11 shown and written back
  EXPECT_TRUE(text.contains("HandWritten=keep\r\n")) << text.toStdString();
}

// xscreensaver finds the hack through the link in libexec/xscreensaver: the program behind it
// knows it is installed and plays by the settings in the XDG folder (a launch in every tick, all
// blue), not by files beside the link.
TEST_F(InstalledCopy, TheHackThroughTheXscreensaverLinkPlaysByTheXdgSettings) {
  if (!tv::e2e::MissingTool({"import"}).isEmpty()) GTEST_SKIP() << "import missing (package imagemagick)";
  const QString config = run_.filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(QDir(config).filePath(QStringLiteral("tarvelle"))));
  QFile ini(QDir(config).filePath(QStringLiteral("tarvelle/Tarvelle.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n");
  ini.close();
  QDir(run_.path()).mkpath(QStringLiteral("tmp"));
  QDir(run_.path()).mkpath(QStringLiteral("run"));
  QFile::setPermissions(run_.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QProcessEnvironment e = env(config);
  e.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
  program_ = std::make_unique<QProcess>();
  program_->setProcessEnvironment(e);
  program_->setWorkingDirectory(home());
  program_->start(QDir(prefix()).filePath(QStringLiteral("libexec/xscreensaver/tarvelle")), {QStringLiteral("--root")});
  ASSERT_TRUE(program_->waitForStarted(5000));

  // Blue pixels on the root window (generous: a loaded machine may start slowly).
  const QString png = run_.filePath(QStringLiteral("root.png"));
  int blue = 0, other = 0;
  QElapsedTimer t;
  t.start();
  while (blue < 500 && t.elapsed() < 20000 && program_->state() == QProcess::Running) {
    QThread::msleep(1000);
    const tv::e2e::BluePixels n = tv::e2e::CountBluePixels(tv::e2e::GrabRoot(e, png));
    blue = n.blue;
    other = n.other;
  }
  ASSERT_EQ(program_->state(), QProcess::Running) << program_->readAllStandardError().constData();
  EXPECT_GT(blue, 500) << "RandSpeed=1: a burst in every tick";
  EXPECT_EQ(other, 0) << "RandColor=3: every burst is blue";
  program_->terminate();
  EXPECT_TRUE(program_->waitForFinished(5000));
  // Ended by the daemon's SIGTERM, as a hack ends.
  EXPECT_EQ(program_->exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(program_->exitCode(), SIGTERM);
  EXPECT_FALSE(QFileInfo::exists(QDir(prefix()).filePath(QStringLiteral("libexec/xscreensaver/Tarvelle.ini"))));
}

}  // namespace
