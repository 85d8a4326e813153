#pragma once
// Hack mode's command line: the switches with which screen-saver daemons (xscreensaver, MATE's and
// Xfce's savers, xsecurelock, xss-lock) run the show inside a window they own, and the overrides of
// settings keys that xscreensaver's settings page (data/xscreensaver/tarvelle.xml) can pass.
//
//   --root                 draw into $XSCREENSAVER_WINDOW (hex 0x... or decimal), else the root window
//   --window-id ID         draw into window ID (hex 0x... or decimal); wins over --root
//   --rate N               RandSpeed: one launch chance in N per tick, N >= 1
//   --color N              RandColor: 0 random, 1 red, 2 green, 3 blue, 4 yellow, 5 purple,
//                          6 light blue, 7 white, 8 black, 9 rainbow
//   --random               random launches (RandFlag on, FileFlag off)
//   --list FILE            play the fireworks list FILE (FileFlag on, RandFlag off, FileName FILE)
//   --no-launches          neither random launches nor a list (the banner may still run)
//   --banner, --no-banner  TextFlag on or off
//   --text TEXT            TextName, the banner text
//   --sound                play the launch sounds (off in hack mode unless given)
//   --scale N              Scale: each canvas pixel drawn N x N (1..4); 0 by the window's height
//
// Every switch also takes one dash (-root, -window-id, -rate ...), and a value may follow as its
// own argument or after "=" (--rate=5). Of --random, --list and --no-launches the last one wins.
// What is not given comes from the user's settings file, exactly as for the show run.
#include "Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

enum class HackLaunches { AsSettings, Random, List, None };

struct HackOptions {
  bool root = false;
  std::optional<uint64_t> windowId;  // --window-id

  std::optional<int32_t> rate;   // RandSpeed
  std::optional<int32_t> color;  // RandColor
  HackLaunches launches = HackLaunches::AsSettings;
  std::string listFile;  // with HackLaunches::List; as given (the locale's encoding, UTF-8)
  std::optional<bool> banner;      // TextFlag
  std::optional<std::string> text;  // TextName, as given (UTF-8)
  bool sound = false;

  std::optional<int32_t> scale;  // Scale of section Display: 0 automatic, 1..4
};

struct HackParse {
  HackOptions options;
  std::string error;  // empty when the command line is good
  bool ok() const { return error.empty(); }
};

// True when the command line asks for hack mode: one of --root, -root, --window-id, -window-id
// is among the arguments, and the first argument is none that the screen-saver switches ("/s",
// "/c", "/p", "/a" and their "-" forms, or no argument) give a meaning to. `args` without argv[0].
bool IsHackCommandLine(const std::vector<std::string>& args);

// Parses the whole command line of hack mode (`args` without argv[0]).
HackParse ParseHackOptions(const std::vector<std::string>& args);

// A window id as the daemons write it: "0x" (or "0X") and hex digits, or decimal digits; no sign,
// nothing around it. Empty when it is not one, or 0.
std::optional<uint64_t> ParseWindowId(const std::string& text);

// The window to draw into: --window-id, else with --root the value of XSCREENSAVER_WINDOW
// (`xscreensaverWindow`, null when unset). nullopt means the root window. An unusable variable
// sets `error`.
std::optional<uint64_t> HackTargetWindow(const HackOptions& options, const char* xscreensaverWindow,
                                         std::string& error);

// Writes the overrides into the settings taken from the file. Mouse play is off in hack mode.
void ApplyHackOptions(const HackOptions& options, ShowSettings& settings);

// The usage text of hack mode (for the error output and the manual page).
std::string HackUsage();

}  // namespace tv
