// Hack mode on X11, over xcb: a connection of its own to $DISPLAY, the given window (or the root
// window) watched for StructureNotify (size, destruction) and Exposure, and the canvas's changed
// parts copied onto it: through a shared-memory image (MIT-SHM) where the server offers one to us,
// else with PutImage in bands that fit the server's request size; at a display scale the server
// enlarges the canvas itself where it offers that. Nothing else is selected: the
// daemon that owns the window owns the keyboard and the pointer too.
#include "HackWindow.h"

#include "PresentedRects.h"
#include "X11Shared.h"

#include <QtEndian>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tv {
namespace {

constexpr uint8_t kBadWindow = 3;
constexpr uint8_t kBadDrawable = 9;

std::string Hex(uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", id);
  return buf;
}

using x11::PixelForm;

class XcbHackWindow : public HackWindow {
 public:
  XcbHackWindow(xcb_connection_t* c, xcb_window_t w, xcb_visualid_t visual, uint8_t depth, PixelForm form, QSize size,
                HackDrawing drawing)
      : c_(c), w_(w), depth_(depth), form_(form), size_(size) {
    gc_ = xcb_generate_id(c_);
    const uint32_t noExposures = 0;
    xcb_create_gc(c_, gc_, w_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // Each PutImage stays well below the largest request (4-byte units) the server takes.
    const uint64_t maxBytes = static_cast<uint64_t>(xcb_get_maximum_request_length(c_)) * 4;
    maxPayload_ = static_cast<size_t>(std::min<uint64_t>(maxBytes > 1024 ? maxBytes - 512 : 1024, 1u << 20));
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_shm_id);
    shmOffered_ = drawing != HackDrawing::Requests && ext && ext->present;
    if (drawing == HackDrawing::Best && shmOffered_ && form_ == PixelForm::Rgb32) enlarging_ = x11::ServerEnlarging::open(c_, w_, visual, depth_);
    xcb_flush(c_);
  }

  ~XcbHackWindow() override {
    releaseShm();
    releaseSource();
    enlarging_.reset();
    if (!xcb_connection_has_error(c_)) xcb_free_gc(c_, gc_);
    xcb_disconnect(c_);
  }

  QSize size() const override { return size_; }
  bool sharesMemory() const override { return shm_ != nullptr; }
  int eventDescriptor() const override { return xcb_get_file_descriptor(c_); }

  QImage sharedImage(QSize size) override {
    if (gone_ || form_ != PixelForm::Rgb32 || size.isEmpty() || size != size_) return {};
    // A block still held by an image handed out before is left to it.
    if (shm_ && shm_.use_count() > 1) releaseShm();
    if (!shmReady(size)) return {};
    return x11::ImageOver(shm_, size, static_cast<qsizetype>(rowBytes(size.width())));
  }

  void beginDrawing() override { fence_.wait(c_); }

  QImage enlargingSource(QSize size) override {
    if (gone_ || !enlarging_ || size.isEmpty()) return {};
    beginDrawing();  // the caller writes in it at once
    const size_t bytes = rowBytes(size.width()) * static_cast<size_t>(size.height());
    if (!source_ || source_.use_count() > 1 || source_->size() != bytes) {
      releaseSource();
      source_ = x11::SharedMemory::attach(c_, bytes, true);
      if (!source_) {
        enlarging_.reset();  // for good: the caller enlarges on its side
        return {};
      }
    }
    sourceSize_ = size;
    return x11::ImageOver(source_, size, static_cast<qsizetype>(rowBytes(size.width())));
  }

  bool drawEnlarged(const QRegion& region, int scale, QPoint at) override {
    if (gone_) return true;  // nothing to draw on any more
    if (!enlarging_ || !source_ || scale < 1) return false;
    beginDrawing();
    if (!enlarging_->show(*source_, sourceSize_, scale, region, at)) {
      enlarging_.reset();
      return false;
    }
    fence_.send(c_);
    xcb_flush(c_);
    return true;
  }

  bool goneMeanwhile() override {
    readEvents(held_);
    return gone_;
  }

  std::vector<HackWindowEvent> takeEvents() override {
    std::vector<HackWindowEvent> out;
    out.swap(held_);
    readEvents(out);
    return out;
  }

  void draw(const QImage& image, const QRegion& region, QPoint at) override {
    if (gone_) return;
    if (!at.isNull()) {
      // A picture smaller than a huge window, placed in it: sent in requests, as it is rare.
      drawByRequests(image, region, image.rect() & QRect(-at, size_), at);
      xcb_flush(c_);
      return;
    }
    const QRect bounds = image.rect() & QRect(QPoint(0, 0), size_);
    if (bounds.isEmpty()) return;
    if (shmReady(bounds.size())) {
      drawShared(image, region, bounds);
    } else {
      drawByRequests(image, region, bounds);
    }
    xcb_flush(c_);
  }

