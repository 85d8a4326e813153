#pragma once
// The launch sounds of an exported show. The engine's cues are recorded instead of played
// (RecordingSoundPort), then mixed tick by tick into the audio track with the sound port's rules:
// a cue cuts off the sound still playing, or, with noStop ("Next"), is skipped while one plays;
// a file that is missing or no playable wave gives a short default beep (which cuts the playing
// sound but, like the platform's beep, does not count as playing); stopAll silences the track.
// Only one sound plays at a time, as with the platform's call.
#include "SoundPort.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tv::video {

struct SoundCue {
  int tick = 0;         // the tick (1-based) in which the engine played it
  std::string file;     // Shift-JIS path; empty for a stop
  bool noStop = false;  // skipped while another sound plays
  bool stop = false;    // stopAll: every sound silenced
  friend bool operator==(const SoundCue&, const SoundCue&) = default;
};

class RecordingSoundPort : public SoundPort {
 public:
  // The tick that the next cues belong to; set by whoever drives the engine.
  void setTick(int tick) { tick_ = tick; }
  // Answers isPlaying (the mixer that follows the cues knows); without it nothing plays.
  void setPlayingQuery(std::function<bool()> query) { playing_ = std::move(query); }

  void play(const std::string& sjisPath, bool noStop) override { cues_.push_back({tick_, sjisPath, noStop, false}); }
  bool isPlaying() const override { return playing_ && playing_(); }
  void stopAll() override { cues_.push_back({tick_, {}, false, true}); }

  // The cues recorded since the last take, in the order the engine played them.
  std::vector<SoundCue> take() { return std::exchange(cues_, {}); }

 private:
  int tick_ = 0;
  std::vector<SoundCue> cues_;
  std::function<bool()> playing_;
};

class LaunchSoundMix {
 public:
  // Mono samples at sampleRate; the wave files are read once each and kept decoded.
  explicit LaunchSoundMix(int sampleRate);
  ~LaunchSoundMix();

  // Applies a cue at the current position of the track.
  void apply(const SoundCue& cue);
  bool isPlaying() const;
  // The next n samples of the track (-1..1), the position moving on by n.
  void render(float* out, size_t n);

  int sampleRate() const { return sampleRate_; }
  // The default beep: a short tone.
  static std::vector<float> Beep(int sampleRate);

 private:
  const std::vector<float>* load(const std::string& sjisPath);

  int sampleRate_;
  std::map<std::string, std::unique_ptr<std::vector<float>>> waves_;  // null: unplayable
  std::vector<float> beep_;
  const std::vector<float>* current_ = nullptr;
  size_t position_ = 0;
  bool currentIsBeep_ = false;
};

}  // namespace tv::video
