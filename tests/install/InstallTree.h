#pragma once
// Helpers for the tests of the installed layout: `cmake --install` of this build into a fresh
// prefix, running a tool to its end, the files of a folder tree, a desktop entry's keys.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tv::install {

struct ToolRun {
  bool started = false;
  int code = -1;
  QString output;  // stdout and stderr
};

// Runs a program to its end (at most timeoutMs) and answers its exit code and output.
inline ToolRun RunTool(const QString& program, const QStringList& args, int timeoutMs = 120000,
                       const QString& workDir = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(program, args);
  ToolRun r;
  r.started = p.waitForStarted(10000);
  if (!r.started) return r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(3000);
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromUtf8(p.readAll());
  return r;
}

// `cmake --install` of this build into `prefix`; empty on success, else cmake's output.
inline QString InstallInto(const QString& prefix) {
  const ToolRun r =
      RunTool(QStringLiteral(TARVELLE_CMAKE),
              {QStringLiteral("--install"), QStringLiteral(TARVELLE_BUILD_DIR), QStringLiteral("--prefix"), prefix});
  if (r.started && r.code == 0) return {};
  return r.output.isEmpty() ? QStringLiteral("cmake --install did not run") : r.output;
}

// Every file and link under `root` (not the folders), as paths relative to it, sorted.
inline QStringList FilesUnder(const QString& root) {
  QStringList files;
  QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
  // Links to folders or dangling links are not listed as files: add them.
  QDirIterator links(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
  while (links.hasNext()) {
    const QString path = links.next();
    if (QFileInfo(path).isSymLink() && !files.contains(QDir(root).relativeFilePath(path)))
      files << QDir(root).relativeFilePath(path);
  }
  files.sort();
  return files;
}

// The keys of a desktop entry's [Desktop Entry] group, as written (localised keys with [ll]).
inline QMap<QString, QString> DesktopEntry(const QString& path) {
  QMap<QString, QString> keys;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
  bool inGroup = false;
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inGroup = line == QStringLiteral("[Desktop Entry]");
    } else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#'))) {
      keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
  }
  return keys;
}

inline bool HaveTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

}  // namespace tv::install
