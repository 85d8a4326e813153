/*
 * Works out whether the program runs from a folder of its own files or from an installed prefix,
 * and derives the data folder, the settings file and the start folder of file dialogs from that.
 * ResolveAppLayout and ChooseDialogFolder take their candidates as arguments and only look at the
 * file system, while thin wrappers feed them the environment, the executable's folder and the
 * folder last chosen. The layout is resolved once and kept, so a QCoreApplication must exist
 * before the first call that needs it.
 */
#include "AppPaths.h"

#include "AppLayoutRules.h"
#include "SjisQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#if __has_include(<pwd.h>)
#include <pwd.h>
#include <unistd.h>
#define TV_HAVE_PASSWD 1
#endif

#ifndef TARVELLE_BINDIR_TO_DATADIR
#define TARVELLE_BINDIR_TO_DATADIR "../share/tarvelle"
#endif

namespace tv {
namespace {

QString WithSlash(QString dir) {
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

std::string NativeSjis(const QString& dir) {
  QString native = QDir::toNativeSeparators(dir);
  if (!native.endsWith(QDir::separator())) native += QDir::separator();
  return SjisFromQString(native);
}

// $HOME, or the password database's home folder when it is unset (as daemons may start us).
QString HomeDir() {
  QString home = qEnvironmentVariable("HOME");
#ifdef TV_HAVE_PASSWD
  if (home.isEmpty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = QFile::decodeName(pw->pw_dir);
  }
#endif
  return home;
}

}  // namespace

AppLayout ResolveAppLayout(const QString& exeDir, const QString& bindirToDatadir, const QString& xdgConfigHome,
                           const QString& home) {
  const QDir exe(exeDir);
  AppLayout portable{false, WithSlash(QDir::cleanPath(exe.absolutePath())),
                     WithSlash(QDir::cleanPath(exe.absolutePath()))};

  // One such file beside the executable settles it, before the data folder is even looked at.
  for (const char* name : kFilesBesideAProgramFolder) {
    if (QFileInfo::exists(exe.filePath(QString::fromLatin1(name)))) return portable;
  }
  // From /usr/bin the way ../share/tarvelle gives /usr/share/tarvelle; cleanPath resolves the ".."
  // in the text alone, without following symbolic links.
  const QString dataDir = QDir::cleanPath(exe.absoluteFilePath(bindirToDatadir));
  if (!QFileInfo(dataDir).isDir()) return portable;

  // XDG: a relative or empty $XDG_CONFIG_HOME is ignored.
  QString configHome = xdgConfigHome;
  if (configHome.isEmpty() || QDir::isRelativePath(configHome)) {
    // The empty settingsDir makes SettingsPath return an empty string instead of a path under the
    // working folder.
    if (home.isEmpty() || QDir::isRelativePath(home)) return AppLayout{true, WithSlash(dataDir), QString()};
    configHome = QDir(home).filePath(QStringLiteral(".config"));
  }
  return AppLayout{true, WithSlash(dataDir),
                   WithSlash(QDir::cleanPath(QDir(configHome).filePath(QStringLiteral("tarvelle"))))};
}

const AppLayout& CurrentAppLayout() {
  // Filled on the first call; later changes to the environment have no effect.
  static const AppLayout layout =
      ResolveAppLayout(QCoreApplication::applicationDirPath(), QStringLiteral(TARVELLE_BINDIR_TO_DATADIR),
                       qEnvironmentVariable("XDG_CONFIG_HOME"), HomeDir());
  return layout;
}

std::string DataDir() { return NativeSjis(CurrentAppLayout().dataDir); }

std::string SettingsPath() {
  const AppLayout& layout = CurrentAppLayout();
  if (layout.settingsDir.isEmpty()) return {};  // installed, and no home folder: nothing is written
  if (layout.installed) QDir().mkpath(layout.settingsDir);
  return NativeSjis(layout.settingsDir) + "Tarvelle.ini";
}

namespace {

// Leaves a lone '/' as it is, so the root folder does not turn into an empty string.
QString WithoutTrailingSlash(QString dir) {
  while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QDir::separator()))) dir.chop(1);
  return dir;
}

QString& LastFolder() {
  static QString folder;  // of this run only
  return folder;
}

}  // namespace

QString ChooseDialogFolder(const QString& lastUsed, const QString& dataDir, bool installed, const QString& documents) {
  // Tested again on each call, as the folder may have been removed since it was remembered.
  if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir()) return WithoutTrailingSlash(lastUsed);
  const QFileInfo data(dataDir);
  if (!installed && !dataDir.isEmpty() && data.isDir() && data.isWritable()) return WithoutTrailingSlash(dataDir);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return WithoutTrailingSlash(documents);
  return QDir::homePath();
}

QString LastDialogFolder() { return LastFolder(); }

QString DialogStartFolder() { return DialogStartFolder(CurrentAppLayout().dataDir); }

QString DialogStartFolder(const QString& dataDir) {
  return ChooseDialogFolder(LastFolder(), dataDir, CurrentAppLayout().installed,
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void RememberDialogFolder(const QString& chosenFile) {
  // An empty name, as a cancelled QFileDialog returns, keeps the earlier folder.
  if (!chosenFile.isEmpty()) LastFolder() = QFileInfo(chosenFile).absolutePath();
}

}  // namespace tv
