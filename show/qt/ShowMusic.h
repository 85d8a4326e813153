#pragma once
// The music of the list a show plays (the list's sidecar), started on the default audio output
// in a loop, and the show sessions' list clocks set to follow it. Music that is missing or does
// not decode, no audio output, or MusicFlag off: no music, and the list plays by the frame
// timer as ever.
#include "QtMusicPlayer.h"
#include "ShowSession.h"

#include <cstdint>
#include <memory>

namespace tv {

struct ShowMusic {
  std::unique_ptr<QtMusicPlayer> player;
  int32_t offsetMs = 0;
  // The session's list ticks follow the music from now on (a clock of its own per session).
  void follow(ShowSession& session) const;
};

// null player when no music plays.
ShowMusic StartShowMusic(const ShowSettings& settings);

}  // namespace tv
