#pragma once
// A list's music as the show, the editor and the export take it: the sidecar read, the file
// decoded, and when the list names music that cannot be played, the one message that says so
// (the show then goes on without music; the list itself is never refused for it).
#include "MusicDecoder.h"
#include "MusicLink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::music {

struct ListMusic {
  std::optional<MusicLink> link;  // what the list names (kept even when it cannot be played)
  DecodedMusic decoded;           // samples when playable
  std::string problem;            // Shift-JIS message for the status bar; empty when fine or no music
  bool playable() const { return link && decoded.ok() && !decoded.samples.empty(); }
};

// The list at sjisListPath and its sidecar, decoded at sampleRate.
ListMusic LoadListMusic(const std::string& sjisListPath, int sampleRate);
// A link already in hand (the editor's), decoded at sampleRate.
ListMusic LoadLinkedMusic(const MusicLink& link, int sampleRate);

// What the editor shows of a track and snaps to: its onsets, tempo and beats (MusicAnalysis) and
// its loudness envelope, one peak (0..1) per envelope step, all in ms of the music.
struct MusicOverview {
  std::vector<double> onsetsMs, beatsMs;
  double bpm = 0;
  std::vector<float> peaks;
  static constexpr int kPeakStepMs = 10;
  int64_t lengthMs = 0;
  // Beats and onsets together, ascending: what "snap to beat" moves rows onto.
  std::vector<double> snapTargets() const;
};
MusicOverview OverviewOf(const DecodedMusic& music);

// The messages, Shift-JIS.
std::string MusicMissingText();     // the file is not there
std::string MusicUnreadableText();  // it is there but does not decode
std::string MusicLinkDamagedText(); // the sidecar cannot be read

}  // namespace tv::music
