#pragma once
// When nobody can see the show, so that it draws nothing and its frame timer sleeps: the rule,
// plain C++, over the facts that a SightWatch gathers from the display.
#include <cstdint>
#include <vector>

namespace tv {

struct SightFacts {
  // One entry per watched window: unmapped, or fully covered by other windows.
  std::vector<bool> windowHidden;
  bool serverSaverShows = false;  // the display server's own screen saver blanks the screen
  bool monitorAsleep = false;     // DPMS has put the monitor in standby, suspend or off
};

// True unless the screen is blanked, or every watched window is hidden (no window watched: seen).
bool CanBeSeen(const SightFacts& facts);

// The X screen-saver extension's state and kind of saver: the server's own saver (blanking or its
// pattern) hides everything when it is on or cycling; a saver of another program (kind External)
// does not count here, as that program's window is watched as any other window.
enum class ServerSaverState : uint8_t { Off = 0, On = 1, Cycle = 2, Disabled = 3 };
enum class ServerSaverKind : uint8_t { Blanked = 0, Internal = 1, External = 2 };
bool ServerSaverShows(ServerSaverState state, ServerSaverKind kind);

// A window at (x, y) of `width` x `height` with `border` (pixels, in its parent's coordinates)
// covers the whole of a parent of `parentWidth` x `parentHeight`.
bool CoversWhole(int x, int y, int width, int height, int border, int parentWidth, int parentHeight);

}  // namespace tv
