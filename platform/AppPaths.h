#pragma once
// Where the program's files live: beside the executable.
#include <string>

namespace tv {

// The executable's folder with a trailing separator, Shift-JIS.
std::string ExecutableDir();
// ExecutableDir() + "Tarvelle.ini".
std::string SettingsPath();

}  // namespace tv
