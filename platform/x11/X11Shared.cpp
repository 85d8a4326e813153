/*
 * Opens the X display and brings pixels from memory shared with the server into a window, at their
 * own size or enlarged by the server. PixelFormOf() tells whether a window's pixels have a
 * supported layout, and SharedMemory::attach() makes the block that both processes map.
 * PutShared() copies a rectangle straight out of it, while ServerEnlarging lays a pixmap over it
 * and lets RENDER scale that onto the window. The pixmap is kept between calls and depends on the
 * block, so release() has to come before the block's detach(). What the server does not offer
 * comes back as a null, empty or false result.
 */
#include "X11Shared.h"

#include <QtGlobal>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tv::x11 {
namespace {

// The result points into the setup data, which belongs to the connection and goes with it.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id == id) return v.data;
      }
    }
  }
  return nullptr;
}

}  // namespace

xcb_connection_t* ConnectDisplay(int& screen, std::string& error) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    error = "no X display: DISPLAY is not set";
    return nullptr;
  }
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  // xcb_connect() returns an object even on failure, so the error state is tested instead of null,
  // and the failed object still needs xcb_disconnect() to be freed.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    error = std::string("cannot open the X display ") + display;
    return nullptr;
  }
  return c;
}

// Depth is not storage size: pixels of depth 24 commonly take 32 bits.
int BitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == depth) return f.data->bits_per_pixel;
  }
  return 0;
}

std::optional<PixelForm> PixelFormOf(const xcb_setup_t* setup, xcb_visualid_t visualId, uint8_t depth) {
  const xcb_visualtype_t* visual = FindVisual(setup, visualId);
  if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) return std::nullopt;
  const int bpp = BitsPerPixel(setup, depth);
  // Compares two yes-or-no answers: an LSB-first server and a big-endian host give true == false,
  // so the order differs; MSB-first with big-endian gives false == false, so it is the same.
  const bool ourOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
  if (bpp == 32 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff) {
    return ourOrder ? PixelForm::Rgb32 : PixelForm::Rgb32Swapped;
  }
  if (bpp == 16 && ourOrder && visual->red_mask == 0xf800 && visual->green_mask == 0x07e0 && visual->blue_mask == 0x001f) {
    return PixelForm::Rgb16;
  }
  return std::nullopt;
}

std::shared_ptr<SharedMemory> SharedMemory::attach(xcb_connection_t* c, size_t bytes, bool forPixmap) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (!ext || !ext->present || bytes == 0) return nullptr;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  const xcb_shm_seg_t seg = xcb_generate_id(c);
  // The check waits for the server's answer, so the server has attached the block, or refused it,
  // before the id is marked for removal below. The last argument is the read-only flag.
  xcb_generic_error_t* err = xcb_request_check(c, xcb_shm_attach_checked(c, seg, static_cast<uint32_t>(id), forPixmap ? 0 : 1));
  shmctl(id, IPC_RMID, nullptr);  // goes when both sides have let go
  if (err) {
    std::free(err);
    // The block is already marked for removal, so dropping this last mapping frees it.
    shmdt(addr);
    return nullptr;
  }
  return std::shared_ptr<SharedMemory>(new SharedMemory(c, static_cast<uint8_t*>(addr), bytes, seg));
}

void SharedMemory::detach() {
  if (!attached_) return;
  attached_ = false;
  if (!xcb_connection_has_error(c_)) xcb_shm_detach(c_, segment_);
}

// Ends only our mapping; the server keeps its own until detach() or the end of the connection.
SharedMemory::~SharedMemory() { shmdt(data_); }

QImage ImageOver(const std::shared_ptr<SharedMemory>& memory, QSize size, qsizetype bytesPerLine) {
  // QImage holds just a raw pointer, so an owner on the heap travels along as the cleanup
  // argument; Qt runs the lambda when the last image sharing the buffer is gone.
  auto* keep = new std::shared_ptr<SharedMemory>(memory);
  return QImage(memory->data(), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                [](void* p) { delete static_cast<std::shared_ptr<SharedMemory>*>(p); }, keep);
}

void PutShared(xcb_connection_t* c, xcb_drawable_t window, xcb_gcontext_t gc, uint8_t depth, const SharedMemory& memory,
               QSize imageSize, const QRect& r) {
  // The server works out the row length from the full width. Nothing checks r here: it must lie
  // inside the image.
  xcb_shm_put_image(c, window, gc, static_cast<uint16_t>(imageSize.width()), static_cast<uint16_t>(imageSize.height()),
                    static_cast<uint16_t>(r.left()), static_cast<uint16_t>(r.top()), static_cast<uint16_t>(r.width()),
                    static_cast<uint16_t>(r.height()), static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()),
                    depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, memory.segment(), 0);
}

