#pragma once
// Where the running Tarvelle.scr keeps its files (ResolveWindowsLayout's rule over the real
// folders): a portable copy keeps everything beside itself; an installed copy (registry value
// HKLM\SOFTWARE\Tarvelle InstallDir) reads its sounds and help from that folder and keeps its
// settings in %APPDATA%\Tarvelle\Tarvelle.ini.
#include "AppLayoutRules.h"

#include <string>

namespace tv::win32 {

// Resolved once per process.
const WindowsLayout& CurrentWindowsLayout();
// The folder of the sounds and the help file, Shift-JIS, with a trailing '\'.
std::string DataDir();
// The settings file, Shift-JIS (empty when an installed copy has no %APPDATA%); an installed
// copy's folder is made when it is missing, so the first write can create the file.
std::string SettingsPath();

}  // namespace tv::win32
