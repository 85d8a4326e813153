// Hack mode's show over a fake daemon window: what reaches the window is what the canvas holds,
// it follows the window's size, and it ends with the window.
#include "HackScreen.h"

#include "HackWindow.h"
#include "RasterCanvas.h"
#include "EnlargedPixels.h"
#include "ShowTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tv {
namespace {

using test::PixelsNotEnlarged;
using test::QuietSettings;

// A window that keeps what was drawn on it in an image of its own size, starting grey as a window
// that nobody has drawn on yet.
class FakeWindow : public HackWindow {
 public:
  // keepsPixels false: a window too large to hold a picture of, of which only what was drawn where
  // is kept (drawnArea, drawnBounds, offsets).
  explicit FakeWindow(QSize size, bool keepsPixels = true) : size_(size) {
    if (keepsPixels) {
      screen = QImage(size, QImage::Format_RGB32);
      screen.fill(qRgb(90, 90, 90));
    }
  }

  QSize size() const override { return size_; }
  bool goneMeanwhile() override {
    ++goneLookUps;
    return goneNow;
  }
  int eventDescriptor() const override { return -1; }
  std::vector<HackWindowEvent> takeEvents() override {
    std::vector<HackWindowEvent> out(pending.begin(), pending.end());
    pending.clear();
    return out;
  }
  void draw(const QImage& image, const QRegion& region, QPoint at) override {
    offsets.push_back(at);
    lastDrawnBits = image.constBits();
    if (!buffers.empty() && image.constBits() == lastBuffer()) {
      // The shared image changed since the last draw without beginDrawing(): while the server read.
      if (!begunSinceDraw && sentBits == image.constBits() && sentShared != image) ++writesWhileRead;
      sentShared = image.copy();
      sentBits = image.constBits();
      begunSinceDraw = false;
    }
    for (const QRect& r : region) {
      drawnArea += static_cast<long>(r.width()) * r.height();
      drawnBounds |= r.translated(at);
      if (screen.isNull()) continue;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
          if (screen.rect().contains(QPoint(x, y) + at) && image.rect().contains(x, y)) {
            screen.setPixel(QPoint(x, y) + at, image.pixel(x, y));
          }
        }
      }
    }
  }

  void resizeTo(QSize s) {
    QImage next(s, QImage::Format_RGB32);
    next.fill(qRgb(90, 90, 90));  // new area: the window's background until drawn on
    for (int y = 0; y < std::min(s.height(), screen.height()); ++y) {
      for (int x = 0; x < std::min(s.width(), screen.width()); ++x) next.setPixel(x, y, screen.pixel(x, y));
    }
    screen = next;
    size_ = s;
    pending.push_back({HackWindowEvent::Kind::Resized, s, {}});
  }

  // With offersShared, hands out images over buffers of its own, as a window sharing memory with
  // the server does; beginDrawing() is when the server has read the last draw.
  QImage sharedImage(QSize s) override {
    if (!offersShared || s != screen.size()) return {};
    buffers.emplace_back(static_cast<size_t>(s.width()) * static_cast<size_t>(s.height()));
    return QImage(reinterpret_cast<uchar*>(buffers.back().data()), s.width(), s.height(), s.width() * 4,
                  QImage::Format_RGB32);
  }
  void beginDrawing() override {
    ++drawingsBegun;
    begunSinceDraw = true;
    begunSinceEnlarged = true;
  }
  const uchar* lastBuffer() const { return reinterpret_cast<const uchar*>(buffers.back().data()); }

  // With enlarges, hands out source images over buffers of its own, which drawEnlarged() enlarges
  // onto the window as a server does; with refusesEnlarging the next drawEnlarged() is refused,
  // and nothing is enlarged from then on.
  QImage enlargingSource(QSize s) override {
    if (!enlarges) return {};
    sources.emplace_back(static_cast<size_t>(s.width()) * static_cast<size_t>(s.height()));
    sourceSize = s;
    sentSource = QImage();  // memory of its own, which nothing reads yet
    begunSinceEnlarged = true;
    return QImage(reinterpret_cast<uchar*>(sources.back().data()), s.width(), s.height(), s.width() * 4,
                  QImage::Format_RGB32);
  }
  // The last source handed out, read where it lies (a copy held here would make the canvas's image
  // move away at its next drawing).
  QImage source() const {
    if (sources.empty()) return {};
    return QImage(reinterpret_cast<const uchar*>(sources.back().data()), sourceSize.width(), sourceSize.height(),
                  sourceSize.width() * 4, QImage::Format_RGB32);
  }
  bool drawEnlarged(const QRegion& region, int scale, QPoint at) override {
    if (!enlarges || refusesEnlarging) {
      enlarges = false;
      return false;
    }
    ++enlargedDraws;
    const QImage source = this->source();
    // The source changed since the last draw without beginDrawing(): while the server read.
    if (!begunSinceEnlarged && sentSource != source) ++writesWhileRead;
    sentSource = source.copy();
    begunSinceEnlarged = false;
    for (const QRect& r : region) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
          const QPoint to = QPoint(x, y) + at, from(x / scale, y / scale);
          if (!screen.rect().contains(to)) continue;
          screen.setPixel(to, source.rect().contains(from) ? source.pixel(from) : qRgb(0, 0, 0));
        }
      }
    }
    return true;
  }

  QSize size_;
  QImage screen;
  std::deque<HackWindowEvent> pending;
  long drawnArea = 0;
  QRect drawnBounds;  // window pixels
  std::vector<QPoint> offsets;
  bool goneNow = false;
  int goneLookUps = 0;
  bool offersShared = false;
  std::deque<std::vector<QRgb>> buffers;
  int drawingsBegun = 0;
  const uchar* lastDrawnBits = nullptr;
  QImage sentShared;  // the shared image as the last draw() sent it
  const uchar* sentBits = nullptr;
  bool begunSinceDraw = true;
  int writesWhileRead = 0;
  bool enlarges = false;
  bool refusesEnlarging = false;
  std::deque<std::vector<QRgb>> sources;
  QSize sourceSize;   // of the last one
  QImage sentSource;  // as the last drawEnlarged() read it
  bool begunSinceEnlarged = true;
  int enlargedDraws = 0;
};

