// What `tarvelle --install-xscreensaver` adds to a user's ~/.xscreensaver is what the real
// xscreensaver daemon runs: a full file as xscreensaver-settings writes it, the option run as that
// user, the daemon started on it under Xvfb, and `xscreensaver-command -select` of the added hack
// (the ninth of the list) runs the program, which draws its show into the daemon's window.
//
// xscreensaver refuses to run hacks as root, so as root the daemon and the option run as the
// ordinary system user "tarvelle-hack" (made once if missing, as the hack-mode end-to-end test does).
#include "EndToEnd.h"
#include "XScreensaverList.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
const QString kUser = QStringLiteral("tarvelle-hack");

int RunToEnd(const QStringList& line, QByteArray* out = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(line.front(), line.mid(1));
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(2000);
    return -1;
  }
  if (out) *out = p.readAll();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The processes whose executable is `exe`, by /proc (ended ones not yet reaped left out).
QList<qint64> ProcessesOf(const QString& exe) {
  QList<qint64> out;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != exe) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ")) continue;
    out.push_back(pid);
  }
  return out;
}

class DaemonRunsTheAddedHack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "import", "xscreensaver", "xscreensaver-command"});
        !tool.isEmpty()) {
      GTEST_SKIP() << "skipped: " << tool.toStdString()
                   << " is not installed (packages xvfb, imagemagick, xscreensaver)";
    }
    asRoot_ = ::geteuid() == 0;
    if (asRoot_) {
      if (RunToEnd({QStringLiteral("id"), QStringLiteral("-u"), kUser}) != 0) {
        QByteArray out;
        RunToEnd({QStringLiteral("useradd"), QStringLiteral("-r"), QStringLiteral("-M"), QStringLiteral("-d"),
                  QStringLiteral("/nonexistent"), QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), kUser},
                 &out);
        if (RunToEnd({QStringLiteral("id"), QStringLiteral("-u"), kUser}) != 0)
          GTEST_SKIP() << "skipped: xscreensaver runs no hacks as root, and the user " << kUser.toStdString()
                       << " cannot be made: " << out.toStdString();
      }
      if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        GTEST_SKIP() << "skipped: runuser (util-linux) is missing";
    }

    // Under /tmp, which every user can pass through.
    dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tarvelle-xsslist-XXXXXX"));
    ASSERT_TRUE(dir_->isValid());
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir(dir_->path()).mkpath(QStringLiteral("prog"));
    QDir(dir_->path()).mkpath(QStringLiteral("home"));
    exe_ = tv::e2e::CopyProgram(QStringLiteral(TARVELLE_EXE), dir_->filePath(QStringLiteral("prog")),
                                {"BigFire.wav", "Tarvelle.wav"});
    ASSERT_FALSE(exe_.isEmpty());
    QFile ini(dir_->filePath(QStringLiteral("prog/Tarvelle.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n");
    ini.close();

    // The fixture as xscreensaver-settings writes it; only what would slow the test down is set
    // otherwise (no fade, no splash, no lock, a long idle time).
    QFile fixture(QStringLiteral(TARVELLE_FIXTURE_DIR "/dot-xscreensaver"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    for (const auto& [from, to] : {std::pair{"\nunfade:\t\tTrue", "\nunfade:\t\tFalse"},
                                   {"\nfade:\t\tTrue", "\nfade:\t\tFalse"},
                                   {"splash:\t\tTrue", "splash:\t\tFalse"},
                                   {"timeout:\t0:10:00", "timeout:\t1:00:00"}}) {
      ASSERT_TRUE(text.contains(from)) << from;
      text.replace(from, to);
    }
    QFile prefs(dotFile());
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(text);
    prefs.close();
    if (asRoot_) {
      ASSERT_EQ(RunToEnd({QStringLiteral("chown"), QStringLiteral("-R"), kUser, dir_->filePath(QStringLiteral("prog")),
                          dir_->filePath(QStringLiteral("home"))}),
                0);
    }
    xvfb_ = std::make_unique<tv::e2e::XvfbSession>();
    ASSERT_TRUE(xvfb_->start(kScreenW, kScreenH)) << "Xvfb did not start";
  }

  void TearDown() override {
    if (daemon_) {
      RunToEnd(AsUser(QStringLiteral("xscreensaver-command"), {QStringLiteral("-exit")}));
      if (!daemon_->waitForFinished(5000)) {
        daemon_->kill();
        daemon_->waitForFinished(3000);
      }
    }
    xvfb_.reset();
  }

  QString dotFile() const { return dir_->filePath(QStringLiteral("home/.xscreensaver")); }

  // A program run as the daemon's user, with that user's home and our display only.
  QStringList AsUser(const QString& program, const QStringList& args) const {
    const QStringList env = {QStringLiteral("HOME=") + dir_->filePath(QStringLiteral("home")),
                             QStringLiteral("DISPLAY=") + xvfb_->display(), QStringLiteral("PATH=/usr/bin:/bin"),
                             QStringLiteral("LANG=C.UTF-8")};
    QStringList line;
    if (asRoot_) line << QStringLiteral("runuser") << QStringLiteral("-u") << kUser << QStringLiteral("--");
    line << QStringLiteral("env") << QStringLiteral("-i") << env << program << args;
    return line;
  }

  int Command(const QStringList& args) { return RunToEnd(AsUser(QStringLiteral("xscreensaver-command"), args)); }

  bool asRoot_ = false;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
  std::unique_ptr<QProcess> daemon_;
  QString exe_;
};

TEST_F(DaemonRunsTheAddedHack, TheDaemonRunsWhatTheOptionAdded) {
  QByteArray out;
  ASSERT_EQ(RunToEnd(AsUser(exe_, {QStringLiteral("--install-xscreensaver")}), &out), 0) << out.constData();
  QFile prefs(dotFile());
  ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
  const auto hacks = tv::ProgramsListOf(prefs.readAll().toStdString());
  ASSERT_EQ(hacks.size(), 9u);
  ASSERT_EQ(hacks.back().command, exe_.toStdString() + " --root");  // not on that PATH: by its full path

  daemon_ = std::make_unique<QProcess>();
  daemon_->setProcessChannelMode(QProcess::MergedChannels);
  daemon_->setWorkingDirectory(dir_->path());
  const QStringList line = AsUser(QStringLiteral("xscreensaver"), {QStringLiteral("--no-splash")});
  daemon_->start(line.front(), line.mid(1));
  ASSERT_TRUE(daemon_->waitForStarted(5000));
  QElapsedTimer t;
  t.start();
  while (Command({QStringLiteral("-time")}) != 0 && t.elapsed() < 20000) QThread::msleep(200);
  ASSERT_EQ(Command({QStringLiteral("-time")}), 0) << "the daemon did not answer: " << daemon_->readAll().constData();
  ASSERT_TRUE(ProcessesOf(exe_).isEmpty());

  ASSERT_EQ(Command({QStringLiteral("-select"), QStringLiteral("9")}), 0);
  t.restart();
  while (ProcessesOf(exe_).isEmpty() && t.elapsed() < 20000) QThread::msleep(100);
  ASSERT_EQ(ProcessesOf(exe_).size(), 1) << "the daemon ran the added hack: " << daemon_->readAll().constData();

  // Blue bursts by the program's settings on the daemon's window (generous on a loaded machine).
  int blue = 0, other = 0;
  t.restart();
  while (blue < 500 && t.elapsed() < 15000) {
    QThread::msleep(1000);
    const QString png = dir_->filePath(QStringLiteral("root.png"));
    QFile::remove(png);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb_->display());
    tv::e2e::RunTool(env, QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), png});
    const QImage shot = QImage(png).convertToFormat(QImage::Format_RGB32);
    blue = other = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        if (qRed(p) == qGreen(p) && qBlue(p) > qRed(p)) {
          ++blue;
        } else if (qRed(p) != qGreen(p) || qBlue(p) < qRed(p)) {
          ++other;
        }
      }
    }
  }
  EXPECT_GT(blue, 500) << "the show covers the daemon's window";
  EXPECT_EQ(other, 0) << "only the show (blue by its settings) is on the screen";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
