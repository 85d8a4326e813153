#pragma once
// Wave playback over Qt Multimedia. One effect per file, loaded on first use.
#include "SoundPort.h"

#include <map>
#include <memory>
#include <string>

class QSoundEffect;

namespace tv {

class QtSoundPort : public SoundPort {
 public:
  QtSoundPort();
  ~QtSoundPort() override;
  void play(const std::string& sjisPath, bool noStop) override;
  bool isPlaying() const override;
  void stopAll() override;

 private:
  std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;
};

}  // namespace tv
