#include "MusicTool.h"

#include "MusicAnalysis.h"
#include "MusicDecoder.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace tv {

int RunMusicTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || (args[0] != "onsets" && args[0] != "beats" && args[0] != "tempo")) return -1;
  if (args.size() != 2) {
    err << "usage: tarvelle-list " << args[0] << " MUSIC-FILE\n";
    return 2;
  }
  // Command-line names are the file system's own bytes.
  const std::filesystem::path file(std::u8string(args[1].begin(), args[1].end()));
  const music::DecodedMusic decoded = music::DecodeMusicFile(file, music::kAnalysisRate);
  if (!decoded.ok()) {
    err << "tarvelle-list: " << args[1] << ": " << decoded.error << "\n";
    return 1;
  }
  const std::vector<double> onsets = music::DetectOnsets(decoded.samples, decoded.sampleRate);
  auto printTimes = [&out](const std::vector<double>& times) {
    for (double t : times) out << std::llround(t) << "\n";
  };
  if (args[0] == "onsets") {
    printTimes(onsets);
    return 0;
  }
  const music::BeatTrack beats = music::TrackBeats(decoded.samples, decoded.sampleRate, onsets);
  char bpm[32];
  if (args[0] == "tempo") {
    for (const music::TempoChange& c : beats.tempoMap) {
      std::snprintf(bpm, sizeof bpm, "%.2f", c.bpm);
      out << std::llround(c.ms) << " " << bpm << "\n";
    }
    return 0;
  }
  std::snprintf(bpm, sizeof bpm, "%.2f", beats.bpm);
  out << "BPM " << bpm << "\n";
  printTimes(beats.beatsMs);
  return 0;
}

}  // namespace tv
