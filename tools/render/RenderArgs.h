#pragma once
// Command line of the headless renderer:
//   tarvelle-render --size WxH --ticks N --out FILE.png [--seed S] [--diagnostic] [--burst T,C,X,Y]...
//                   [--ini FILE] [--list FILE.fwl] [--scale N]
//   tarvelle-render --size WxH (--ticks N | --until-end | --until-list-end) --video FILE.mp4|.webm|.gif [--no-sound]
//                   [--music FILE [--music-offset MS]] ...
// Parsing is kept apart from rendering so that new inputs (a settings file, a list to play) are
// one more field here and one more branch in the render loop.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::render {

// One launch in tick 1: type code 0..9, colour code (any; outside 1..9 draws white), origin px.
struct BurstSpec {
  int32_t type = 0;
  int32_t color = 0;
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const BurstSpec&, const BurstSpec&) = default;
};

struct RenderOptions {
  int width = 0, height = 0;  // canvas pixels, 1..kMaxSide
  int ticks = 0;              // ticks (1/20 s) to run, 0..kMaxTicks
  std::string out;            // PNG path (local 8-bit encoding of the command line)
  uint32_t seed = 1;          // random source seed (rainbow colours)
  bool diagnostic = false;    // DiagnosticMode: nothing erased, slot count written
  std::vector<BurstSpec> bursts;
  // The show window's settings file, read as the show reads it (random launches, banner, list...).
  // Without it nothing goes up by itself: no random launches, no banner.
  std::string ini;
  // A fireworks list played as the show plays it, on top of the settings: list playback on,
  // random launches off, this file as FileName.
  std::string list;
  // Display scale: the show runs on a (width / scale) x (height / scale) canvas, each of whose
  // pixels becomes a scale x scale block of the frame; width and height are multiples of it.
  // --burst positions are canvas pixels.
  int scale = 1;
  // A video of the frames --out would write after 1, 2, ... ticks, instead of one PNG.
  std::string video;
  // --until-end (video): instead of --ticks, one pass of the list, or with music on to the
  // music's end when that comes later; --until-list-end: the pass alone, however long the music.
  bool untilEnd = false;
  bool untilListEnd = false;
  bool noSound = false;   // --no-sound (video): no audio track
  // --music (video): a music file under the launch sounds, its time musicOffsetMs at the video's
  // start; without it a --list with music of its own brings that.
  std::string music;
  int32_t musicOffsetMs = 0;
  bool haveMusicOffset = false;
};

inline constexpr int kMaxSide = 16384;
inline constexpr int kMaxTicks = 1'000'000;
inline constexpr int kMaxScale = 16;

struct ParseResult {
  std::optional<RenderOptions> options;
  std::string error;  // set when options is empty and no help was asked for
  bool help = false;  // --help or -h: the usage is wanted, nothing is rendered
};

// args excludes the program name.
ParseResult ParseRenderArgs(const std::vector<std::string>& args);

std::string UsageLine();
// The whole usage for --help: every option, where the show's settings come from, the videos.
std::string Usage();

}  // namespace tv::render
