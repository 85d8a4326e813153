#pragma once
// What the two ways of drawing straight onto X11 windows share (hack mode's window of somebody
// else, the show window's direct presenting): which pixel layout a window takes, and memory
// shared with the server.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace tv::x11 {

// A connection of our own to the display of $DISPLAY (its screen number in `screen`); null with
// `error` set, in one line, when the variable is unset or the server cannot be reached.
xcb_connection_t* ConnectDisplay(int& screen, std::string& error);

// How canvas pixels (0xffRRGGBB in host order) become a window's pixels.
enum class PixelForm {
  Rgb32,         // 32 bits per pixel, 8-8-8 masks, the server's byte order is ours
  Rgb32Swapped,  // the same with the other byte order
  Rgb16,         // 16 bits per pixel, 5-6-5 masks, the server's byte order is ours
};

// The form for a window of this visual and depth; none when it is not one of these.
std::optional<PixelForm> PixelFormOf(const xcb_setup_t* setup, xcb_visualid_t visual, uint8_t depth);
// Bits per pixel of images of `depth` on this server (0 when it has no such format).
int BitsPerPixel(const xcb_setup_t* setup, uint8_t depth);

// A block of memory shared with the server, attached to it as `segment`. Our mapping goes when the
// last owner lets go; the server's when it is told (detach()) or its connection closes. The system
// removes the block once both have let go, also when the program is killed.
class SharedMemory {
 public:
  // Null when the server cannot share memory with us (another machine, another user's server,
  // no MIT-SHM) or the system has none to give. The server only reads it, unless `forPixmap`: a
  // pixmap over shared memory (ServerEnlarging) needs a block that the server may write too.
  static std::shared_ptr<SharedMemory> attach(xcb_connection_t* c, size_t bytes, bool forPixmap = false);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  xcb_shm_seg_t segment() const { return segment_; }
  // Tells the server to let go (once); what it may still read must have been read first.
  void detach();

 private:
  SharedMemory(xcb_connection_t* c, uint8_t* data, size_t size, xcb_shm_seg_t segment)
      : c_(c), data_(data), size_(size), segment_(segment) {}
  xcb_connection_t* c_;
  uint8_t* data_;
  size_t size_;
  xcb_shm_seg_t segment_;
  bool attached_ = true;
};

// A GetInputFocus sent behind requests that read shared memory: its reply says that the server has
// read them, so the memory may be written again.
class ServerFence {
 public:
  void send(xcb_connection_t* c) {
    wait(c);
    cookie_ = xcb_get_input_focus(c);
    pending_ = true;
  }
  // Collects the reply of the last send(), by the next frame long arrived; nothing when none is
  // outstanding.
  void wait(xcb_connection_t* c) {
    if (!pending_) return;
    pending_ = false;
    std::free(xcb_get_input_focus_reply(c, cookie_, nullptr));
  }

 private:
  xcb_get_input_focus_cookie_t cookie_{};
  bool pending_ = false;
};

// An RGB32 image of `size`, rows `bytesPerLine` apart, over `memory`, which it keeps alive for as
// long as it (or a copy of it) lives.
QImage ImageOver(const std::shared_ptr<SharedMemory>& memory, QSize size, qsizetype bytesPerLine);

// Shows the rectangle `r` of the image of `imageSize` held in `memory` at the same place of `window`
// (one ShmPutImage, Z format).
void PutShared(xcb_connection_t* c, xcb_drawable_t window, xcb_gcontext_t gc, uint8_t depth, const SharedMemory& memory,
               QSize imageSize, const QRect& r);

// Enlarging on the server's side, for a display scale: the canvas lies in shared memory, the
// server sees that memory as a pixmap (MIT-SHM's shared pixmaps) and draws its parts onto the
// window through RENDER's Composite with a scaling transform and the nearest filter, so that each
// canvas pixel becomes an exact scale x scale block. We then neither enlarge nor write the
// enlarged frame, and the server reads a quarter of the pixels (at scale 2) that it reads from an
// enlarged frame. The source's edge is not repeated: what lies beyond the canvas comes out black.
class ServerEnlarging {
 public:
  // Null where the server does not offer it: no RENDER 0.6 (transforms and filters), no shared
  // pixmaps in Z format, or no picture format for the window's visual.
  static std::unique_ptr<ServerEnlarging> open(xcb_connection_t* c, xcb_drawable_t window, xcb_visualid_t visual,
                                               uint8_t depth);
  ~ServerEnlarging();
  ServerEnlarging(const ServerEnlarging&) = delete;
  ServerEnlarging& operator=(const ServerEnlarging&) = delete;

  // Shows the part `r` (device pixels of the enlarged picture) of the image of `size` held in
  // `memory` (attached forPixmap), enlarged `scale` times, with the enlarged picture's origin at window pixel `at`. The
  // server reads the memory while it works the request: it must not be written until a fence sent
  // behind it has come back. A request coordinate beyond 16 bits is not drawn. False when the
  // server refused the pixmap over the memory (asked once for each memory, size and scale): it
  // cannot enlarge for us after all.
  bool show(const SharedMemory& memory, QSize size, int scale, const QRect& r, QPoint at = {});
  // The same for all of `region` at once: the window's picture clipped to the region and one
  // Composite over its bounds. The server's price is by request (each makes its images anew) far
  // more than by rectangle, so a busy show's hundreds of scattered tiles cost about one.
  bool show(const SharedMemory& memory, QSize size, int scale, const QRegion& region, QPoint at = {});
  // Lets go of the pixmap over the memory: before the memory is detached from the server.
  void release();

 private:
  ServerEnlarging(xcb_connection_t* c, xcb_drawable_t window, uint8_t depth, xcb_render_pictformat_t format);
  // The source picture over `memory` at `scale`, made anew when either changed: Unfit when the
  // memory is too small for `size` or a side too long for requests, Refused by the server.
  enum class Source { Ready, Unfit, Refused };
  Source sourceFor(const SharedMemory& memory, QSize size, int scale);

  xcb_connection_t* c_;
  xcb_drawable_t window_;
  uint8_t depth_;
  xcb_render_pictformat_t format_;
  xcb_render_picture_t target_ = 0;  // the window's picture
  xcb_pixmap_t pixmap_ = 0;          // over the shared memory
  xcb_render_picture_t source_ = 0;  // of the pixmap, with the transform
  xcb_shm_seg_t segment_ = 0;
  QSize size_;
  int scale_ = 0;
  bool clipped_ = false;  // the window's picture has a clip
  static const uint32_t kNone;
};

}  // namespace tv::x11
