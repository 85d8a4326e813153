#include "HackOptions.h"

#include "CommandLine.h"
#include "SjisText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace tv {
namespace {

bool IsTargetSwitch(std::string_view a) {
  return a == "--root" || a == "-root" || a == "--window-id" || a == "-window-id" ||
         a.starts_with("--window-id=") || a.starts_with("-window-id=");
}

std::optional<int32_t> ParseInt(std::string_view text, int32_t lo, int32_t hi) {
  int64_t v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || first == last || v < lo || v > hi) return std::nullopt;
  return static_cast<int32_t>(v);
}

// One switch of the table: its name without dashes, whether it takes a value, and what it does.
// The handler answers an error text, empty when the value is good.
struct HackSwitch {
  const char* name;
  bool takesValue;
  std::string (*apply)(HackOptions& o, const std::string& value);
};

constexpr int32_t kMaxRate = std::numeric_limits<int32_t>::max();

const HackSwitch kSwitches[] = {
    {"root", false, [](HackOptions& o, const std::string&) { o.root = true; return std::string(); }},
    {"window-id", true,
     [](HackOptions& o, const std::string& v) {
       o.windowId = ParseWindowId(v);
       return o.windowId ? std::string() : "not a window id (0x... or decimal): \"" + v + "\"";
     }},
    {"rate", true,
     [](HackOptions& o, const std::string& v) {
       o.rate = ParseInt(v, 1, kMaxRate);
       return o.rate ? std::string() : "the rate must be a whole number from 1 up: \"" + v + "\"";
     }},
    {"color", true,
     [](HackOptions& o, const std::string& v) {
       o.color = ParseInt(v, 0, 9);
       return o.color ? std::string() : "the colour must be a code from 0 to 9: \"" + v + "\"";
     }},
    {"random", false,
     [](HackOptions& o, const std::string&) {
       o.launches = HackLaunches::Random;
       return std::string();
     }},
    {"list", true,
     [](HackOptions& o, const std::string& v) {
       if (v.empty()) return std::string("the list needs a file name");
       o.launches = HackLaunches::List;
       o.listFile = v;
       return std::string();
     }},
    {"no-launches", false,
     [](HackOptions& o, const std::string&) {
       o.launches = HackLaunches::None;
       return std::string();
     }},
    {"banner", false, [](HackOptions& o, const std::string&) { o.banner = true; return std::string(); }},
    {"no-banner", false, [](HackOptions& o, const std::string&) { o.banner = false; return std::string(); }},
    {"text", true, [](HackOptions& o, const std::string& v) { o.text = v; return std::string(); }},
    {"sound", false, [](HackOptions& o, const std::string&) { o.sound = true; return std::string(); }},
    {"scale", true,
     [](HackOptions& o, const std::string& v) {
       o.scale = ParseInt(v, 0, kMaxDisplayScale);
       return o.scale ? std::string() : "the scale must be 0 (automatic) to 4: \"" + v + "\"";
     }},
};

const HackSwitch* FindSwitch(std::string_view name) {
  for (const HackSwitch& s : kSwitches) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

}  // namespace

bool IsHackCommandLine(const std::vector<std::string>& args) {
  if (args.empty() || args.front().empty()) return false;
  if (DispatchCommandLine(args.front()) != StartAction::Nothing) return false;
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return IsTargetSwitch(a); });
}

HackParse ParseHackOptions(const std::vector<std::string>& args) {
  HackParse result;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string_view name = arg;
    if (name.starts_with("--")) {
      name.remove_prefix(2);
    } else if (name.starts_with("-")) {
      name.remove_prefix(1);
    } else {
      result.error = "unexpected argument \"" + arg + "\"";
      return result;
    }
    std::optional<std::string> inlineValue;
    if (const size_t eq = name.find('='); eq != std::string_view::npos) {
      inlineValue = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    const HackSwitch* sw = FindSwitch(name);
    if (!sw || name.empty()) {
      result.error = "unknown option \"" + arg + "\"";
      return result;
    }
    std::string value;
    if (sw->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        result.error = "option \"" + arg + "\" needs a value";
        return result;
      }
    } else if (inlineValue) {
      result.error = "option \"--" + std::string(sw->name) + "\" takes no value";
      return result;
    }
    if (std::string err = sw->apply(result.options, value); !err.empty()) {
      result.error = "--" + std::string(sw->name) + ": " + err;
      return result;
    }
  }
  return result;
}

std::optional<uint64_t> ParseWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    base = 16;
  }
  uint64_t v = 0;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(first, last, v, base);
  if (ec != std::errc() || ptr != last || first == last || v == 0) return std::nullopt;
  return v;
}

std::optional<uint64_t> HackTargetWindow(const HackOptions& options, const char* xscreensaverWindow,
                                         std::string& error) {
  if (options.windowId) return options.windowId;
  if (!xscreensaverWindow) return std::nullopt;
  // Leading and trailing blanks are tolerated: some daemons write the variable with a newline.
  std::string v = xscreensaverWindow;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!v.empty() && blank(v.back())) v.pop_back();
  size_t start = 0;
  while (start < v.size() && blank(v[start])) ++start;
  v.erase(0, start);
  if (v.empty()) return std::nullopt;
  auto id = ParseWindowId(v);
  if (!id) error = "XSCREENSAVER_WINDOW is not a window id (0x... or decimal): \"" + v + "\"";
  return id;
}

void ApplyHackOptions(const HackOptions& options, ShowSettings& settings) {
  settings.MouseFlag = false;
  if (options.rate) settings.RandSpeed = *options.rate;
  if (options.color) settings.RandColor = *options.color;
  switch (options.launches) {
    case HackLaunches::AsSettings:
      break;
    case HackLaunches::Random:
      settings.RandFlag = true;
      settings.FileFlag = false;
      settings.NoneFlag = false;
      break;
    case HackLaunches::List:
      settings.RandFlag = false;
      settings.FileFlag = true;
      settings.NoneFlag = false;
      settings.FileName = Utf8ToSjis(options.listFile);
      break;
    case HackLaunches::None:
      settings.RandFlag = false;
      settings.FileFlag = false;
      settings.NoneFlag = true;
      break;
  }
  if (options.banner) settings.TextFlag = *options.banner;
  if (options.text) settings.TextName = Utf8ToSjis(*options.text);
  if (options.scale) settings.display.Scale = *options.scale;
}

std::string HackUsage() {
  return "Hack mode (for xscreensaver and other screen-saver daemons):\n"
         "  tarvelle --root [OPTIONS]          draw into $XSCREENSAVER_WINDOW, else the root window\n"
         "  tarvelle --window-id ID [OPTIONS]  draw into the window ID (0x... or decimal)\n"
         "Options (without them the settings file decides):\n"
         "  --rate N         one launch chance in N per tick (RandSpeed), N >= 1\n"
         "  --color N        colour of random launches (RandColor): 0 random, 1 red, 2 green,\n"
         "                   3 blue, 4 yellow, 5 purple, 6 light blue, 7 white, 8 black, 9 rainbow\n"
         "  --random         random launches\n"
         "  --list FILE      play the fireworks list FILE instead\n"
         "  --no-launches    no random launches and no list\n"
         "  --banner         show the banner text (TextFlag); --no-banner hides it\n"
         "  --text TEXT      the banner text (TextName)\n"
         "  --sound          play the launch sounds (silent otherwise)\n"
         "  --scale N        display scale (Scale): each canvas pixel drawn N x N, 1 to 4;\n"
         "                   0 chooses it by the window's height\n"
         "The program ends on SIGTERM, SIGINT or SIGHUP, or when its window is destroyed.\n";
}

}  // namespace tv
