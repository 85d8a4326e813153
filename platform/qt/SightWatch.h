#pragma once
// Watches whether the show can be seen (see Sight.h for the rule): on X11 over a connection of
// its own to $DISPLAY, the watched windows' mapping and visibility, the server's own screen saver
// (MIT-SCREEN-SAVER) and the monitor's power state (DPMS), where the server has those extensions.
// Elsewhere, and where the display cannot be reached, the show is always seen.
//
// It only looks: it never inhibits, resets or changes the system's blanking.
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace tv {

class SightWatch : public QObject {
  Q_OBJECT

 public:
  // Stands for the screen's root window in setWindows(): hidden while one mapped window covers it
  // whole (a locker, for instance), as the root window is never "obscured" by its own children.
  static constexpr uint64_t kRootWindow = 0;

  ~SightWatch() override = default;
  // The windows whose show is drawn (native window ids); they start as seen, and events change
  // that. Replaces the windows watched before.
  virtual void setWindows(const std::vector<uint64_t>& windows) = 0;
  virtual bool seen() const = 0;

 signals:
  // seen() has changed.
  void seenChanged(bool seen);
};

// A watch over $DISPLAY (X11), else one that always answers seen.
std::unique_ptr<SightWatch> OpenSightWatch();
// For windows of the toolkit: a watch over $DISPLAY when the toolkit shows its windows there
// (the xcb platform), else one that always answers seen.
std::unique_ptr<SightWatch> OpenSightWatchForToolkitWindows();
// A watch that always answers seen (no display to ask, or one the toolkit reaches otherwise).
std::unique_ptr<SightWatch> AlwaysSeenWatch();

}  // namespace tv
