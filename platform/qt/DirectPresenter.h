#pragma once
// The show window's short way to the screen, where the display allows it: the canvas image lives
// in memory shared with the X server (MIT-SHM), and each tick's changed region goes to the window
// as one request per rectangle on the toolkit's own connection. Nothing is copied on our side and
// the toolkit's backing store is left out; the server copies the rectangles once, into the window.
// At a display scale the server enlarges the canvas itself where it offers that (RENDER scaling
// from a shared pixmap, x11::ServerEnlarging); else the changed pixels are enlarged straight into
// a shared image of the window's size, and the server copies that. Elsewhere (Wayland, Windows, a remote display, a window that
// is not 24-bit TrueColor) there is none, and the window paints through the toolkit.
#include <QRegion>

#include <memory>

class QWidget;

namespace tv {

class RasterCanvas;

class DirectPresenter {
 public:
  virtual ~DirectPresenter() = default;
  // Waits until the server has read what present() sent, so that drawing on the canvas cannot
  // change a frame on its way. By the next tick it has long been read: this costs no waiting.
  virtual void beginDrawing() = 0;
  // Shows `region` of the canvas on the window, each canvas pixel a block of scale x scale
  // window (device) pixels from the window's origin. At scale 1 the first call moves the canvas
  // image into shared memory (again after the canvas was resized or its image was replaced or
  // copied). Above 1 the presenter keeps the enlarged canvas in shared memory and enlarges only
  // what changed into it: the canvas's changed runs, which it takes
  // (RasterCanvas::takeChangedRuns), or has the server enlarge them; the first call (again after a change of size or scale)
  // enlarges and sends the whole canvas. Whatever the device pixel ratio, a canvas pixel is scale x scale
  // device pixels. False when this cannot be done or the connection broke: the caller paints
  // through the toolkit from then on.
  virtual bool present(RasterCanvas& canvas, const QRegion& region, int scale) = 0;
  // Whether a display scale is enlarged on the server's side.
  virtual bool serverEnlarges() const = 0;
};

// Where a display scale is enlarged: on the server's side where it offers that, else on ours
// (Best); always on ours (OurSide, for tests of that path).
enum class ScaledPresenting { Best, OurSide };

// For the native window of `window` (a shown top-level widget) on the toolkit's X11 connection;
// null where presenting directly is not possible.
std::unique_ptr<DirectPresenter> OpenDirectPresenter(QWidget& window, ScaledPresenting how = ScaledPresenting::Best);

}  // namespace tv
