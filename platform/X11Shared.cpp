#include "X11Shared.h"

#include <QtGlobal>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace tv::x11 {
namespace {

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
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    error = std::string("cannot open the X display ") + display;
    return nullptr;
  }
  return c;
}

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
  const bool ourOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
  if (bpp == 32 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff) {
    return ourOrder ? PixelForm::Rgb32 : PixelForm::Rgb32Swapped;
  }
  if (bpp == 16 && ourOrder && visual->red_mask == 0xf800 && visual->green_mask == 0x07e0 && visual->blue_mask == 0x001f) {
    return PixelForm::Rgb16;
  }
  return std::nullopt;
}

std::shared_ptr<SharedMemory> SharedMemory::attach(xcb_connection_t* c, size_t bytes) {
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
  xcb_generic_error_t* err = xcb_request_check(c, xcb_shm_attach_checked(c, seg, static_cast<uint32_t>(id), 1));
  shmctl(id, IPC_RMID, nullptr);  // goes when both sides have let go
  if (err) {
    std::free(err);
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

SharedMemory::~SharedMemory() { shmdt(data_); }

QImage ImageOver(const std::shared_ptr<SharedMemory>& memory, QSize size, qsizetype bytesPerLine) {
  auto* keep = new std::shared_ptr<SharedMemory>(memory);
  return QImage(memory->data(), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                [](void* p) { delete static_cast<std::shared_ptr<SharedMemory>*>(p); }, keep);
}

void PutShared(xcb_connection_t* c, xcb_drawable_t window, xcb_gcontext_t gc, uint8_t depth, const SharedMemory& memory,
               QSize imageSize, const QRect& r) {
  xcb_shm_put_image(c, window, gc, static_cast<uint16_t>(imageSize.width()), static_cast<uint16_t>(imageSize.height()),
                    static_cast<uint16_t>(r.left()), static_cast<uint16_t>(r.top()), static_cast<uint16_t>(r.width()),
                    static_cast<uint16_t>(r.height()), static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()),
                    depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, memory.segment(), 0);
}

}  // namespace tv::x11
