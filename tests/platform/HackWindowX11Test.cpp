// The X11 side of hack mode against a real X server (Xvfb): what it copies onto a window is exactly
// the image's pixels within the region and nothing outside it, by shared memory and by requests
// alike, for a window larger than one request; what the server enlarges is exact too; and it
// reports size changes, exposures and the window's destruction.
#include "EndToEnd.h"
#include "HackWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tv {
namespace {

constexpr uint32_t kBackground = 0x804020;

const char* PathName(HackDrawing d) { return d == HackDrawing::Best ? "SharedMemory" : "Requests"; }

}  // namespace

// Table rows print as their names.
void PrintTo(HackDrawing d, std::ostream* os) { *os << PathName(d); }

namespace {

class HackWindowX11 : public ::testing::TestWithParam<HackDrawing> {
 protected:
  static void SetUpTestSuite() {
    if (!e2e::MissingTool({"Xvfb"}).isEmpty()) {
      missing_ = "Xvfb is not installed (package xvfb)";
      return;
    }
    xvfb_ = std::make_unique<e2e::XvfbSession>();
    if (!xvfb_->start(1920, 1080)) {
      missing_ = "Xvfb did not start";
      return;
    }
    qputenv("DISPLAY", xvfb_->display().toLocal8Bit());
  }
  static void TearDownTestSuite() { xvfb_.reset(); }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << "skipped: " << missing_;
    c_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c_));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  void TearDown() override {
    if (c_) xcb_disconnect(c_);
  }

  xcb_window_t MakeWindow(int x, int y, int w, int h) {
    const xcb_window_t win = xcb_generate_id(c_);
    const uint32_t values[] = {kBackground};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, win, root_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c_, win);
    Sync();
    return win;
  }

  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  // The window's pixels as the server holds them (0x00RRGGBB).
  QImage Read(xcb_window_t win, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); y += 64) {
      const int rows = std::min(64, size.height() - y);
      xcb_get_image_reply_t* r = xcb_get_image_reply(
          c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, win, 0, static_cast<int16_t>(y), static_cast<uint16_t>(size.width()),
                            static_cast<uint16_t>(rows), 0xffffffff),
          nullptr);
      if (!r) return {};
      const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
      for (int i = 0; i < rows; ++i) {
        for (int x = 0; x < size.width(); ++x) out.setPixel(x, y + i, px[i * size.width() + x] | 0xff000000u);
      }
      std::free(r);
    }
    return out;
  }

  // The hack window talks to the server over a connection of its own, whose requests the server
  // may serve after ours: read until the window shows `expected`, at most 5 s, and answer the last read.
  QImage ReadWhenShowing(xcb_window_t win, const QImage& expected) {
    QElapsedTimer t;
    t.start();
    QImage shown;
    do {
      shown = Read(win, expected.size());
      if (shown == expected) break;
      QThread::msleep(50);
    } while (t.elapsed() < 5000);
    return shown;
  }

  static QImage Pattern(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    }
    return img;
  }

  static std::vector<HackWindowEvent> EventsWithin(HackWindow& w, int ms, HackWindowEvent::Kind until) {
    std::vector<HackWindowEvent> all;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      for (const HackWindowEvent& e : w.takeEvents()) all.push_back(e);
      for (const HackWindowEvent& e : all) {
        if (e.kind == until) return all;
      }
      QThread::msleep(20);
    }
    return all;
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  static inline std::unique_ptr<e2e::XvfbSession> xvfb_;
  static inline std::string missing_;
};