struct Fixture {
  explicit Fixture(ShowSettings s, QSize size = QSize(320, 240), bool sound = false, bool shared = false,
                   bool keepsPixels = true, bool enlarges = false) {
    auto w = std::make_unique<FakeWindow>(size, keepsPixels);
    w->offersShared = shared;
    w->enlarges = enlarges;
    window = w.get();
    screen = std::make_unique<HackScreen>(std::move(s), std::move(w), sound);
  }
  FakeWindow* window;
  std::unique_ptr<HackScreen> screen;
};

ShowSettings BlueEveryTick() {
  ShowSettings s = QuietSettings();
  s.RandFlag = true;
  s.RandSpeed = 1;
  s.RandColor = 3;
  s.MouseFlag = false;
  return s;
}

TEST(HackScreen, StartTurnsTheWindowBlackAndStartsTheFrameTimer) {
  Fixture f(QuietSettings());
  EXPECT_FALSE(f.screen->timerRunning());
  f.screen->start();
  EXPECT_TRUE(f.screen->timerRunning());
  EXPECT_EQ(f.window->screen, f.screen->canvas().image());
  EXPECT_EQ(f.window->screen.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_FALSE(f.screen->session().CloseLocked) << "nothing here closes the show but the daemon";
}

TEST(HackScreen, TheWindowShowsExactlyTheCanvasAfterEveryTickButOnlyItsChangesAreCopied) {
  Fixture f(BlueEveryTick());
  f.screen->start();
  const long afterStart = f.window->drawnArea;
  bool sawBlue = false;
  for (int tick = 0; tick < 60; ++tick) {
    f.screen->TimFireTimer();
    ASSERT_EQ(f.window->screen, f.screen->canvas().image()) << "tick " << tick;
  }
  // Blue bursts: pure blue, or blue whitened (red = green below blue), never another hue.
  for (int y = 0; y < f.window->screen.height(); ++y) {
    for (int x = 0; x < f.window->screen.width(); ++x) {
      const QRgb p = f.window->screen.pixel(x, y);
      ASSERT_EQ(qRed(p), qGreen(p)) << x << "," << y;
      ASSERT_GE(qBlue(p), qRed(p)) << x << "," << y;
      if (qBlue(p) > qRed(p)) sawBlue = true;
    }
  }
  EXPECT_TRUE(sawBlue);
  // 60 ticks of full copies would be 60 windows' worth.
  EXPECT_LT(f.window->drawnArea - afterStart, 60L * 320 * 240);
}

TEST(HackScreen, DrawsInTheWindowsSharedImageAlsoAfterAResizeAndWaitsForTheServerEachTick) {
  Fixture f(BlueEveryTick(), QSize(320, 240), false, true);
  EXPECT_EQ(f.screen->canvas().image().constBits(), f.window->lastBuffer()) << "the canvas is the shared image";
  f.screen->start();
  for (int tick = 0; tick < 20; ++tick) f.screen->TimFireTimer();
  EXPECT_EQ(f.window->drawingsBegun, 20) << "once before each tick draws";
  EXPECT_EQ(f.window->screen, f.screen->canvas().image());
  f.window->resizeTo(QSize(400, 200));
  f.screen->processWindowEvents();
  EXPECT_EQ(f.window->buffers.size(), 2u);
  EXPECT_EQ(f.screen->canvas().image().size(), QSize(400, 200));
  EXPECT_EQ(f.screen->canvas().image().constBits(), f.window->lastBuffer()) << "shared again at the new size";
  for (int tick = 0; tick < 20; ++tick) f.screen->TimFireTimer();
  EXPECT_EQ(f.window->screen, f.screen->canvas().image());
}

TEST(HackScreen, FollowsTheWindowsSizeKeepingWhatOverlaps) {
  Fixture f(BlueEveryTick(), QSize(320, 240));
  f.screen->start();
  for (int i = 0; i < 10; ++i) f.screen->TimFireTimer();
  const QImage before = f.screen->canvas().image();

  f.window->resizeTo(QSize(500, 180));
  int launches = 0;
  bool inside = true;
  f.screen->session().onLaunch = [&](int slot) {
    ++launches;
    const TBurstSlots& t = f.screen->session().burstSlots();
    inside = inside && t.X[static_cast<size_t>(slot)] < 500 && t.Y[static_cast<size_t>(slot)] < 180;
  };
  f.screen->processWindowEvents();
  EXPECT_EQ(f.screen->canvas().image().size(), QSize(500, 180));
  EXPECT_EQ(f.screen->session().width(), 500);
  EXPECT_EQ(f.screen->session().height(), 180);
  EXPECT_EQ(f.screen->canvas().image().copy(0, 0, 320, 180), before.copy(0, 0, 320, 180));
  EXPECT_EQ(f.screen->canvas().image().pixel(450, 100), qRgb(0, 0, 0)) << "the new area is black";
  EXPECT_EQ(f.window->screen, f.screen->canvas().image()) << "the new area is drawn at once";

  for (int i = 0; i < 200; ++i) f.screen->TimFireTimer();
  EXPECT_EQ(launches, 200);
  EXPECT_TRUE(inside) << "random launches use the new size";
  EXPECT_EQ(f.window->screen, f.screen->canvas().image());
}

// Each canvas pixel becomes an s x s block of the window, the strips the scale does not divide
// black: enlarged by the server where the window offers that (the canvas drawn in its source),
// else drawn in the window's shared image where it has one, else copied; also after a resize.
TEST(HackScreen, DisplayScaleDrawsTheCanvasEnlargedExactlyEveryWayAndAfterAResize) {
  enum class Way { Copied, Shared, ByServer };
  struct Case {
    int scale;
    Way way;
  };
  for (const Case& c : {Case{2, Way::Copied}, Case{2, Way::Shared}, Case{2, Way::ByServer}, Case{3, Way::Copied},
                        Case{3, Way::Shared}, Case{3, Way::ByServer}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " way " << static_cast<int>(c.way));
    ShowSettings s = BlueEveryTick();
    s.display.Scale = c.scale;
    Fixture f(s, QSize(302, 241), false, c.way != Way::Copied, true, c.way == Way::ByServer);
    EXPECT_EQ(f.screen->displayScale(), c.scale);
    EXPECT_EQ(f.screen->canvas().image().size(), QSize(302 / c.scale, 241 / c.scale));
    EXPECT_EQ(f.screen->session().width(), 302 / c.scale);
    f.screen->start();
    for (int k = 0; k < 20; ++k) f.screen->TimFireTimer();
    const QImage& canvas = f.screen->canvas().image();
    int lit = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) lit += (canvas.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(PixelsNotEnlarged(f.window->screen, f.screen->canvas().image(), c.scale), 0);
    if (c.way == Way::Shared) {
      EXPECT_EQ(f.window->lastDrawnBits, f.window->lastBuffer()) << "the frame is the window's shared image";
    }
    if (c.way == Way::ByServer) {
      EXPECT_EQ(f.screen->canvas().image().constBits(), f.window->source().constBits()) << "drawn in the source";
      EXPECT_GE(f.window->enlargedDraws, 20);
      EXPECT_TRUE(f.window->buffers.empty()) << "no enlarged frame";
    }
    f.window->resizeTo(QSize(251, 199));
    f.screen->processWindowEvents();
    EXPECT_EQ(f.screen->canvas().image().size(), QSize(251 / c.scale, 199 / c.scale));
    EXPECT_EQ(PixelsNotEnlarged(f.window->screen, f.screen->canvas().image(), c.scale), 0) << "drawn whole at once";
    for (int k = 0; k < 20; ++k) f.screen->TimFireTimer();
    EXPECT_EQ(PixelsNotEnlarged(f.window->screen, f.screen->canvas().image(), c.scale), 0);
    if (c.way == Way::Shared) {
      EXPECT_EQ(f.window->lastDrawnBits, f.window->lastBuffer()) << "shared again at the new size";
    }
    if (c.way == Way::ByServer) {
      EXPECT_EQ(f.screen->canvas().image().constBits(), f.window->source().constBits()) << "a source of the new size";
    }
    EXPECT_EQ(f.window->writesWhileRead, 0) << "what the server reads is drawn in only after it has read it";
  }
}

// A server that refuses to enlarge after all (the window said it would): the show goes on with the
// enlarged frame, whole at once, and the window stays exact.
TEST(HackScreen, WhenTheServerRefusesToEnlargeTheFrameIsEnlargedOnOurSide) {
  ShowSettings s = BlueEveryTick();
  s.display.Scale = 2;
  Fixture f(s, QSize(302, 241), false, true, true, true);
  f.screen->start();
  for (int k = 0; k < 10; ++k) f.screen->TimFireTimer();
  const int enlarged = f.window->enlargedDraws;
  EXPECT_GT(enlarged, 0);
  f.window->refusesEnlarging = true;
  f.window->offsets.clear();
  for (int k = 0; k < 10; ++k) f.screen->TimFireTimer();
  EXPECT_EQ(f.window->enlargedDraws, enlarged);
  EXPECT_FALSE(f.window->offsets.empty()) << "drawn from the enlarged frame";
  EXPECT_EQ(f.window->lastDrawnBits, f.window->lastBuffer()) << "in the window's shared image";
  EXPECT_EQ(PixelsNotEnlarged(f.window->screen, f.screen->canvas().image(), 2), 0);
}

TEST(HackScreen, AutomaticScaleFollowsTheWindowsHeight) {
  ShowSettings automatic = BlueEveryTick();
  automatic.display.Scale = 0;
  Fixture tall(automatic, QSize(3840, 2160));
  EXPECT_EQ(tall.screen->displayScale(), 2);
  EXPECT_EQ(tall.screen->canvas().image().size(), QSize(1920, 1080));
  tall.window->resizeTo(QSize(1280, 1000));
  tall.screen->processWindowEvents();
  EXPECT_EQ(tall.screen->displayScale(), 1);
  EXPECT_EQ(tall.screen->canvas().image().size(), QSize(1280, 1000));
}

// 400 size changes in one batch, every fourth huge: one resize, to the last size, is worked.
TEST(HackScreen, OfAStormOfSizeChangesOnlyTheLastCounts) {
  Fixture f(BlueEveryTick(), QSize(320, 240), false, false, false);
  f.screen->start();
  for (int i = 0; i < 10; ++i) f.screen->TimFireTimer();
  const long before = f.window->drawnArea;
  for (int i = 0; i < 400; ++i) {
    const QSize s = i % 4 == 0 ? QSize(16000, 16000) : QSize(300 + i, 200 + i % 7);
    f.window->pending.push_back({HackWindowEvent::Kind::Resized, s, {}});
  }
  f.window->pending.push_back({HackWindowEvent::Kind::Exposed, {}, QRect(0, 0, 50, 50)});
  f.window->size_ = QSize(699, 200);  // the last of them, i = 399
  f.screen->processWindowEvents();
  EXPECT_EQ(f.screen->session().width(), 699);
  EXPECT_EQ(f.screen->session().height(), 200);
  EXPECT_EQ(f.screen->canvas().image().size(), QSize(699, 200));
  EXPECT_EQ(f.window->drawnArea - before, 699L * 200) << "the window drawn once, at its last size";
}

// A window beyond the largest monitor: the picture stays 7680 x 4320 device pixels, centred.
TEST(HackScreen, AHugeWindowGetsABoundedPictureInItsMiddle) {
  struct Case {
    const char* name;
    int32_t scale;
    QSize window;
    int displayScale;
    QSize canvas;
  };
  const Case cases[] = {
      {"automatic", 0, QSize(32767, 32767), 4, QSize(1920, 1080)},
      {"scale 1", 1, QSize(16000, 16000), 1, QSize(7680, 4320)},
      {"scale 3, only too wide", 3, QSize(9000, 3000), 3, QSize(2560, 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowSettings s = BlueEveryTick();
    s.display.Scale = c.scale;
    Fixture f(s, c.window, false, true, false);
    EXPECT_EQ(f.screen->displayScale(), c.displayScale);
    EXPECT_EQ(f.screen->canvas().image().size(), c.canvas);
    const QSize picture = c.window.boundedTo(HackScreen::kMaxPicture);
    const QRect middle(QPoint((c.window.width() - picture.width()) / 2, (c.window.height() - picture.height()) / 2),
                       picture);
    EXPECT_EQ(f.screen->pictureRect(), middle);
    f.screen->start();
    for (int i = 0; i < 5; ++i) f.screen->TimFireTimer();
    f.window->pending.push_back({HackWindowEvent::Kind::Exposed, {}, QRect(QPoint(0, 0), c.window)});
    f.screen->processWindowEvents();
    EXPECT_TRUE(middle.contains(f.window->drawnBounds)) << "drawn only inside the picture";
    EXPECT_EQ(f.window->drawnBounds, middle) << "the whole picture drawn, the exposure clipped to it";
    for (const QPoint& at : f.window->offsets) EXPECT_EQ(at, middle.topLeft());
  }
}

// A list of many Time-0 rows: its tick stops where it is once the program is to end or the
// window has gone, so the show ends within moments instead of after the whole tick.
TEST(HackScreen, ALongTickStopsForAQuitOrTheWindowsEnd) {
  const std::string list = (std::filesystem::temp_directory_path() /
                            ("hack-long-" + std::to_string(std::random_device{}()) + ".fwl"))
                               .string();
  constexpr int kRows = 200000;
  {
    std::ofstream out(list, std::ios::binary);
    out << kRows - 1 << "\r\n";
    for (int i = 0; i < kRows; ++i) out << "0,\x89\xB2\x92\x4F,\x90\xD4,100,100\r\n";  // red peonies
    out << "\r\n";
  }
  ShowSettings s = QuietSettings();
  s.RandFlag = false;
  s.FileFlag = true;
  s.FileName = list;
  for (const bool byWindow : {false, true}) {
    SCOPED_TRACE(byWindow ? "the window's end" : "a quit");
    Fixture f(s);
    int launches = 0;
    f.screen->setQuitQuery([&] { return !byWindow && launches >= 1000; });
    f.screen->start();
    f.screen->session().onLaunch = [&](int) {
      if (++launches == 1000 && byWindow) f.window->goneNow = true;
    };
    f.screen->TimFireTimer();
    EXPECT_GE(launches, 1000);
    EXPECT_LT(launches, kRows / 2) << "the tick went on";
  }
  std::filesystem::remove(list);
}

TEST(HackScreen, AnExposedPartIsDrawnAgainFromTheCanvas) {
  Fixture f(BlueEveryTick());
  f.screen->start();
  for (int i = 0; i < 20; ++i) f.screen->TimFireTimer();
  f.window->screen.fill(qRgb(90, 90, 90));  // another window covered it and went away
  f.window->pending.push_back({HackWindowEvent::Kind::Exposed, {}, QRect(10, 20, 100, 50)});
  f.screen->processWindowEvents();
  EXPECT_EQ(f.window->screen.copy(10, 20, 100, 50), f.screen->canvas().image().copy(10, 20, 100, 50));
  EXPECT_EQ(f.window->screen.pixel(200, 200), qRgb(90, 90, 90)) << "only the exposed part";
}

TEST(HackScreen, TheWindowsEndStopsTheShowAndSaysSo) {
  Fixture f(BlueEveryTick());
  QSignalSpy gone(f.screen.get(), &HackScreen::windowGone);
  f.screen->start();
  f.screen->TimFireTimer();
  const long drawn = f.window->drawnArea;
  f.window->pending.push_back({HackWindowEvent::Kind::Gone, {}, {}});
  f.screen->TimFireTimer();
  EXPECT_EQ(gone.count(), 1);
  EXPECT_FALSE(f.screen->timerRunning());
  EXPECT_EQ(f.window->drawnArea, drawn) << "nothing is drawn into a window that is gone";
}

TEST(HackScreen, SilentUnlessSoundIsAsked) {
  Fixture quiet(QuietSettings());
  EXPECT_FALSE(quiet.screen->soundOn());
  EXPECT_EQ(quiet.screen->session().context().sound, nullptr);
  Fixture loud(QuietSettings(), QSize(64, 64), true);
  EXPECT_TRUE(loud.screen->soundOn());
  EXPECT_NE(loud.screen->session().context().sound, nullptr);
}

TEST(HackScreen, AListThatCannotBeLoadedGivesRandomLaunchesWithoutAnyWindow) {
  ShowSettings s = QuietSettings();
  s.FileFlag = true;
  s.FileName = "/nowhere/missing.fwl";
  Fixture f(s);
  f.screen->start();
  EXPECT_TRUE(f.screen->session().settings().RandFlag);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no error box in someone else's window";
  EXPECT_TRUE(f.screen->timerRunning());
}

}  // namespace
}  // namespace tv
