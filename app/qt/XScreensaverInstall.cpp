#include "XScreensaverInstall.h"

#include "XScreensaverList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <iostream>
#include <string_view>

namespace tv {
namespace {

constexpr std::string_view kHowToMakeTheFile =
    "Start xscreensaver-settings once (it writes the file with its list of screen savers), "
    "then run tarvelle --install-xscreensaver again.";

bool NeedsShellQuotes(const std::string& path) {
  for (char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == '@';
    if (!plain) return true;
  }
  return false;
}

}  // namespace

std::string XScreensaverHackCommand(const QString& programPath, const QString& programOnPath) {
  const QString self = QFileInfo(programPath).canonicalFilePath();
  if (!programOnPath.isEmpty() && !self.isEmpty() && QFileInfo(programOnPath).canonicalFilePath() == self)
    return "tarvelle --root";
  const std::string path = QFile::encodeName(programPath).toStdString();
  for (unsigned char c : path) {
    // The list's reader takes backslashes as escapes; quotes and control characters would change
    // what the daemon's shell runs.
    if (c < 0x20 || c == 0x7f || c == '\\' || c == '\'' || c == '"' || c == '`' || c == '$') return {};
  }
  return (NeedsShellQuotes(path) ? "'" + path + "'" : path) + " --root";
}

namespace {

// Writes `text` as the new file `path` (a link is followed) through a temporary file beside it.
bool ReplaceFile(const QString& path, const std::string& text, QString& error) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) &&
      file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) && file.commit())
    return true;
  error = file.errorString();
  return false;
}

// A new file of xscreensaver's default list with `command` added; the exit code, 1 (and a message
// on err) when there are no defaults to take it from or it cannot be written.
int MakeFromDefaults(const QString& path, const std::string& shown, const std::string& command,
                     const QStringList& appDefaults, std::ostream& out, std::ostream& err) {
  QString defaults;
  for (const QString& candidate : appDefaults) {
    if (QFileInfo(candidate).isFile()) {
      defaults = candidate;
      break;
    }
  }
  QFile in(defaults);
  if (defaults.isEmpty() || !in.open(QIODevice::ReadOnly)) {
    err << "tarvelle: " << shown << " does not exist yet and xscreensaver's own defaults were not found, so "
        << "nothing was written. " << kHowToMakeTheFile << "\n";
    return 1;
  }
  const QByteArray bytes = in.readAll();
  const std::string fresh =
      ProgramsFileFromDefaults(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const ProgramsEdit edit = AddToProgramsList(fresh, command);
  if (fresh.empty() || edit.outcome != ProgramsEditOutcome::Added) {
    err << "tarvelle: " << shown << " does not exist yet and " << QFile::encodeName(defaults).toStdString()
        << " holds no list of screen savers, so nothing was written. " << kHowToMakeTheFile << "\n";
    return 1;
  }
  if (QString why; !ReplaceFile(path, edit.text, why)) {
    err << "tarvelle: cannot write " << shown << " (" << why.toStdString() << ").\n";
    return 1;
  }
  out << "Wrote " << shown << " with xscreensaver's default list and \"" << command
      << "\" added. Choose Tarvelle in xscreensaver-settings.\n";
  return 0;
}

}  // namespace

QStringList XScreensaverAppDefaults() {
  return {QStringLiteral("/etc/X11/app-defaults/XScreenSaver"), QStringLiteral("/usr/share/X11/app-defaults/XScreenSaver"),
          QStringLiteral("/usr/local/share/X11/app-defaults/XScreenSaver")};
}

int InstallIntoXScreensaver(const QString& home, const std::string& command, std::ostream& out, std::ostream& err,
                            const QStringList& appDefaults) {
  const QString path = QDir(home).filePath(QStringLiteral(".xscreensaver"));
  const std::string shown = QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
  if (command.empty()) {
    err << "tarvelle: the program's path cannot be written into " << shown
        << "; install Tarvelle (cmake --install or the .deb) and run this again.\n";
    return 1;
  }
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
    return MakeFromDefaults(path, shown, command, appDefaults, out, err);
  }
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    err << "tarvelle: cannot read " << shown << ": " << in.errorString().toStdString() << "\n";
    return 1;
  }
  const QByteArray bytes = in.readAll();
  in.close();

  const ProgramsEdit edit =
      AddToProgramsList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), command);
  switch (edit.outcome) {
    case ProgramsEditOutcome::AlreadyListed:
      out << "Tarvelle is already in the list of " << shown << "; choose it in xscreensaver-settings.\n";
      return 0;
    case ProgramsEditOutcome::ListedButDisabled:
      out << "Tarvelle is already in the list of " << shown
          << " but switched off; tick it in xscreensaver-settings to use it.\n";
      return 0;
    case ProgramsEditOutcome::NoProgramsList:
      err << "tarvelle: " << shown << " has no programs: list, so nothing was written. " << kHowToMakeTheFile << "\n";
      return 1;
    case ProgramsEditOutcome::NoPlaceInList:
      err << "tarvelle: the programs: list of " << shown
          << " is written on one line, so nothing was written. Add the line \"" << command
          << "\" to it by hand, or save the list once from xscreensaver-settings and run this again.\n";
      return 1;
    case ProgramsEditOutcome::Added:
      break;
  }

  // The new file belongs to whoever writes it: written by another user (sudo keeps HOME) it would
  // take the file away from its owner, whose xscreensaver could no longer save its settings.
  const QFileInfo target(QFileInfo(path).canonicalFilePath());
  QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.xscreensaver-owner-XXXXXX"));
  if (probe.open() && QFileInfo(probe.fileName()).ownerId() != target.ownerId()) {
    err << "tarvelle: " << shown << " belongs to another user, so nothing was written; "
        << "run tarvelle --install-xscreensaver as that user (not with sudo).\n";
    return 1;
  }
  probe.remove();

  // QSaveFile writes a temporary file beside the target (a link is followed), gives it the
  // target's permissions and renames it over the target only when everything was written.
  if (QString why; !ReplaceFile(path, edit.text, why)) {
    err << "tarvelle: cannot write " << shown << " (" << why.toStdString() << "); it was left as it was.\n";
    return 1;
  }
  out << "Added \"" << command << "\" to the list of " << shown
      << ". Choose Tarvelle in xscreensaver-settings; the running xscreensaver reads the file again by itself.\n";
  return 0;
}

int RunInstallXScreensaver() {
  QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty()) home = QDir::homePath();
  const std::string command = XScreensaverHackCommand(QCoreApplication::applicationFilePath(),
                                                      QStandardPaths::findExecutable(QStringLiteral("tarvelle")));
  return InstallIntoXScreensaver(home, command, std::cout, std::cerr, XScreensaverAppDefaults());
}

}  // namespace tv
