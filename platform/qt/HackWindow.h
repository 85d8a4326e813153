#pragma once
// A window that someone else owns (a screen-saver daemon's window, or the root window) and that
// hack mode draws into directly: no window of our own, no input selected, no grab. It reports the
// window's size changes, the parts that need drawing again and its destruction.
#include <QImage>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct HackWindowEvent {
  enum class Kind { Resized, Exposed, Gone };
  Kind kind;
  QSize size;  // Resized: the new size
  QRect rect;  // Exposed: the part to draw again
};

class HackWindow {
 public:
  virtual ~HackWindow() = default;
  // The window's size in pixels, as last known.
  virtual QSize size() const = 0;
  // A descriptor that becomes readable when events may be waiting; -1 when there is none.
  virtual int eventDescriptor() const = 0;
  // Reads what has arrived, without waiting.
  virtual std::vector<HackWindowEvent> takeEvents() = 0;
  // Whether the window has gone (destroyed, or its display lost), looked up without waiting and
  // without losing an event: what is read meanwhile comes with the next takeEvents().
  virtual bool goneMeanwhile() { return false; }
  // Copies the parts `region` of `image` (RGB32) onto the window, image pixel (x, y) to window
  // pixel `at` + (x, y).
  virtual void draw(const QImage& image, const QRegion& region, QPoint at = {}) = 0;
  // True once pixels travel through memory shared with the display server.
  virtual bool sharesMemory() const { return false; }
  // An RGB32 image of `size` (the window's) over the memory the server reads, for the caller to
  // draw in: draw() of it then sends the region without copying a pixel. Null where there is none
  // (no shared memory, a window whose pixels are laid out otherwise); a new one is made when the
  // last one is still held elsewhere.
  virtual QImage sharedImage(QSize /*size*/) { return {}; }
  // Waits until the server has read what draw() sent from the shared image, before drawing in it.
  virtual void beginDrawing() {}
  // Enlarging on the server's side, for a display scale (x11::ServerEnlarging): an RGB32 image of
  // `size` (the canvas's) over memory that the server reads as a picture, for the caller to draw
  // the canvas in; drawEnlarged() then shows its parts enlarged. Null where the server does not
  // offer it: the caller enlarges on its side then. The last image handed out is the one shown;
  // one still held elsewhere is not reused. Drawing in it waits for beginDrawing() as above.
  virtual QImage enlargingSource(QSize /*size*/) { return {}; }
  // Shows `region` of the last enlargingSource() image enlarged `scale` times (region in pixels
  // of the enlarged picture; each image pixel an exact scale x scale block, black beyond the
  // image), with the enlarged picture's origin at window pixel `at`. False when the server
  // refused after all (nothing was drawn, and enlargingSource() offers nothing from now on).
  virtual bool drawEnlarged(const QRegion& /*region*/, int /*scale*/, QPoint /*at*/) { return false; }
};

// How the pixels travel: Best shares memory with the server where it can (MIT-SHM on a local
// display), else sends them in requests, and has the server enlarge a display scale where it
// offers that; Requests always sends them; OurEnlarging shares memory but never has the server
// enlarge (both for tests of those paths).
enum class HackDrawing { Best, Requests, OurEnlarging };

// Opens the window `id` on the display of $DISPLAY, or the root window when `id` is empty.
// Null with `error` set when there is no display or no such window.
std::unique_ptr<HackWindow> OpenHackWindow(std::optional<uint64_t> id, std::string& error,
                                           HackDrawing drawing = HackDrawing::Best);

}  // namespace tv
