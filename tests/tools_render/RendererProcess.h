#pragma once
// tarvelle-render run as a user runs it, for the tests of its command line: exit code and stderr.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tv::render {

struct RunResult {
  int code = -1;  // -1: it did not finish in time; -2: it crashed
  QString err;
};

inline RunResult RunRenderer(const QStringList& args) {
  QProcess p;
  // A runtime folder of its own, so that Qt has nothing to say on stderr.
  static QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(TARVELLE_RENDER_EXE), args);
  RunResult r;
  if (!p.waitForFinished(120000)) return r;
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  return r;
}

}  // namespace tv::render
