#include "RenderArgs.h"

#include "MusicLink.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace tv::render {
namespace {

// Whole decimal number, optional leading '-', nothing else around it.
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  return ParseNumber(s.substr(0, x), w) && ParseNumber(s.substr(x + 1), h) && w >= 1 && h >= 1 &&
         w <= kMaxSide && h <= kMaxSide;
}

bool ParseBurst(const std::string& s, BurstSpec& b) {
  int32_t v[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = s.find(',', start);
    if ((i < 3) != (comma != std::string::npos)) return false;
    const std::string field = s.substr(start, i < 3 ? comma - start : std::string::npos);
    if (!ParseNumber(field, v[i])) return false;
    start = comma + 1;
  }
  if (v[0] < 0 || v[0] > 9) return false;
  b = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

std::string UsageLine() {
  return "usage: tarvelle-render --size WxH --ticks N --out FILE.png [--seed S] [--diagnostic] "
         "[--burst T,C,X,Y]... [--ini FILE] [--list FILE.fwl] [--scale N]\n"
         "       tarvelle-render --size WxH (--ticks N | --until-end | --until-list-end) --video FILE.mp4|.webm|.gif [--no-sound] "
         "[--music FILE [--music-offset MS]] ...";
}

std::string Usage() {
  return UsageLine() +
         "\n\n"
         "Draws the show of the screen saver without a window: after N ticks (1/20 s) into a PNG,\n"
         "or every tick into a video at 20 frames a second.\n"
         "\n"
         "  --size WxH        the picture in pixels (1.." + std::to_string(kMaxSide) + " each)\n"
         "  --ticks N         ticks to run\n"
         "  --out FILE.png    the picture after the last tick\n"
         "  --video FILE      a video instead: .mp4 (H.264 and AAC, written for streaming with its\n"
         "                    index first), .webm (VP9 and Opus) or .gif (looping, no sound)\n"
         "  --until-end       (video) instead of --ticks: one pass of the played list, or with\n"
         "                    music to the music's end when that is later\n"
         "  --until-list-end  (video) one pass of the played list, however long its music\n"
         "  --no-sound        (video) no audio track\n"
         "  --burst T,C,X,Y   a burst of type T (0..9) and colour C at X,Y in the first tick;\n"
         "                    may be given again. With --burst and no --ini only these go up.\n"
         "  --ini FILE        the settings file to play the show by\n"
         "  --list FILE.fwl   play this fireworks list (random launches off)\n"
         "  --seed S          the random source's seed (the same seed draws the same show)\n"
         "  --scale N         run the show on a (W/N) x (H/N) canvas drawn N times enlarged\n"
         "  --diagnostic      nothing erased; the slot count written at the top\n"
         "  -h, --help        this text\n"
         "\n"
         "Without --burst and --ini the show plays as \"tarvelle /s\" would by your own settings:\n"
         "Tarvelle.ini beside the program, or ~/.config/tarvelle/Tarvelle.ini for an installed copy.\n"
         "With no settings at all that is random launches with their sounds. A settings file\n"
         "without a [Sound] section takes the default sounds of the program's data folder.\n";
}

ParseResult ParseRenderArgs(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return {std::nullopt, {}, true};
  }
  RenderOptions o;
  bool haveSize = false, haveTicks = false, haveOut = false;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--diagnostic" || a == "--until-end" || a == "--until-list-end" || a == "--no-sound") {
      (a == "--diagnostic"  ? o.diagnostic
       : a == "--until-end" ? o.untilEnd
       : a == "--no-sound"  ? o.noSound
                            : o.untilListEnd) = true;
      continue;
    }
    if (a != "--size" && a != "--ticks" && a != "--out" && a != "--seed" && a != "--burst" && a != "--ini" &&
        a != "--list" && a != "--scale" && a != "--video" && a != "--music" && a != "--music-offset") {
      return fail("unknown argument \"" + a + "\"");
    }
    if (i + 1 >= args.size()) return fail(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--size") {
      if (!ParseSize(v, o.width, o.height)) return fail("bad --size \"" + v + "\" (WxH, 1.." + std::to_string(kMaxSide) + ")");
      haveSize = true;
    } else if (a == "--ticks") {
      if (!ParseNumber(v, o.ticks) || o.ticks < 0 || o.ticks > kMaxTicks) return fail("bad --ticks \"" + v + "\"");
      haveTicks = true;
    } else if (a == "--out") {
      if (v.empty()) return fail("empty --out");
      o.out = v;
      haveOut = true;
    } else if (a == "--video") {
      if (v.empty()) return fail("empty --video");
      o.video = v;
    } else if (a == "--music") {
      if (v.empty()) return fail("empty --music");
      o.music = v;
    } else if (a == "--music-offset") {
      if (!ParseNumber(v, o.musicOffsetMs) || std::abs(o.musicOffsetMs) > kMaxMusicOffsetMs)
        return fail("bad --music-offset \"" + v + "\" (milliseconds, within " + std::to_string(kMaxMusicOffsetMs) + " either way)");
      o.haveMusicOffset = true;
    } else if (a == "--ini" || a == "--list") {
      if (v.empty()) return fail("empty " + a);
      (a == "--ini" ? o.ini : o.list) = v;
    } else if (a == "--scale") {
      if (!ParseNumber(v, o.scale) || o.scale < 1 || o.scale > kMaxScale)
        return fail("bad --scale \"" + v + "\" (1.." + std::to_string(kMaxScale) + ")");
    } else if (a == "--seed") {
      if (!ParseNumber(v, o.seed)) return fail("bad --seed \"" + v + "\"");
    } else {
      BurstSpec b;
      if (!ParseBurst(v, b)) return fail("bad --burst \"" + v + "\" (T,C,X,Y with type 0..9)");
      o.bursts.push_back(b);
    }
  }
  if (!haveSize) return fail("--size is required");
  const bool video = !o.video.empty();
  if (video && haveOut) return fail("--out and --video exclude each other");
  if (!video && (o.untilEnd || o.untilListEnd || o.noSound))
    return fail(std::string(o.untilEnd ? "--until-end" : o.untilListEnd ? "--until-list-end" : "--no-sound") + " needs --video");
  if (!video && !o.music.empty()) return fail("--music needs --video");
  if (o.haveMusicOffset && o.music.empty()) return fail("--music-offset needs --music");
  if (o.untilEnd && o.untilListEnd) return fail("--until-end and --until-list-end exclude each other");
  if ((o.untilEnd || o.untilListEnd) && haveTicks)
    return fail(std::string("--ticks and ") + (o.untilEnd ? "--until-end" : "--until-list-end") + " exclude each other");
  if (!haveTicks && !o.untilEnd && !o.untilListEnd) return fail("--ticks is required");
  if (video && haveTicks && o.ticks < 1) return fail("a video needs --ticks of at least 1");
  if (!haveOut && !video) return fail("--out is required");
  if (o.width % o.scale != 0 || o.height % o.scale != 0)
    return fail("--size " + std::to_string(o.width) + "x" + std::to_string(o.height) + " is not a multiple of --scale " +
                std::to_string(o.scale));
  return {std::move(o), {}};
}

}  // namespace tv::render
