#include "ListMusic.h"

#include "MusicAnalysis.h"
#include "SjisText.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace tv::music {

std::string MusicMissingText() { return Sjis("音楽ファイルが見つかりません（音楽なしで再生します。）"); }
std::string MusicUnreadableText() { return Sjis("音楽ファイルを読み込めません（音楽なしで再生します。）"); }
std::string MusicLinkDamagedText() { return Sjis("音楽の設定が読めません（音楽なしで再生します。）"); }

MusicOverview OverviewOf(const DecodedMusic& music) {
  MusicOverview o;
  if (!music.ok() || music.sampleRate <= 0) return o;
  o.onsetsMs = DetectOnsets(music.samples, music.sampleRate);
  const BeatTrack beats = TrackBeats(music.samples, music.sampleRate, o.onsetsMs);
  o.beatsMs = beats.beatsMs;
  o.bpm = beats.bpm;
  o.lengthMs = static_cast<int64_t>(music.samples.size()) * 1000 / music.sampleRate;
  const size_t step = static_cast<size_t>(music.sampleRate) * MusicOverview::kPeakStepMs / 1000;
  for (size_t at = 0; step > 0 && at < music.samples.size(); at += step) {
    float peak = 0;
    for (size_t i = at; i < std::min(music.samples.size(), at + step); ++i) peak = std::max(peak, std::abs(music.samples[i]));
    o.peaks.push_back(std::min(peak, 1.0f));
  }
  return o;
}

std::vector<double> MusicOverview::snapTargets() const {
  std::vector<double> all = beatsMs;
  all.insert(all.end(), onsetsMs.begin(), onsetsMs.end());
  std::sort(all.begin(), all.end());
  return all;
}

ListMusic LoadLinkedMusic(const MusicLink& link, int sampleRate) {
  ListMusic music;
  music.link = link;
  std::error_code ec;
  if (!std::filesystem::exists(link.file, ec)) {
    music.decoded.error = "no such file";
    music.problem = MusicMissingText();
    return music;
  }
  music.decoded = DecodeMusicFile(link.file, sampleRate);
  if (!music.decoded.ok()) music.problem = MusicUnreadableText();
  return music;
}

ListMusic LoadListMusic(const std::string& sjisListPath, int sampleRate) {
  const MusicLinkRead read = ReadMusicLink(sjisListPath);
  if (read.link) return LoadLinkedMusic(*read.link, sampleRate);
  ListMusic music;
  if (read.damaged) music.problem = MusicLinkDamagedText();
  return music;
}

}  // namespace tv::music
