#include "AppLayoutRules.h"

namespace tv {
namespace {

std::string WithBackslash(std::string dir) {
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

// Lower-case ASCII, '/' as '\', no trailing separator. Shift-JIS trail bytes can be '\' (0x5C)
// or letters; both sides go through the same folding, so equal paths stay equal.
std::string FoldedFolder(const std::string& dir) {
  std::string s = dir;
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/') c = '\\';
  }
  while (s.size() > 1 && s.back() == '\\') s.pop_back();
  return s;
}

bool Absolute(const std::string& p) {
  return (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) ||
         (p.size() >= 2 && (p[0] == '\\' || p[0] == '/') && (p[1] == '\\' || p[1] == '/'));
}

}  // namespace

WindowsLayout ResolveWindowsLayout(const std::string& exeDir, const std::string& systemDir,
                                   const std::string& installDir, const std::string& appData,
                                   const std::function<bool(const std::string&)>& fileExists) {
  const WindowsLayout portable{false, WithBackslash(exeDir), WithBackslash(exeDir)};
  if (installDir.empty() || !Absolute(installDir)) return portable;
  const std::string data = WithBackslash(installDir);
  bool holdsData = false;
  for (const char* name : kFilesBesideAProgramFolder) holdsData = holdsData || fileExists(data + name);
  if (!holdsData) return portable;
  const std::string exe = FoldedFolder(exeDir);
  if (exe != FoldedFolder(installDir) && (systemDir.empty() || exe != FoldedFolder(systemDir))) return portable;
  if (appData.empty() || !Absolute(appData)) return WindowsLayout{true, data, std::string()};
  return WindowsLayout{true, data, WithBackslash(appData) + "Tarvelle\\"};
}

}  // namespace tv
