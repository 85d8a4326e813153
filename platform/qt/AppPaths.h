#pragma once
// Where the program's files live, decided here and nowhere else.
//
// A copy run from its build folder (or from any folder that holds its files) keeps everything
// beside the executable: the sounds, the help file and "Tarvelle.ini". An installed copy, one that
// sits in the bin/ folder of a prefix whose share/tarvelle/ holds the sounds and the help file and
// that has none of its own files beside it, reads its sounds and help from share/tarvelle/ and
// keeps its settings in $XDG_CONFIG_HOME/tarvelle/Tarvelle.ini (~/.config/tarvelle/ when the
// variable is unset, empty or not an absolute path, as the XDG rules say; the home folder is $HOME,
// else the password database's). So an installed copy never writes into its own bin/ folder,
// whoever runs it; with no home folder at all its settings read as defaults and writes fail.
#include <QString>

#include <string>

namespace tv {

struct AppLayout {
  bool installed = false;
  QString dataDir;      // sounds and help file, with a trailing '/'
  QString settingsDir;  // the folder of "Tarvelle.ini", with a trailing '/'; empty: none
};

// The layout of a program whose executable lies in exeDir. bindirToDatadir is the relative way
// from the installed bin/ folder to the installed share/tarvelle/ ("../share/tarvelle"); the two
// environment values are $XDG_CONFIG_HOME and $HOME as they are (empty when unset). Looks only at
// the file system, writes nothing.
AppLayout ResolveAppLayout(const QString& exeDir, const QString& bindirToDatadir, const QString& xdgConfigHome,
                           const QString& home);

// The running program's layout (resolved once).
const AppLayout& CurrentAppLayout();

// The folder of the sounds and the help file with a trailing separator, Shift-JIS: the default
// sound paths of the settings and the first folder of the file dialogs. (There is deliberately no
// "executable's folder" here: an installed copy has nothing of its own beside its executable.)
std::string DataDir();
// The settings file, Shift-JIS (empty when an installed copy has no home folder). For an
// installed copy its folder is made when it is missing, so that the first write can create the
// file there.
std::string SettingsPath();

// The folder a file dialog opens in: `lastUsed` (the folder of the last file chosen in a dialog)
// while it exists; else `dataDir` when it belongs to a copy in a folder of its own (not
// `installed`) and the user may write there, as before; else `documents`, the user's documents
// folder (never an installed copy's share/tarvelle, which is nobody's to write in); else the home
// folder. Looks only at the file system.
QString ChooseDialogFolder(const QString& lastUsed, const QString& dataDir, bool installed, const QString& documents);
// The folder of the file last chosen in a file dialog of this run; empty before the first.
QString LastDialogFolder();
// The same for the running program: the last folder of this run, `dataDir` (by default the
// program's data folder), the documents folder.
QString DialogStartFolder();
QString DialogStartFolder(const QString& dataDir);
// The file the user has just chosen in a file dialog: its folder is where the next one opens.
void RememberDialogFolder(const QString& chosenFile);

}  // namespace tv
