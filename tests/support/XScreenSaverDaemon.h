// The real xscreensaver daemon under Xvfb, running the program as its hack, and what the tests look
// for on the screen afterwards.
//
// xscreensaver refuses to run hacks as root, so when the tests run as root the daemon runs as an
// ordinary system user that is made once ("tarvelle-hack", no login, no home) and kept; the
// program's folder and the user's home are copies in a temporary folder under /tmp that user can
// read.
#pragma once

#include "EndToEnd.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <unistd.h>

namespace tv::e2e {

// Runs a command line to its end (20 s at most); answers its exit code, -1 when it crashed or did
// not end. `out` gets its output and errors.
inline int RunToEnd(const QStringList& line, QByteArray* out = nullptr) {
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
inline QList<qint64> ProcessesOf(const QString& exe) {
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

// The root window of the display in `env`, by ImageMagick's import into `png`.
inline QImage GrabRoot(const QProcessEnvironment& env, const QString& png) {
  QFile::remove(png);
  RunTool(env, QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), png});
  return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// The pixels of a show with RandColor=3 in `area` of a screenshot (all of it without one): blue
// ones (blue hue, pure or whitened: red equal to green, more blue) and any other hue; grey and
// black count as neither.
struct BluePixels {
  int blue = 0;
  int other = 0;
};

inline BluePixels CountBluePixels(const QImage& shot, const QRect& area) {
  BluePixels n;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shot.pixel(x, y);
      if (qRed(p) == qGreen(p) && qBlue(p) > qRed(p)) {
        ++n.blue;
      } else if (qRed(p) != qGreen(p) || qBlue(p) < qRed(p)) {
        ++n.other;
      }
    }
  }
  return n;
}

inline BluePixels CountBluePixels(const QImage& shot) { return CountBluePixels(shot, shot.rect()); }

// The daemon, the user it runs as, the folders of that user (`dir()`/prog with the program copy,
// `dir()`/home) and its display.
class XScreenSaverDaemon {
 public:
  static inline const QString kUser = QStringLiteral("tarvelle-hack");

  XScreenSaverDaemon() = default;
  XScreenSaverDaemon(const XScreenSaverDaemon&) = delete;
  XScreenSaverDaemon& operator=(const XScreenSaverDaemon&) = delete;
  ~XScreenSaverDaemon() { stop(); }

  // Why the daemon cannot run hacks here (a tool missing; as root: no user to run them as); empty
  // when it can. Makes the user when it is missing.
  QString whyNot() {
    if (const QString tool = MissingTool({"Xvfb", "import", "xscreensaver", "xscreensaver-command"}); !tool.isEmpty())
      return tool + QStringLiteral(" is not installed (packages xvfb, imagemagick, xscreensaver)");
    asRoot_ = ::geteuid() == 0;
    if (!asRoot_) return {};
    if (RunToEnd({QStringLiteral("id"), QStringLiteral("-u"), kUser}) != 0) {
      QByteArray out;
      RunToEnd({QStringLiteral("useradd"), QStringLiteral("-r"), QStringLiteral("-M"), QStringLiteral("-d"),
                QStringLiteral("/nonexistent"), QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), kUser},
               &out);
      // Another run may have made it in the meantime; only its absence counts.
      if (RunToEnd({QStringLiteral("id"), QStringLiteral("-u"), kUser}) != 0)
        return QStringLiteral("xscreensaver runs no hacks as root, and the user %1 cannot be made: %2")
            .arg(kUser, QString::fromLocal8Bit(out));
    }
    if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
      return QStringLiteral("runuser (util-linux) is missing");
    return {};
  }

  // Makes the temporary folder (by `pattern`, under /tmp, which every user can pass through) with
  // home/ and prog/: a copy of the built program with its sounds and `ini` as its settings.
  // Answers the copy's path, empty when something could not be made.
  QString copyProgram(const QString& pattern, const QString& builtExe, const QByteArray& ini) {
    dir_ = std::make_unique<QTemporaryDir>(pattern);
    if (!dir_->isValid()) return {};
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir(dir_->path()).mkpath(QStringLiteral("prog"));
    QDir(dir_->path()).mkpath(QStringLiteral("home"));
    const QString exe = CopyProgram(builtExe, dir_->filePath(QStringLiteral("prog")), {"BigFire.wav", "Tarvelle.wav"});
    if (exe.isEmpty()) return {};
    QFile settings(dir_->filePath(QStringLiteral("prog/Tarvelle.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(ini) != ini.size()) return {};
    return exe;
  }

  QString dir() const { return dir_->path(); }
  QString home() const { return dir_->filePath(QStringLiteral("home")); }
  QString dotFile() const { return dir_->filePath(QStringLiteral("home/.xscreensaver")); }
  QString display() const { return xvfb_->display(); }

  // Gives prog/ and home/ to the daemon's user (as root) and starts Xvfb; false when either fails.
  bool handOverAndStartX(int width, int height) {
    if (asRoot_ && RunToEnd({QStringLiteral("chown"), QStringLiteral("-R"), kUser,
                             dir_->filePath(QStringLiteral("prog")), home()}) != 0)
      return false;
    xvfb_ = std::make_unique<XvfbSession>();
    return xvfb_->start(width, height);
  }

  // A program run as the daemon's user, with that user's home and our display only.
  QStringList asUser(const QString& program, const QStringList& args) const {
    const QStringList env = {QStringLiteral("HOME=") + home(), QStringLiteral("DISPLAY=") + display(),
                             QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("LANG=C.UTF-8")};
    QStringList line;
    if (asRoot_) line << QStringLiteral("runuser") << QStringLiteral("-u") << kUser << QStringLiteral("--");
    line << QStringLiteral("env") << QStringLiteral("-i") << env << program << args;
    return line;
  }

  int command(const QStringList& args) const { return RunToEnd(asUser(QStringLiteral("xscreensaver-command"), args)); }

  // Starts the daemon on home/.xscreensaver and waits (20 s at most) until it answers; false when
  // it does not.
  bool start() {
    const QStringList line = asUser(QStringLiteral("xscreensaver"), {QStringLiteral("--no-splash")});
    daemon_ = std::make_unique<QProcess>();
    daemon_->setProcessChannelMode(QProcess::MergedChannels);
    daemon_->setWorkingDirectory(dir_->path());
    daemon_->start(line.front(), line.mid(1));
    if (!daemon_->waitForStarted(5000)) return false;
    QElapsedTimer t;
    t.start();
    while (command({QStringLiteral("-time")}) != 0 && t.elapsed() < 20000) QThread::msleep(200);
    return command({QStringLiteral("-time")}) == 0;
  }

  // What the daemon has written so far.
  QByteArray output() { return daemon_ ? daemon_->readAll() : QByteArray(); }

  QImage grabRoot() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    return GrabRoot(env, dir_->filePath(QStringLiteral("root.png")));
  }

  // Ends the daemon, then the display (a daemon still there loses its display and ends).
  void stop() {
    if (daemon_) {
      command({QStringLiteral("-exit")});
      if (!daemon_->waitForFinished(5000)) {
        daemon_->kill();
        daemon_->waitForFinished(3000);
      }
      daemon_.reset();
    }
    xvfb_.reset();
  }

 private:
  bool asRoot_ = false;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<XvfbSession> xvfb_;
  std::unique_ptr<QProcess> daemon_;
};

}  // namespace tv::e2e
