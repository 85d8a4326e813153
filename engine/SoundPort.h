#pragma once
// Asynchronous playback of wave files (paths are Shift-JIS bytes).
#include <string>

namespace tv {

class SoundPort {
 public:
  virtual ~SoundPort() = default;
  // Starts the file and returns at once. noStop: skip when another sound still plays;
  // otherwise any playing sound is cut off. A missing or unplayable file gives the default beep.
  virtual void play(const std::string& sjisPath, bool noStop) = 0;
  virtual bool isPlaying() const = 0;
  virtual void stopAll() = 0;
};

}  // namespace tv
