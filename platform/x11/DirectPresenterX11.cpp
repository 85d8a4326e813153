// Direct presenting on X11: the toolkit's own xcb connection (so our requests stay in order with
// its own painting of the window), the canvas image (at a display scale, the enlarged canvas)
// placed in a MIT-SHM segment, one ShmPutImage per rectangle of the changed region (at a display
// scale where the server enlarges, one RENDER Composite) and a GetInputFocus behind them whose
// reply says that the server has read them all.
#include "DirectPresenter.h"

#include "CanvasBlit.h"
#include "PresentedRects.h"
#include "RasterCanvas.h"
#include "X11Shared.h"

#include <QGuiApplication>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <cstdlib>

namespace tv {
namespace {

// The request's coordinates are 16-bit.
constexpr int kLargestSide = 32767;

class XcbDirectPresenter : public DirectPresenter {
 public:
  XcbDirectPresenter(xcb_connection_t* c, xcb_window_t w, uint8_t depth, std::unique_ptr<x11::ServerEnlarging> enlarging)
      : c_(c), w_(w), depth_(depth), serverEnlarging_(std::move(enlarging)) {
    gc_ = xcb_generate_id(c_);
    const uint32_t noExposures = 0;
    xcb_create_gc(c_, gc_, w_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  }

  ~XcbDirectPresenter() override {
    if (xcb_connection_has_error(c_)) return;
    beginDrawing();
    serverEnlarging_.reset();  // its pixmap over the canvas's memory goes first
    if (memory_) memory_->detach();
    if (frameMemory_) frameMemory_->detach();
    xcb_free_gc(c_, gc_);
    xcb_flush(c_);
  }

  void beginDrawing() override { fence_.wait(c_); }
  bool serverEnlarges() const override { return serverEnlarging_ != nullptr; }

  bool present(RasterCanvas& canvas, const QRegion& region, int scale) override {
    if (failed_ || xcb_connection_has_error(c_) || scale < 1) return false;
    const bool shown = scale == 1          ? presentCanvas(canvas, region)
                       : serverEnlarging_ ? presentEnlargedByServer(canvas, scale)
                                          : presentEnlarged(canvas, scale);
    if (!shown) {
      failed_ = true;
      return false;
    }
    fence_.send(c_);
    xcb_flush(c_);
    return true;
  }

 private:
  bool presentCanvas(RasterCanvas& canvas, const QRegion& region) {
    const QImage& image = canvas.image();
    if (!memory_ || image.constBits() != memory_->data()) {
      beginDrawing();
      if (!share(canvas)) return false;
    }
    sentScale_ = 0;  // a later scale sends its whole picture
    const QRect bounds = image.rect();
    for (const QRect& r : PresentedRects(region, bounds)) {
      x11::PutShared(c_, w_, gc_, depth_, *memory_, bounds.size(), r);
    }
    return true;
  }

  // The frame in shared memory always holds the whole canvas enlarged: the runs of the canvas that
  // changed are enlarged into it, and the rectangles sent are chosen as at scale 1 from the
  // enlarged tiles of those runs (most tiles a tick marks are drawn over unchanged); a gap joined
  // into a rectangle carries the right pixels too.
  bool presentEnlarged(RasterCanvas& canvas, int scale) {
    const QImage& image = canvas.image();
    const QSize size = image.size() * scale;
    beginDrawing();  // the server has read the last frame's rectangles
    const std::vector<PixelRun> runs = canvas.takeChangedRuns();
    QRegion changed;
    if (frame_.size() != size || frameScale_ != scale) {
      if (!shareFrame(size)) return false;
      frameScale_ = scale;
      enlarger_.enlargeAll(frame_, image, scale);
      changed = QRegion(image.rect());
    } else {
      changed = enlarger_.enlargeRuns(frame_, image, runs, scale);
    }
    for (const QRect& r : PresentedRects(EnlargedRegion(changed, scale), frame_.rect(), kScaledJoinGap)) {
      x11::PutShared(c_, w_, gc_, depth_, *frameMemory_, size, r);
    }
    return true;
  }

  // The canvas stays in shared memory as at scale 1 and the server enlarges what changed from it:
  // the canvas's changed runs, in one request (the first time, and again after the canvas moved or
  // changed its size or the scale, the whole canvas).
  bool presentEnlargedByServer(RasterCanvas& canvas, int scale) {
    const QImage& image = canvas.image();
    const std::vector<PixelRun> runs = canvas.takeChangedRuns();
    QRegion changed;
    const bool moved = !memory_ || image.constBits() != memory_->data();
    if (moved || sentScale_ != scale || sentSize_ != image.size()) {
      beginDrawing();
      if (moved && !share(canvas)) return false;
      sentScale_ = scale;
      sentSize_ = image.size();
      changed = QRegion(image.rect());
    } else {
      changed = RegionOfRuns(runs, image.size());
    }
    // The runs are cut to the canvas already: their enlarged region lies inside the picture.
    if (serverEnlarging_->show(*memory_, image.size(), scale, EnlargedRegion(changed, scale))) {
      return true;
    }
    serverEnlarging_.reset();  // refused after all: enlarged on our side from now on, whole at first
    return presentEnlarged(canvas, scale);
  }

  static bool FitsRequests(QSize size) {
    return !size.isEmpty() && size.width() <= kLargestSide && size.height() <= kLargestSide;
  }

  // Puts the canvas image into shared memory: the block in use when no image holds it any more
  // and the size is the same, else a new one (an image copied from the canvas keeps its pixels).
  bool share(RasterCanvas& canvas) {
    const QSize size = canvas.image().size();
    if (!FitsRequests(size)) return false;
    const qsizetype rowBytes = qsizetype{size.width()} * 4;
    const size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(size.height());
    if (!memory_ || memory_.use_count() > 1 || memory_->size() != bytes) {
      if (serverEnlarging_) serverEnlarging_->release();  // its pixmap lies over the old block
      if (memory_) memory_->detach();
      memory_ = x11::SharedMemory::attach(c_, bytes, serverEnlarging_ != nullptr);
      if (!memory_) return false;
    }
    return canvas.moveImageInto(x11::ImageOver(memory_, size, rowBytes));
  }

  // A new shared block for the enlarged frame of `size`; the old one goes.
  bool shareFrame(QSize size) {
    frame_ = QImage();
    if (frameMemory_) frameMemory_->detach();
    frameMemory_.reset();
    if (!FitsRequests(size)) return false;
    const qsizetype rowBytes = qsizetype{size.width()} * 4;
    frameMemory_ = x11::SharedMemory::attach(c_, static_cast<size_t>(rowBytes) * static_cast<size_t>(size.height()));
    if (!frameMemory_) return false;
    frame_ = x11::ImageOver(frameMemory_, size, rowBytes);
    return true;
  }

  xcb_connection_t* c_;
  xcb_window_t w_;
  uint8_t depth_;
  xcb_gcontext_t gc_ = 0;
  std::shared_ptr<x11::SharedMemory> memory_;  // also held by the canvas image placed in it
  std::shared_ptr<x11::SharedMemory> frameMemory_;  // of frame_
  QImage frame_;  // the canvas enlarged frameScale_ times, held by nobody else
  int frameScale_ = 0;
  std::unique_ptr<x11::ServerEnlarging> serverEnlarging_;  // null: enlarged on our side
  int sentScale_ = 0;  // what the server last enlarged: the scale, the canvas's size
  QSize sentSize_;
  CanvasEnlarger enlarger_;  // keeps frame_ up to date
  x11::ServerFence fence_;  // behind the last ShmPutImages
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<DirectPresenter> OpenDirectPresenter(QWidget& window, ScaledPresenting how) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || xcb_connection_has_error(c)) return nullptr;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (!ext || !ext->present) return nullptr;
  const auto w = static_cast<xcb_window_t>(window.winId());
  xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  xcb_get_window_attributes_reply_t* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  std::unique_ptr<DirectPresenter> out;
  // The canvas's bytes are the window's pixels as they stand: 24-bit TrueColor, 32 bits a pixel,
  // our byte order.
  if (geo && attrs && geo->depth == 24 &&
      x11::PixelFormOf(xcb_get_setup(c), attrs->visual, geo->depth) == x11::PixelForm::Rgb32) {
    std::unique_ptr<x11::ServerEnlarging> enlarging;
    if (how == ScaledPresenting::Best) enlarging = x11::ServerEnlarging::open(c, w, attrs->visual, geo->depth);
    out = std::make_unique<XcbDirectPresenter>(c, w, geo->depth, std::move(enlarging));
  }
  std::free(geo);
  std::free(attrs);
  return out;
}

}  // namespace tv