TEST_P(HackWindowX11, CopiesExactlyTheRegionsPixels) {
  const QSize size(700, 500);
  const xcb_window_t win = MakeWindow(0, 0, size.width(), size.height());
  std::string error;
  auto w = OpenHackWindow(win, error, GetParam());
  ASSERT_TRUE(w) << error;
  EXPECT_EQ(w->size(), size);

  const QImage img = Pattern(size);
  const QRegion region = QRegion(0, 0, 700, 10) + QRegion(100, 100, 300, 200) + QRegion(650, 450, 100, 100);
  w->draw(img, region);
  EXPECT_EQ(w->sharesMemory(), GetParam() == HackDrawing::Best) << "Xvfb on this machine shares memory";
  QImage expected(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      expected.setPixel(x, y, region.contains(QPoint(x, y)) ? img.pixel(x, y) : (kBackground | 0xff000000u));
    }
  }
  const QImage shown = ReadWhenShowing(win, expected);
  ASSERT_FALSE(shown.isNull());
  int wrong = 0;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb want = expected.pixel(x, y);
      if (shown.pixel(x, y) != want && ++wrong < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shown.pixel(x, y) << " instead of " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_P(HackWindowX11, AFullScreenWindowLargerThanOneRequestIsCopiedWhole) {
  const QSize size(1920, 1080);  // 8 MB of pixels, more than one request holds
  const xcb_window_t win = MakeWindow(0, 0, size.width(), size.height());
  std::string error;
  auto w = OpenHackWindow(win, error, GetParam());
  ASSERT_TRUE(w) << error;
  const QImage img = Pattern(size);
  for (int frame = 0; frame < 2; ++frame) w->draw(img, QRegion(img.rect()));  // the second waits for the first
  EXPECT_EQ(ReadWhenShowing(win, img), img);
}

// Drawn in the window's shared image, a region reaches the window without a copy: what is sent is
// what the image holds when it is drawn, and pixels changed afterwards wait for the next draw.
TEST_P(HackWindowX11, TheSharedImageIsSentInPlaceAndAnImageStillHeldIsNotReused) {
  const QSize size(640, 400);
  const xcb_window_t win = MakeWindow(0, 0, size.width(), size.height());
  std::string error;
  auto w = OpenHackWindow(win, error, GetParam());
  ASSERT_TRUE(w) << error;
  QImage shared = w->sharedImage(size);
  if (GetParam() == HackDrawing::Requests) {
    EXPECT_TRUE(shared.isNull()) << "no shared memory on this path";
    return;
  }
  ASSERT_FALSE(shared.isNull()) << "Xvfb on this machine shares memory";
  EXPECT_TRUE(w->sharedImage(QSize(10, 10)).isNull()) << "only of the window's size";
  const QImage pattern = Pattern(size);
  for (int y = 0; y < size.height(); ++y) std::memcpy(shared.scanLine(y), pattern.constScanLine(y), size.width() * 4);
  w->draw(shared, QRegion(shared.rect()));
  EXPECT_EQ(ReadWhenShowing(win, pattern), pattern);

  w->beginDrawing();
  shared.fill(qRgb(0, 0, 255));
  w->draw(shared, QRegion(0, 0, 100, 50));  // sent: a blue corner; the rest stays the pattern
  QImage expected = pattern;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) expected.setPixel(x, y, qRgb(0, 0, 255));
  EXPECT_EQ(ReadWhenShowing(win, expected), expected);

  // The image handed out is still held: the next one has memory of its own.
  QImage next = w->sharedImage(size);
  ASSERT_FALSE(next.isNull());
  EXPECT_NE(next.constBits(), shared.constBits());
  next.fill(qRgb(255, 0, 0));
  w->draw(next, QRegion(0, 0, 10, 10));
  EXPECT_EQ(shared.pixel(0, 0), qRgb(0, 0, 255)) << "the first image is untouched";
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) expected.setPixel(x, y, qRgb(255, 0, 0));
  EXPECT_EQ(ReadWhenShowing(win, expected), expected);
}

