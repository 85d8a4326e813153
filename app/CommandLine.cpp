#include "CommandLine.h"

#include "HackOptions.h"

#include <charconv>

#ifndef TARVELLE_VERSION
#define TARVELLE_VERSION "unknown"
#endif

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

InfoRequest InfoRequestOf(const std::string& firstArg) {
  if (firstArg == "--help" || firstArg == "-h") return InfoRequest::Usage;
  if (firstArg == "--version") return InfoRequest::Version;
  return InfoRequest::None;
}

std::string ProgramUsage() {
  return "Usage: tarvelle [SWITCH]\n"
         "Tarvelle, a fireworks screen saver you can play with.\n"
         "\n"
         "Screen-saver switches (letters in either case, \"-\" in place of \"/\"):\n"
         "  /s          the show, full screen; a key or the right mouse button ends it\n"
         "  /c[:N]      the configuration dialog (also with no switch at all)\n"
         "  /p [N]      the preview of the display settings: ends at once\n"
         "  /a [N]      change the screen-saver password (Windows 9x only; ends at once elsewhere)\n"
         "Any other switch ends the program at once.\n"
         "\n" +
         HackUsage() +
         "\n"
         "Other commands:\n"
         "  --install-xscreensaver  add Tarvelle to the programs: list of ~/.xscreensaver (a missing\n"
         "                          file is made from xscreensaver's own default list)\n"
         "  -h, --help              this text\n"
         "  --version               the version\n"
         "\n"
         "Settings: Tarvelle.ini beside the program, or ~/.config/tarvelle/Tarvelle.ini for an\n"
         "installed copy. The tools tarvelle-render (a show drawn into a picture or a video) and\n"
         "tarvelle-list (checks and converts fireworks lists) print their usage with --help.\n"
         "More in the manual pages tarvelle(6), tarvelle-render(1) and tarvelle-list(1).\n";
}

std::string ProgramVersion() { return std::string("tarvelle ") + TARVELLE_VERSION + "\n"; }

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
