#pragma once
// Helpers for tests that run the real program under Xvfb and drive it with xdotool: a private X
// server on a display of its own, a copy of the program's folder in a temporary folder (so nothing is
// written beside the build), and the environment that points the program at both.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <initializer_list>

namespace tv::e2e {

// The first of `tools` that is not on the PATH, or empty when all are there.
inline QString MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return QString::fromLatin1(tool);
  }
  return {};
}

// An Xvfb server of its own, stopped when the session ends.
class XvfbSession {
 public:
  XvfbSession() = default;
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;
  ~XvfbSession() { stop(); }

  // Starts Xvfb with one width x height x 24 screen on a display number that the server picks
  // itself (-displayfd: it takes the first free one atomically, so servers started together never
  // meet) and waits up to 10 s for it to be ready. False when it did not come up. The server does
  // not reset when its last client leaves, so a program started just after a tool ended finds it
  // ready.
  // `extra`: more arguments for the server (e.g. "-extension", "MIT-SHM" to leave one out).
  // A server that ends at once without giving a number is started again, twice at most: on a busy
  // machine one of four servers started together was seen to end so within 0.1 s (a server that
  // ends just then may still hold the lock of a number whose socket is free again).
  bool start(int width, int height, const QStringList& extra = {}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (startOnce(width, height, extra)) return true;
      if (process_.state() != QProcess::NotRunning) return false;  // up but not ready in 10 s
    }
    return false;
  }
  // The same; the display numbers are no longer chosen by the caller.
  bool start(int /*first*/, int /*last*/, int width, int height) { return start(width, height); }

  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  // ":N", valid after start().
  const QString& display() const { return display_; }
  // The server's process (to stop and continue it, as a hung server).
  qint64 pid() const { return process_.processId(); }

 private:
  bool startOnce(int width, int height, const QStringList& extra) {
    process_.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                       QStringLiteral("-screen"), QStringLiteral("0"),
                                                       QStringLiteral("%1x%2x24").arg(width).arg(height),
                                                       QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                       QStringLiteral("-noreset")} +
                                               extra);
    // The number is written once the server accepts connections.
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains('\n') && t.elapsed() < 10000 && process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(100);
      out += process_.readAllStandardOutput();
    }
    bool ok = false;
    const int n = out.trimmed().toInt(&ok);
    if (!ok || !QFile::exists(socketOf(n))) return false;
    display_ = QStringLiteral(":%1").arg(n);
    return true;
  }

  static QString socketOf(int n) { return QStringLiteral("/tmp/.X11-unix/X%1").arg(n); }

  QProcess process_;
  QString display_;
};

// Copies the built program and those of `files` that stand beside it into `dir` and makes the
// folders "tmp" and "run" there for ProgramEnv. Answers the copy's path, empty when the program
// could not be copied.
inline QString CopyProgram(const QString& builtExe, const QString& dir, std::initializer_list<const char*> files) {
  const QDir built = QFileInfo(builtExe).dir();
  const QDir target(dir);
  const QString exe = target.filePath(QStringLiteral("tarvelle"));
  if (!QFile::copy(builtExe, exe)) return {};
  QFile::setPermissions(exe, QFile::permissions(builtExe));
  for (const char* file : files) {
    const QString name = QString::fromLatin1(file);
    QFile::copy(built.filePath(name), target.filePath(name));
  }
  target.mkpath(QStringLiteral("tmp"));
  target.mkpath(QStringLiteral("run"));
  QFile::setPermissions(target.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return exe;
}

// The environment for a program copied by CopyProgram into `dir`, on the X server `display`. One
// copy a display is kept by that X server of the test's own (a copy without X would keep it in the
// private "run" folder), so these copies meet no one else's.
inline QProcessEnvironment ProgramEnv(const QString& display, const QString& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("TMPDIR"), QDir(dir).filePath(QStringLiteral("tmp")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(dir).filePath(QStringLiteral("run")));
  return env;
}

// Asks `done` every `intervalMs` until it answers true, at most until `timeoutMs` has passed (it
// is asked once more after the wait that crossed the deadline). Answers whether it came true. Give
// waits that normally end at once a generous deadline: it costs nothing when all goes well and
// spares a loaded machine a false failure.
template <class Condition>
bool PollUntil(Condition done, int timeoutMs, int intervalMs = 100) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (done()) return true;
    if (t.elapsed() >= timeoutMs) return false;
    QThread::msleep(static_cast<unsigned long>(intervalMs));
  }
}

// Writes a list of `rows` rows, all with Time 0 and a red peony at (300, 300): every one goes up
// in the same tick, which runs for seconds. False when the file cannot be written.
inline bool WriteTimeZeroList(const QString& path, int rows) {
  QFile list(path);
  if (!list.open(QIODevice::WriteOnly)) return false;
  list.write(QByteArray::number(rows - 1) + "\r\n");
  const QByteArray row = "0,\x89\xB2\x92\x4F,\x90\xD4,300,300\r\n";  // "0,牡丹,赤,300,300" in Shift-JIS
  QByteArray block;
  for (int k = 0; k < 1000; ++k) block += row;
  for (int k = 0; k < rows / 1000; ++k) list.write(block);
  for (int k = 0; k < rows % 1000; ++k) list.write(row);
  return list.write("\r\n") == 2;
}

// Runs a helper program (xdotool, import) to its end, at most 10 s, and answers its output.
inline QString RunTool(const QProcessEnvironment& env, const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace tv::e2e