// At a display scale the server enlarges the canvas from the memory it hands out: each pixel an
// exact scale x scale block at the given place of the window, only within the region, black
// beyond the image; a source still held elsewhere is not reused.
TEST_P(HackWindowX11, TheServerEnlargesTheSourceExactlyWithinTheRegion) {
  const QSize size(700, 500);
  const xcb_window_t win = MakeWindow(0, 0, size.width(), size.height());
  std::string error;
  auto w = OpenHackWindow(win, error, GetParam());
  ASSERT_TRUE(w) << error;
  const QSize canvasSize(210, 150);
  QImage source = w->enlargingSource(canvasSize);
  if (GetParam() == HackDrawing::Requests) {
    EXPECT_TRUE(source.isNull()) << "nothing shared on this path";
    EXPECT_FALSE(w->drawEnlarged(QRegion(0, 0, 10, 10), 2, {}));
    return;
  }
  ASSERT_FALSE(source.isNull()) << "Xvfb offers shared pixmaps and scaling";
  ASSERT_EQ(source.size(), canvasSize);
  const QImage pattern = Pattern(canvasSize);
  struct Case {
    int scale;
    QPoint at;
    QRegion region;  // pixels of the enlarged picture
  };
  // The second region reaches past the image (black there) and past the window (cut); the third
  // has more rectangles than one clip request takes (a chequerboard of 80 rows).
  std::vector<QRect> dots;
  for (int y = 100; y < 180; ++y)
    for (int x = y % 2; x < 500; x += 2) dots.emplace_back(x, y, 1, 1);
  QRegion many;
  many.setRects(dots.data(), static_cast<int>(dots.size()));
  ASSERT_GT(many.rectCount(), 16384);
  const Case cases[] = {
      {2, QPoint(0, 0), QRegion(0, 0, 420, 300)},
      {3, QPoint(25, 17), QRegion(0, 0, 631, 5) + QRegion(33, 40, 100, 70) + QRegion(300, 200, 400, 300)},
      {2, QPoint(0, 0), many},
  };
  QImage expected(size, QImage::Format_RGB32);
  expected.fill(kBackground | 0xff000000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    w->beginDrawing();
    for (int y = 0; y < canvasSize.height(); ++y) std::memcpy(source.scanLine(y), pattern.constScanLine(y), canvasSize.width() * 4);
    ASSERT_TRUE(w->drawEnlarged(c.region, c.scale, c.at));
    for (const QRect& r : c.region) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
          const QPoint to = QPoint(x, y) + c.at, from(x / c.scale, y / c.scale);
          if (expected.rect().contains(to)) expected.setPixel(to, pattern.rect().contains(from) ? pattern.pixel(from) : qRgb(0, 0, 0));
        }
      }
    }
    const QImage shown = ReadWhenShowing(win, expected);
    ASSERT_FALSE(shown.isNull());
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) wrong += shown.pixel(x, y) != expected.pixel(x, y);
    }
    EXPECT_EQ(wrong, 0);
  }
  QImage next = w->enlargingSource(canvasSize);
  ASSERT_FALSE(next.isNull());
  EXPECT_NE(next.constBits(), source.constBits()) << "the first is still held here";

  auto ours = OpenHackWindow(win, error, HackDrawing::OurEnlarging);
  ASSERT_TRUE(ours) << error;
  EXPECT_TRUE(ours->enlargingSource(canvasSize).isNull()) << "this path enlarges on our side";
  EXPECT_FALSE(ours->sharedImage(size).isNull()) << "and still shares memory";
}

TEST_P(HackWindowX11, ReportsResizeExposureAndDestruction) {
  const xcb_window_t win = MakeWindow(0, 0, 400, 300);
  std::string error;
  auto w = OpenHackWindow(win, error, GetParam());
  ASSERT_TRUE(w) << error;

  const uint32_t size[] = {640, 360};
  xcb_configure_window(c_, win, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  Sync();
  auto events = EventsWithin(*w, 5000, HackWindowEvent::Kind::Resized);
  const auto resized = std::find_if(events.begin(), events.end(),
                                    [](const HackWindowEvent& e) { return e.kind == HackWindowEvent::Kind::Resized; });
  ASSERT_NE(resized, events.end());
  EXPECT_EQ(resized->size, QSize(640, 360));
  EXPECT_EQ(w->size(), QSize(640, 360));
  const QImage img = Pattern(QSize(640, 360));
  w->draw(img, QRegion(img.rect()));  // a new shared image of the new size
  EXPECT_EQ(ReadWhenShowing(win, img), img);

  // Another window over it comes and goes: the part it covered is to be drawn again.
  const xcb_window_t cover = MakeWindow(50, 60, 100, 80);
  xcb_destroy_window(c_, cover);
  Sync();
  events = EventsWithin(*w, 5000, HackWindowEvent::Kind::Exposed);
  QRegion exposed;
  for (const HackWindowEvent& e : events) {
    if (e.kind == HackWindowEvent::Kind::Exposed) exposed += e.rect;
  }
  EXPECT_TRUE(exposed.contains(QRect(50, 60, 100, 80))) << "exposed: " << exposed.boundingRect().width();

  xcb_destroy_window(c_, win);
  Sync();
  events = EventsWithin(*w, 5000, HackWindowEvent::Kind::Gone);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, HackWindowEvent::Kind::Gone);
  w->draw(img, QRegion(img.rect()));  // into a window that is gone: nothing happens
  EXPECT_TRUE(w->takeEvents().empty()) << "gone is said once";
}

TEST_P(HackWindowX11, TheRootWindowWhenNoIdIsGivenAndAClearErrorForAMissingWindow) {
  std::string error;
  auto root = OpenHackWindow(std::nullopt, error, GetParam());
  ASSERT_TRUE(root) << error;
  EXPECT_EQ(root->size(), QSize(1920, 1080));
  auto none = OpenHackWindow(0x7ffffff0, error, GetParam());
  EXPECT_FALSE(none);
  EXPECT_EQ(error, "no such window 0x7ffffff0");
}

INSTANTIATE_TEST_SUITE_P(Paths, HackWindowX11, ::testing::Values(HackDrawing::Best, HackDrawing::Requests),
                         [](const auto& info) { return std::string(PathName(info.param)); });

}  // namespace
}  // namespace tv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
