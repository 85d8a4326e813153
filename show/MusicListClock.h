#pragma once
// The list's tick clock of a show that plays its list to music: the music plays in a loop, and
// the list's ticks follow the music's position instead of the frame timer, so that they never
// drift from it. List tick n (1-based) of a pass is due once the music has reached
// offsetMs + (n - 1) x 50 ms; each pass of the music is a pass of the list.
#include <cstdint>
#include <functional>

namespace tv {

struct ListSteps {
  int ticks = 1;         // list ticks to run in this frame (0: the music has not moved on a tick)
  bool newPass = false;  // the music started over: the list starts again from its first row
  bool toMusic = false;  // the steps follow the music (false: the frame timer's one step a tick)
};

class MusicListClock {
 public:
  static constexpr int kTickMs = 50;
  // Ticks run in one frame at most when the show is behind the music (after a stall); the rest
  // follow in the next frames.
  static constexpr int kMaxCatchUp = 8;

  // offsetMs: music time of the list's tick 0; lengthMs: the track's length (> 0).
  MusicListClock(int32_t offsetMs, int64_t lengthMs) : offsetMs_(offsetMs), lengthMs_(lengthMs) {}

  // The music's position now, ms into the track (0..length; it falls back to 0 when the track
  // starts over). What the list runs in this frame.
  ListSteps update(int64_t positionMs);

  // List ticks the music's position has made due in this pass.
  int64_t dueAt(int64_t positionMs) const;
  int64_t ticksRun() const { return done_; }

 private:
  int32_t offsetMs_;
  int64_t lengthMs_;
  int64_t last_ = -1;
  int64_t done_ = 0;
};

class ShowSession;

// Sets the session's list clock to a MusicListClock of its own over `positionMs` (the music's
// position as heard, or -1 while none plays: the frame timer's one list tick a tick then).
void FollowMusic(ShowSession& session, int32_t offsetMs, int64_t lengthMs, std::function<int64_t()> positionMs);

}  // namespace tv