 private:
  // Appends what has arrived to `out`, without waiting.
  void readEvents(std::vector<HackWindowEvent>& out) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      switch (e->response_type & 0x7f) {
        case 0: {  // an error of a request without reply: the window has gone under our feet
          const auto* err = reinterpret_cast<const xcb_generic_error_t*>(e);
          if ((err->error_code == kBadWindow || err->error_code == kBadDrawable) && err->resource_id == w_) {
            gone(out);
          }
          break;
        }
        case XCB_CONFIGURE_NOTIFY: {
          const auto* ev = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
          const QSize s(ev->width, ev->height);
          if (ev->window == w_ && s != size_) {
            size_ = s;
            out.push_back({HackWindowEvent::Kind::Resized, s, {}});
          }
          break;
        }
        case XCB_DESTROY_NOTIFY:
          if (reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == w_) gone(out);
          break;
        case XCB_EXPOSE: {
          const auto* ev = reinterpret_cast<const xcb_expose_event_t*>(e);
          if (ev->window == w_) out.push_back({HackWindowEvent::Kind::Exposed, {}, QRect(ev->x, ev->y, ev->width, ev->height)});
          break;
        }
        default:
          break;
      }
      std::free(e);
    }
    if (xcb_connection_has_error(c_)) gone(out);  // the display went away
  }

  int bytesPerPixel() const { return form_ == PixelForm::Rgb16 ? 2 : 4; }
  // 32-bit scan-line pad.
  size_t rowBytes(int width) const {
    return (static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel()) + 3) & ~size_t(3);
  }

  // The shared image covers the whole window; each changed rectangle is converted into its place
  // (unless `image` is the shared image itself) and shown with one ShmPutImage. Behind them goes a
  // GetInputFocus whose reply, collected before the image is written again (beginDrawing()), says
  // that the server has read them: by then long arrived, so no waiting.
  void drawShared(const QImage& image, const QRegion& region, const QRect& bounds) {
    beginDrawing();
    if (image.constBits() == shm_->data()) {
      for (const QRect& r : PresentedRects(region, bounds)) putShared(r);
      fence_.send(c_);
      return;
    }
    const size_t stride = rowBytes(shmSize_.width());
    for (const QRect& r0 : region) {
      const QRect r = r0 & bounds;
      if (r.isEmpty()) continue;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y)) + r.left();
        convertRow(src, shm_->data() + stride * static_cast<size_t>(y) + static_cast<size_t>(r.left() * bytesPerPixel()),
                   r.width());
      }
      putShared(r);
    }
    fence_.send(c_);
  }

  void putShared(const QRect& r) { x11::PutShared(c_, w_, gc_, depth_, *shm_, shmSize_, r); }

  // A shared image of the window's size, made (again) when needed; false where the server cannot
  // share memory with us (another machine, another user's server), and for good after a failure.
  bool shmReady(QSize size) {
    if (!shmOffered_) return false;
    if (shm_ && shmSize_ == size) return true;
    releaseShm();
    shm_ = x11::SharedMemory::attach(c_, rowBytes(size.width()) * static_cast<size_t>(size.height()));
    if (!shm_) return shmOffered_ = false;
    shmSize_ = size;
    return true;
  }

  void releaseShm() { letGoOf(shm_); }

  void releaseSource() {
    if (source_ && enlarging_ && !xcb_connection_has_error(c_)) enlarging_->release();  // the pixmap over it first
    letGoOf(source_);
  }

  // Detaches a shared block from the server once it has read what was sent from it.
  void letGoOf(std::shared_ptr<x11::SharedMemory>& memory) {
    if (!memory) return;
    if (!xcb_connection_has_error(c_)) {
      beginDrawing();  // what was sent has been read
      memory->detach();
      // The server lets go of the segment before we do.
      std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    memory.reset();
  }

  // `at`: where the image's origin stands in the window.
  void drawByRequests(const QImage& image, const QRegion& region, const QRect& bounds, QPoint at = {}) {
    for (const QRect& r0 : region) {
      const QRect r = r0 & bounds;
      if (r.isEmpty()) continue;
      const size_t rowBytes = this->rowBytes(r.width());
      const int bandRows = static_cast<int>(std::max<size_t>(1, maxPayload_ / rowBytes));
      for (int y = r.top(); y <= r.bottom(); y += bandRows) {
        const int rows = std::min(bandRows, r.bottom() + 1 - y);
        buffer_.assign(rowBytes * static_cast<size_t>(rows), 0);
        for (int i = 0; i < rows; ++i) {
          const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y + i)) + r.left();
          uint8_t* dst = buffer_.data() + rowBytes * static_cast<size_t>(i);
          convertRow(src, dst, r.width());
        }
        if (buffer_.size() > maxPayload_) break;  // a single row wider than any request: not drawable
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w_, gc_, static_cast<uint16_t>(r.width()),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(r.left() + at.x()), static_cast<int16_t>(y + at.y()), 0, depth_,
                      static_cast<uint32_t>(buffer_.size()), buffer_.data());
      }
    }
  }

  void gone(std::vector<HackWindowEvent>& out) {
    if (gone_) return;
    gone_ = true;
    out.push_back({HackWindowEvent::Kind::Gone, {}, {}});
  }

  void convertRow(const uint32_t* src, uint8_t* dst, int n) const {
    switch (form_) {
      case PixelForm::Rgb32:
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        break;
      case PixelForm::Rgb32Swapped:
        for (int i = 0; i < n; ++i) {
          const uint32_t v = qbswap(src[i] & 0xffffffu);
          std::memcpy(dst + 4 * i, &v, 4);
        }
        break;
      case PixelForm::Rgb16:
        for (int i = 0; i < n; ++i) {
          const uint32_t p = src[i];
          const auto v = static_cast<uint16_t>(((p >> 8) & 0xf800) | ((p >> 5) & 0x07e0) | ((p >> 3) & 0x001f));
          std::memcpy(dst + 2 * i, &v, 2);
        }
        break;
    }
  }

  xcb_connection_t* c_;
  xcb_window_t w_;
  xcb_gcontext_t gc_ = 0;
  uint8_t depth_;
  PixelForm form_;
  QSize size_;
  size_t maxPayload_ = 0;
  bool gone_ = false;
  std::vector<HackWindowEvent> held_;  // read by goneMeanwhile(), for the next takeEvents()
  std::vector<uint8_t> buffer_;
  bool shmOffered_ = false;
  x11::ServerFence fence_;  // behind the last ShmPutImages, which may still read the shared image
  std::shared_ptr<x11::SharedMemory> shm_;
  QSize shmSize_;
  std::unique_ptr<x11::ServerEnlarging> enlarging_;  // null: the server does not enlarge for us
  std::shared_ptr<x11::SharedMemory> source_;        // what it enlarges, the canvas of sourceSize_
  QSize sourceSize_;
};

}  // namespace

