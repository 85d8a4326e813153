#pragma once
// The music commands of tarvelle-list (builds with the music libraries only):
//   onsets FILE   one onset time in milliseconds a line
//   beats FILE    "BPM <tempo>" on the first line (the main tempo), then one beat time in ms a line
//   tempo FILE    the tempo map: "<ms> <BPM>" a line, one line per change, the first at the first beat
// Exit codes: 0 done, 1 the file could not be decoded, 2 usage error.
#include <iosfwd>
#include <string>
#include <vector>

namespace tv {

// nullopt-like -1 when args name no music command (the caller goes on with its own).
int RunMusicTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tv
