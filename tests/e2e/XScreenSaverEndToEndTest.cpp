// The program as a hack of the real xscreensaver daemon, under Xvfb: a user's ~/.xscreensaver names
// it, `xscreensaver-command -activate` makes the daemon run it in its own window (the show appears,
// the program has XSCREENSAVER_WINDOW in its environment), `-deactivate` ends it.
//
// xscreensaver refuses to run hacks as root, so when the tests run as root the daemon runs as an
// ordinary system user that the test makes once ("tarvelle-hack", no login, no home) and keeps;
// the program's folder and the user's home are copies in a temporary folder that user can read.
#include "EndToEnd.h"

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
#include <unistd.h>

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
const QString kUser = QStringLiteral("tarvelle-hack");

int RunToEnd(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(2000);
    return -1;
  }
  if (out) *out = p.readAll();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The processes whose executable is `exe`, by /proc.
QList<qint64> ProcessesOf(const QString& exe) {
  QList<qint64> out;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok) continue;
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != exe) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ")) continue;  // ended, not yet reaped
    out.push_back(pid);
  }
  return out;
}

QByteArray EnvironmentOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class XScreenSaverEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString tool = tv::e2e::MissingTool({"Xvfb", "import", "xscreensaver", "xscreensaver-command"});
        !tool.isEmpty()) {
      GTEST_SKIP() << "xscreensaver end-to-end test skipped: " << tool.toStdString()
                   << " is not installed (packages xvfb, imagemagick, xscreensaver)";
    }
    asRoot_ = ::geteuid() == 0;
    if (asRoot_) {
      if (RunToEnd(QStringLiteral("id"), {QStringLiteral("-u"), kUser}) != 0) {
        QByteArray out;
        RunToEnd(QStringLiteral("useradd"), {QStringLiteral("-r"), QStringLiteral("-M"), QStringLiteral("-d"),
                                       QStringLiteral("/nonexistent"), QStringLiteral("-s"),
                                       QStringLiteral("/usr/sbin/nologin"), kUser},
            &out);
        // Another run may have made it in the meantime; only its absence counts.
        if (RunToEnd(QStringLiteral("id"), {QStringLiteral("-u"), kUser}) != 0) {
          GTEST_SKIP() << "xscreensaver end-to-end test skipped: xscreensaver runs no hacks as root, and the user "
                       << kUser.toStdString() << " cannot be made: " << out.toStdString();
        }
      }
      if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
        GTEST_SKIP() << "xscreensaver end-to-end test skipped: runuser (util-linux) is missing";
      }
    }

    // Under /tmp, which every user can pass through (TMPDIR may point into root's home).
    dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tarvelle-xss-XXXXXX"));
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

    // The user's own file, as xscreensaver-settings would leave it with only this hack listed.
    QFile prefs(dir_->filePath(QStringLiteral("home/.xscreensaver")));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(QStringLiteral("mode:\t\tone\nselected:\t0\ntimeout:\t1:00:00\nlock:\t\tFalse\nfade:\t\tFalse\n"
                               "unfade:\t\tFalse\nsplash:\t\tFalse\ndpmsEnabled:\tFalse\n"
                               "programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\t%1 --root\t\t\\n\\\n\n")
                    .arg(exe_)
                    .toUtf8());
    prefs.close();
    if (asRoot_) {
      ASSERT_EQ(RunToEnd(QStringLiteral("chown"), {QStringLiteral("-R"), kUser, dir_->filePath(QStringLiteral("prog")),
                                              dir_->filePath(QStringLiteral("home"))}),
                0);
    }

    xvfb_ = std::make_unique<tv::e2e::XvfbSession>();
    ASSERT_TRUE(xvfb_->start(kScreenW, kScreenH)) << "Xvfb did not start";
  }

  void TearDown() override {
    if (daemon_) {
      Command(QStringLiteral("-exit"));
      if (!daemon_->waitForFinished(5000)) {
        daemon_->kill();
        daemon_->waitForFinished(3000);
      }
    }
    xvfb_.reset();  // a daemon still there loses its display and ends
  }

  // A program run as the daemon's user, with that user's home and our display only.
  QStringList AsUser(const QString& program, const QStringList& args) const {
    QStringList env = {QStringLiteral("HOME=") + dir_->filePath(QStringLiteral("home")),
                       QStringLiteral("DISPLAY=") + xvfb_->display(), QStringLiteral("PATH=/usr/bin:/bin"),
                       QStringLiteral("LANG=C.UTF-8")};
    QStringList line;
    if (asRoot_) line << QStringLiteral("runuser") << QStringLiteral("-u") << kUser << QStringLiteral("--");
    line << QStringLiteral("env") << QStringLiteral("-i") << env << program << args;
    return line;
  }

  int Command(const QString& what) {
    const QStringList line = AsUser(QStringLiteral("xscreensaver-command"), {what});
    return RunToEnd(line.front(), line.mid(1));
  }

  void StartDaemon() {
    const QStringList line = AsUser(QStringLiteral("xscreensaver"), {QStringLiteral("--no-splash")});
    daemon_ = std::make_unique<QProcess>();
    daemon_->setProcessChannelMode(QProcess::MergedChannels);
    daemon_->setWorkingDirectory(dir_->path());
    daemon_->start(line.front(), line.mid(1));
    ASSERT_TRUE(daemon_->waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (Command(QStringLiteral("-time")) != 0 && t.elapsed() < 20000) QThread::msleep(200);
    ASSERT_EQ(Command(QStringLiteral("-time")), 0) << "the daemon did not answer: " << daemon_->readAll().constData();
  }

  QImage GrabRoot() {
    const QString png = dir_->filePath(QStringLiteral("root.png"));
    QFile::remove(png);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb_->display());
    tv::e2e::RunTool(env, QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), png});
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }

  bool asRoot_ = false;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<tv::e2e::XvfbSession> xvfb_;
  std::unique_ptr<QProcess> daemon_;
  QString exe_;
};