std::unique_ptr<HackWindow> OpenHackWindow(std::optional<uint64_t> id, std::string& error, HackDrawing drawing) {
  int screenNumber = 0;
  xcb_connection_t* c = x11::ConnectDisplay(screenNumber, error);
  if (!c) return nullptr;
  const auto fail = [&](const std::string& why) -> std::unique_ptr<HackWindow> {
    error = why;
    xcb_disconnect(c);
    return nullptr;
  };
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_window_t w = 0;
  if (id) {
    if (*id > 0xffffffffu) return fail("no such window " + std::to_string(*id));
    w = static_cast<xcb_window_t>(*id);
  } else {
    auto s = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && s.rem; ++i) xcb_screen_next(&s);
    if (!s.rem) return fail("the X display has no screen " + std::to_string(screenNumber));
    w = s.data->root;
  }

  // Events first, then the size: a resize or destruction between the two is not missed.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
  if (xcb_generic_error_t* err = xcb_request_check(c, xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &mask))) {
    std::free(err);
    return fail("no such window " + Hex(w));
  }
  xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  xcb_get_window_attributes_reply_t* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  if (!geo || !attrs) {
    std::free(geo);
    std::free(attrs);
    return fail("no such window " + Hex(w));
  }
  const QSize size(geo->width, geo->height);
  const uint8_t depth = geo->depth;
  const xcb_visualid_t visualId = attrs->visual;
  std::free(geo);
  std::free(attrs);

  const std::optional<PixelForm> form = x11::PixelFormOf(setup, visualId, depth);
  const int bpp = x11::BitsPerPixel(setup, depth);
  if (!form) {
    return fail("the window " + Hex(w) + " has a visual this program cannot draw on (depth " + std::to_string(depth) +
                ", " + std::to_string(bpp) + " bits per pixel); a 24-bit TrueColor visual is needed");
  }
  return std::make_unique<XcbHackWindow>(c, w, visualId, depth, *form, size, drawing);
}

}  // namespace tv
