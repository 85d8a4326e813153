#pragma once
// The rules of where the program's files live, plain C++ for both faces (AppPaths.h applies them
// on Linux, the Win32 face's WinAppPaths on Windows).
#include <functional>
#include <string>

namespace tv {

// Files that only a program folder holds beside the executable: a build folder, a copied or
// unzipped program folder.
inline constexpr const char* kFilesBesideAProgramFolder[] = {"Tarvelle.ini", "Tarvelle.hlp", "BigFire.wav",
                                                             "Tarvelle.wav"};

struct WindowsLayout {
  bool installed = false;
  std::string dataDir;      // sounds and help file, with a trailing '\'
  std::string settingsDir;  // the folder of "Tarvelle.ini", with a trailing '\'; empty: none
};

// Windows. exeDir: the folder of the running .scr; systemDir: Windows' system folder (where the
// installer puts a copy of the .scr, so that the screen-saver list shows it); installDir: the
// registry's InstallDir of the installed copy (empty when there is none); appData: %APPDATA%.
// Installed: installDir is given, holds the data files, and the .scr runs from there or from the
// system folder; the data come from installDir and the settings go to %APPDATA%\Tarvelle\ (none
// when %APPDATA% is empty or not absolute). Anything else is a portable copy: data and settings
// beside the .scr. Folders are compared without regard to ASCII letter case or a trailing '\'.
// fileExists: whether a file of that path exists (paths as the arguments are, Shift-JIS).
WindowsLayout ResolveWindowsLayout(const std::string& exeDir, const std::string& systemDir,
                                   const std::string& installDir, const std::string& appData,
                                   const std::function<bool(const std::string&)>& fileExists);

}  // namespace tv
