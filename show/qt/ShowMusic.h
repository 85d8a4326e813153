#pragma once
// The music of the list a show plays (the list's sidecar), started on the default audio output
// in a loop, and the show sessions' list clocks set to follow it. The track is decoded on a
// thread of its own, never on the GUI thread: the show runs by its frame timer meanwhile, and
// once the music plays its sessions follow it (their ticks go by the music from then on). Music
// that is missing or does not decode, no audio output, or MusicFlag off: no music, and the list
// plays by the frame timer as ever.
#include "QtMusicPlayer.h"
#include "ShowSession.h"

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace tv {

class ShowMusic {
 public:
  ShowMusic() = default;
  ShowMusic(const ShowMusic&) = delete;
  ShowMusic& operator=(const ShowMusic&) = delete;
  // Drops a decode under way: its thread finishes on its own, and its track is thrown away.
  ~ShowMusic();

  // Starts decoding the list's music when the show plays it. Once decoded, on the GUI thread (in
  // `context`'s thread, and only while context lives) the music starts and `ready` runs, which
  // lets the sessions follow it. Returns at once.
  void start(const ShowSettings& settings, QObject* context, std::function<void()> ready);
  // The music ends, or never starts if it is still being decoded.
  void stop();
  bool playing() const { return player_ != nullptr; }
  bool decoding() const;

  // The session's list ticks follow the music from now on (a clock of its own per session);
  // nothing while no music plays.
  void follow(ShowSession& session) const;

 private:
  struct Pending;
  std::shared_ptr<Pending> pending_;
  std::unique_ptr<QtMusicPlayer> player_;
  int32_t offsetMs_ = 0;
};

}  // namespace tv