std::unique_ptr<ServerEnlarging> ServerEnlarging::open(xcb_connection_t* c, xcb_drawable_t window, xcb_visualid_t visual,
                                                       uint8_t depth) {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
  if (!shm || !shm->present || !render || !render->present) return nullptr;
  // All three requests are sent before the first reply is awaited, which costs one round trip
  // instead of three.
  const xcb_shm_query_version_cookie_t shmCookie = xcb_shm_query_version(c);
  const xcb_render_query_version_cookie_t versionCookie =
      xcb_render_query_version(c, XCB_RENDER_MAJOR_VERSION, XCB_RENDER_MINOR_VERSION);
  const xcb_render_query_pict_formats_cookie_t formatsCookie = xcb_render_query_pict_formats(c);
  xcb_shm_query_version_reply_t* shmVersion = xcb_shm_query_version_reply(c, shmCookie, nullptr);
  xcb_render_query_version_reply_t* version = xcb_render_query_version_reply(c, versionCookie, nullptr);
  xcb_render_query_pict_formats_reply_t* formats = xcb_render_query_pict_formats_reply(c, formatsCookie, nullptr);
  xcb_render_pictformat_t format = 0;
  // The version test accepts 0.6, 0.11 and 1.0, but not 0.5.
  const bool offered = shmVersion && shmVersion->shared_pixmaps && shmVersion->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP &&
                       version && (version->major_version > 0 || version->minor_version >= 6) && formats;
  if (offered) {
    // Format 0 means not found yet, and a found one ends the outer loops too.
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats); s.rem && !format; xcb_render_pictscreen_next(&s)) {
      for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem && !format; xcb_render_pictdepth_next(&d)) {
        if (d.data->depth != depth) continue;
        for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v)) {
          if (v.data->visual == visual) {
            format = v.data->format;
            break;
          }
        }
      }
    }
  }
  std::free(shmVersion);
  std::free(version);
  std::free(formats);
  if (!format) return nullptr;
  return std::unique_ptr<ServerEnlarging>(new ServerEnlarging(c, window, depth, format));
}

ServerEnlarging::ServerEnlarging(xcb_connection_t* c, xcb_drawable_t window, uint8_t depth, xcb_render_pictformat_t format)
    : c_(c), window_(window), depth_(depth), format_(format) {
  target_ = xcb_generate_id(c_);
  xcb_render_create_picture(c_, target_, window_, format_, 0, nullptr);
}

// A variable, because xcb_render_change_picture() takes its values through a pointer.
const uint32_t ServerEnlarging::kNone = XCB_NONE;

ServerEnlarging::~ServerEnlarging() {
  release();
  if (!xcb_connection_has_error(c_)) xcb_render_free_picture(c_, target_);
}

// A nonzero pixmap_ marks that a source exists. On a broken connection the ids are only forgotten.
void ServerEnlarging::release() {
  if (!pixmap_) return;
  if (!xcb_connection_has_error(c_)) {
    xcb_render_free_picture(c_, source_);
    xcb_free_pixmap(c_, pixmap_);
  }
  pixmap_ = source_ = 0;
  segment_ = 0;
  size_ = {};
  scale_ = 0;
}

