#pragma once
// The launch sounds through PlaySoundW with the rules of sndPlaySound: asynchronous, the no-stop
// variant skipped while a sound plays (SND_NOSTOP), a missing or unplayable file giving the
// system's default sound, and no file stopping every sound. PlaySound cannot be asked whether it
// still plays; the port remembers until when the last sound it started runs (the length its
// wave header gives).
#include "SoundPort.h"

#include <cstdint>
#include <string>

namespace tv::win32 {

class WinSoundPort : public SoundPort {
 public:
  void play(const std::string& sjisPath, bool noStop) override;
  bool isPlaying() const override;
  void stopAll() override;

 private:
  uint64_t playingUntilMs_ = 0;  // GetTickCount64 time
};

// Milliseconds of sound a RIFF/WAVE file's header announces (data bytes over byte rate); 0 when
// the file cannot be read or is no wave.
uint32_t WaveLengthMs(const std::wstring& path);

}  // namespace tv::win32
