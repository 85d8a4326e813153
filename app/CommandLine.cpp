#include "CommandLine.h"

#include <charconv>

namespace tv {
namespace {

std::string FoldAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

StartAction DispatchCommandLine(const std::string& firstArg) {
  const std::string a = FoldAscii(firstArg);
  const std::string firstTwo = a.substr(0, 2);
  if (a == "/s" || a == "-s") return StartAction::ShowRun;
  if (firstTwo == "/c" || firstTwo == "-c") return StartAction::ConfigDialog;
  if (firstTwo == "/p" || firstTwo == "-p") return StartAction::Nothing;
  if (a.empty()) return StartAction::ConfigDialog;
  if (a == "/a" || a == "-a") return StartAction::PasswordChange;
  return StartAction::Nothing;
}

uintptr_t ParentWindowHandle(const std::string& secondArg) {
  size_t start = 0;
  while (start < secondArg.size() && secondArg[start] == ' ') ++start;
  int64_t value = 0;
  const char* first = secondArg.data() + start;
  const char* last = secondArg.data() + secondArg.size();
  if (first < last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || first == last) return 0;
  return static_cast<uintptr_t>(value);
}

}  // namespace tv

namespace tv {

uintptr_t SwitchWindowHandle(const std::string& firstArg, const std::string& secondArg) {
  const size_t colon = firstArg.find(':');
  if (colon != std::string::npos) return ParentWindowHandle(firstArg.substr(colon + 1));
  return ParentWindowHandle(secondArg);
}

bool IsPreviewSwitch(const std::string& firstArg) {
  const std::string firstTwo = FoldAscii(firstArg.substr(0, 2));
  return firstTwo == "/p" || firstTwo == "-p";
}

}  // namespace tv