ServerEnlarging::Source ServerEnlarging::sourceFor(const SharedMemory& memory, QSize size, int scale) {
  // Reuse spares the round trip of the checked request below. New canvas contents need no new
  // pixmap, since the pixmap is the memory itself.
  if (pixmap_ && segment_ == memory.segment() && size_ == size && scale_ == scale) return Source::Ready;
  release();
  // Rows are taken as 4 bytes a pixel without gaps, so 1920 x 1080 needs 8294400 bytes.
  if (size.isEmpty() || scale < 1 || size.width() > 32767 || size.height() > 32767 ||
      static_cast<size_t>(size.width()) * 4 * static_cast<size_t>(size.height()) > memory.size()) {
    return Source::Unfit;
  }
  pixmap_ = xcb_generate_id(c_);
  const xcb_void_cookie_t made =
      xcb_shm_create_pixmap_checked(c_, pixmap_, window_, static_cast<uint16_t>(size.width()),
                                    static_cast<uint16_t>(size.height()), depth_, memory.segment(), 0);
  // Clearing pixmap_ keeps release() from freeing an id that the server never took.
  if (xcb_generic_error_t* err = xcb_request_check(c_, made)) {
    std::free(err);
    pixmap_ = 0;
    return Source::Refused;
  }
  source_ = xcb_generate_id(c_);
  xcb_render_create_picture(c_, source_, pixmap_, format_, 0, nullptr);
  // Window pixel (x, y) samples the source at ((x + 0.5) / scale, (y + 0.5) / scale): inside
  // canvas pixel (x / scale, y / scale) for every x and y that a request can name, also where
  // 1 / scale is not exact in 16.16 fixed point (the error stays below a sixth of a pixel).
  const auto unit = static_cast<xcb_render_fixed_t>(65536 / scale);
  const xcb_render_transform_t shrink{unit, 0, 0, 0, unit, 0, 0, 0, 65536};
  xcb_render_set_picture_transform(c_, source_, shrink);
  static constexpr char kNearest[] = "nearest";
  xcb_render_set_picture_filter(c_, source_, sizeof kNearest - 1, kNearest, 0, nullptr);
  segment_ = memory.segment();
  size_ = size;
  scale_ = scale;
  return Source::Ready;
}

bool ServerEnlarging::show(const SharedMemory& memory, QSize size, int scale, const QRegion& region, QPoint at) {
  if (region.isEmpty()) return true;
  // A single rectangle needs no clip, but one left from an earlier region would cut it, so that
  // goes first.
  if (region.rectCount() == 1) {
    if (clipped_) {
      xcb_render_change_picture(c_, target_, XCB_RENDER_CP_CLIP_MASK, &kNone);
      clipped_ = false;
    }
    return show(memory, size, scale, region.boundingRect(), at);
  }
  const QRect inRequests(QPoint(0, 0), QPoint(32767, 32767));
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(static_cast<size_t>(region.rectCount()));
  for (const QRect& r0 : region) {
    // Clip rectangles are in window coordinates, hence the shift by `at`; the cut keeps the 16-bit
    // casts from wrapping.
    const QRect r = r0.translated(at) & inRequests;
    if (r.isEmpty()) continue;
    rects.push_back(xcb_rectangle_t{static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()),
                                    static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
  }
  // As many rectangles a clip as a request holds (its length is in 4-byte units, 12 bytes of it
  // the request's own); a region of more goes in parts, each under its own clip.
  const size_t perRequest =
      std::clamp<size_t>((static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4 - 12) / sizeof(xcb_rectangle_t), 1, 16384);
  for (size_t first = 0; first < rects.size(); first += perRequest) {
    const size_t n = std::min(perRequest, rects.size() - first);
    QRect bounds;
    // Only this part's bounds: the Composite fills them, and the clip lets through just the part's
    // rectangles.
    for (size_t i = first; i < first + n; ++i) bounds |= QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    xcb_render_set_picture_clip_rectangles(c_, target_, 0, 0, static_cast<uint32_t>(n), rects.data() + first);
    clipped_ = true;
    // Shifted back, because the overload for one rectangle adds `at` again.
    if (!show(memory, size, scale, bounds.translated(-at), at)) return false;
  }
  return true;
}

bool ServerEnlarging::show(const SharedMemory& memory, QSize size, int scale, const QRect& r, QPoint at) {
  if (r.isEmpty()) return true;
  const Source source = sourceFor(memory, size, scale);
  // Unfit gives true though nothing is drawn; false is kept for a refusal by the server.
  if (source != Source::Ready) return source != Source::Refused;
  const QRect to = r.translated(at);
  // Such a rectangle is dropped whole, not trimmed, since the casts below would wrap its
  // coordinates.
  if (r.left() < 0 || r.top() < 0 || to.left() < -32768 || to.top() < -32768 || r.right() > 32767 || r.bottom() > 32767 ||
      to.right() > 32767 || to.bottom() > 32767) {
    return true;
  }
  // The source position is in enlarged pixels too: the server applies the transform to it. SRC
  // overwrites the window without blending.
  xcb_render_composite(c_, XCB_RENDER_PICT_OP_SRC, source_, XCB_NONE, target_, static_cast<int16_t>(r.left()),
                       static_cast<int16_t>(r.top()), 0, 0, static_cast<int16_t>(to.left()), static_cast<int16_t>(to.top()),
                       static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()));
  return true;
}

}  // namespace tv::x11
