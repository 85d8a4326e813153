#pragma once
// `tarvelle --install-xscreensaver`: adds Tarvelle to the programs: list of the user's
// ~/.xscreensaver so that it shows in xscreensaver-settings. Run by the user, never by a package.
#include <QString>
#include <QStringList>

#include <iosfwd>
#include <string>

namespace tv {

// The hack's command for the list: "tarvelle --root" when `tarvelle` on the PATH is this very
// program, else the program's full path (quoted for the shell where it needs it) and "--root".
// Empty when the path holds characters that the list or the shell cannot carry (quotes,
// backslashes, control characters).
std::string XScreensaverHackCommand(const QString& programPath, const QString& programOnPath);

// Adds `command` to the list of home/.xscreensaver (a link is followed; the file is replaced
// through a temporary file in its folder and keeps its permission bits). A missing file is made
// from xscreensaver's own default list, read from the first of `appDefaults` (the daemon's
// installed defaults) that exists, with the hack added; with none of them the file is not made
// and the message says how to make it. Reports on out (done, nothing to do) or err (failures);
// answers the exit code, 0 when the hack is in the list afterwards.
int InstallIntoXScreensaver(const QString& home, const std::string& command, std::ostream& out, std::ostream& err,
                            const QStringList& appDefaults);

// Where xscreensaver's installed defaults live (its app-defaults file "XScreenSaver").
QStringList XScreensaverAppDefaults();

// The whole option for the running program: its home folder, its command, std::cout/std::cerr.
int RunInstallXScreensaver();

}  // namespace tv