TEST_F(XScreenSaverEndToEnd, ActivateRunsTheShowInTheDaemonsWindowAndDeactivateEndsIt) {
  StartDaemon();
  ASSERT_TRUE(ProcessesOf(exe_).isEmpty()) << "nothing runs before the screen saver starts";

  ASSERT_EQ(Command(QStringLiteral("-activate")), 0);
  QElapsedTimer t;
  t.start();
  QList<qint64> hacks;
  while ((hacks = ProcessesOf(exe_)).isEmpty() && t.elapsed() < 20000) QThread::msleep(100);
  ASSERT_EQ(hacks.size(), 1) << "the daemon ran the program once: " << daemon_->readAll().constData();
  const qint64 pid = hacks.front();

  const QByteArray environ = EnvironmentOf(pid);
  EXPECT_TRUE(environ.startsWith("XSCREENSAVER_WINDOW=0x") || environ.contains(QByteArray("\0XSCREENSAVER_WINDOW=0x", 23)))
      << "the daemon names its window to the hack";

  QThread::msleep(2500);
  ASSERT_FALSE(ProcessesOf(exe_).isEmpty()) << "the show keeps running: " << daemon_->readAll().constData();
  const QImage shot = GrabRoot();
  ASSERT_EQ(shot.size(), QSize(kScreenW, kScreenH));
  int blue = 0, other = 0;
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
  EXPECT_GT(blue, 500) << "the show, blue by the settings file, covers the daemon's window";
  EXPECT_EQ(other, 0);

  ASSERT_EQ(Command(QStringLiteral("-deactivate")), 0);
  t.restart();
  while (!ProcessesOf(exe_).isEmpty() && t.elapsed() < 10000) QThread::msleep(50);
  EXPECT_TRUE(ProcessesOf(exe_).isEmpty()) << "the program ended with the screen saver";
  std::printf("[ measured ] -deactivate to the program's end: %lld ms\n", static_cast<long long>(t.elapsed()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
