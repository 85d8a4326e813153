#include "HackScreen.h"

#include "CanvasBlit.h"
#include "FontList.h"
#include "HackWindow.h"
#include "ListFile.h"
#include "MonitorLayout.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "QtSoundPort.h"
#include "RasterCanvas.h"
#include "SightWatch.h"
#include "SjisText.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tv {
namespace {

constexpr int kFrameMs = 50;  // one tick
constexpr int kGlyphFontPixels = 12;
// How often a long tick looks whether the window has gone: every so many launches or burst
// advances (a look is one read of the connection that does not wait, some microseconds).
constexpr int kCallsPerWindowLook = 1024;

QSize Usable(QSize s) { return QSize(std::max(1, s.width()), std::max(1, s.height())); }

}  // namespace

HackScreen::HackScreen(ShowSettings settings, std::unique_ptr<HackWindow> window, bool sound, QObject* parent)
    : QObject(parent), window_(std::move(window)), scaleSetting_(settings.display.Scale) {
  const QSize size = canvasSizeFor(window_->size());
  // The glyph font as the show run chooses it: the last screen-font entry named Font, else the first.
  const std::vector<std::string> fonts = ScreenFontNames();
  const std::string glyphFont =
      fonts.empty() ? settings.Font : fonts[static_cast<size_t>(ChooseFontIndex(fonts, settings.Font))];

  canvas_ = std::make_unique<RasterCanvas>(size, ShowCanvasFont());
  random_ = std::make_unique<MtRandom>();
  if (sound) sound_ = std::make_unique<QtSoundPort>();
  raster_ = std::make_unique<QtGlyphRaster>(FontForName(glyphFont, kGlyphFontPixels));
  session_ = std::make_unique<ShowSession>(
      std::move(settings), ShowEnvironment{canvas_.get(), random_.get(), sound_.get(), raster_.get()},
      size.width(), size.height());

  shareCanvas();
  session_->setTickInterrupt([this] { return tickShouldStop(); });
  if (const int fd = window_->eventDescriptor(); fd >= 0) {
    events_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(events_.get(), &QSocketNotifier::activated, this, &HackScreen::collectWindowEvents);
  }
  TimFire.setInterval(kFrameMs);
  TimFire.setTimerType(Qt::PreciseTimer);
  connect(&TimFire, &QTimer::timeout, this, &HackScreen::TimFireTimer);
}

HackScreen::~HackScreen() {
  TimFire.stop();
  session_->FormDestroy();  // sounds stopped
}

QSize HackScreen::canvasSizeFor(QSize size) {
  const QSize window = Usable(size);
  picture_ = window.boundedTo(kMaxPicture);
  offset_ = QPoint((window.width() - picture_.width()) / 2, (window.height() - picture_.height()) / 2);
  scale_ = MonitorLayout::scaleFor(scaleSetting_, picture_, 1.0);
  frame_ = QImage();  // the window's shared image is free again for the new frame
  return Usable(QSize(picture_.width() / scale_, picture_.height() / scale_));
}

// Unscaled, the canvas is drawn straight in the window's shared image where it has one, so that a
// tick's region reaches the server without a copy. Scaled, it is drawn in the memory that the
// server enlarges from where the server does that; else the enlarged canvas is drawn in the
// window's shared image where it has one.
void HackScreen::shareCanvas() {
  serverEnlarges_ = false;
  if (scale_ == 1) {
    QImage shared = window_->sharedImage(canvas_->image().size());
    if (!shared.isNull()) canvas_->moveImageInto(std::move(shared));
    return;
  }
  QImage source = window_->enlargingSource(canvas_->image().size());
  if (!source.isNull() && canvas_->moveImageInto(std::move(source))) {
    serverEnlarges_ = true;
    return;
  }
  makeFrame();
}

void HackScreen::makeFrame() {
  frame_ = window_->sharedImage(picture_);
  if (frame_.isNull()) frame_ = QImage(picture_, QImage::Format_RGB32);
  frame_.fill(Qt::black);
}

// The server refused to enlarge after all: the enlarged frame from now on, sent whole.
void HackScreen::enlargeOnOurSide() {
  serverEnlarges_ = false;
  makeFrame();
  enlarger_.enlargeAll(frame_, canvas_->image(), scale_);
  window_->draw(frame_, QRegion(QRect(QPoint(0, 0), picture_)), offset_);
}

void HackScreen::present(const QRegion& canvasRegion) {
  if (scale_ == 1) {
    window_->draw(canvas_->image(), canvasRegion, offset_);
    return;
  }
  // Scaled, what changed is the canvas's changed runs, finer than its tiles.
  const std::vector<PixelRun> runs = canvas_->takeChangedRuns();
  if (serverEnlarges_) {
    if (!window_->drawEnlarged(EnlargedRegion(RegionOfRuns(runs, canvas_->image().size()), scale_), scale_, offset_)) {
      enlargeOnOurSide();
    }
    return;
  }
  window_->beginDrawing();  // the frame may be the shared image that the server reads
  const QRegion changed = enlarger_.enlargeRuns(frame_, canvas_->image(), runs, scale_);
  window_->draw(frame_, EnlargedRegion(changed, scale_), offset_);
}

void HackScreen::presentAgain(const QRegion& windowRegion) {
  const QRegion inPicture = windowRegion.translated(-offset_) & QRect(QPoint(0, 0), picture_);
  if (inPicture.isEmpty()) return;
  if (!serverEnlarges_) {
    window_->draw(scale_ == 1 ? canvas_->image() : frame_, inPicture, offset_);
  } else if (!window_->drawEnlarged(inPicture, scale_, offset_)) {
    enlargeOnOurSide();
  }
}

void HackScreen::start() {
  // The window turns black as the show run's does; what was on it before is not kept.
  canvas_->takeDirtyRegion();
  present(QRegion(canvas_->image().rect()));
  if (scale_ > 1) presentAgain(QRegion(pictureRect()));  // the strips that the scale does not divide
  session_->Activate(false);
  if (session_->LoadList(&LoadShowList)) {
    std::fprintf(stderr, "tarvelle: cannot open the list file \"%s\"; playing random launches instead\n",
                 SjisToUtf8(session_->settings().FileName).c_str());
    session_->ListLoadFailed();
  } else if (sound_) {
    music_.start(session_->settings(), this, [this] { music_.follow(*session_); });
  }
  processWindowEvents();
  started_ = true;
  if (!gone_ && !asleep()) TimFire.start();
}

void HackScreen::watchSight(std::unique_ptr<SightWatch> sight, uint64_t window) {
  sight_ = std::move(sight);
  connect(sight_.get(), &SightWatch::seenChanged, this, &HackScreen::sightChanged);
  sight_->setWindows({window});
  sightChanged();
}

bool HackScreen::asleep() const { return sight_ && !sight_->seen(); }

void HackScreen::sightChanged() {
  if (!started_ || gone_) return;
  if (asleep()) {
    TimFire.stop();
  } else if (!TimFire.isActive()) {
    TimFire.start();  // a late tick is not made up: the frame loop starts again
  }
}

void HackScreen::TimFireTimer() {
  processWindowEvents();  // what arrived while the last frame was drawn
  if (gone_) return;
  window_->beginDrawing();
  callsUntilWindowLook_ = kCallsPerWindowLook;
  session_->TimFireTimer();
  drawChanged();
}

bool HackScreen::tickShouldStop() {
  if (quitRequested_ && quitRequested_()) return true;
  if (--callsUntilWindowLook_ > 0) return false;
  callsUntilWindowLook_ = kCallsPerWindowLook;
  return window_->goneMeanwhile();
}

void HackScreen::drawChanged() {
  const QRegion changed = canvas_->takeDirtyRegion();
  if (!changed.isEmpty()) present(changed);
}

void HackScreen::applySize(QSize windowSize) {
  const QSize s = canvasSizeFor(windowSize);
  canvas_->resize(s);
  shareCanvas();
  session_->resize(s.width(), s.height());
  if (scale_ > 1 && !serverEnlarges_) {
    // The new picture: the whole canvas enlarged.
    enlarger_.enlargeAll(frame_, canvas_->image(), scale_);
  }
}

void HackScreen::collectWindowEvents() {
  if (gone_) return;
  for (const HackWindowEvent& e : window_->takeEvents()) {
    switch (e.kind) {
      case HackWindowEvent::Kind::Resized:
        pendingSize_ = e.size;  // of a storm of them, only the last size is worked
        break;
      case HackWindowEvent::Kind::Exposed:
        pendingExposed_ += e.rect;
        break;
      case HackWindowEvent::Kind::Gone:
        gone_ = true;
        TimFire.stop();
        emit windowGone();
        return;
    }
  }
}

void HackScreen::processWindowEvents() {
  collectWindowEvents();
  if (gone_) return;
  QRegion exposed;  // window pixels
  exposed.swap(pendingExposed_);
  if (pendingSize_) {
    applySize(*pendingSize_);
    exposed = QRegion(QRect(QPoint(0, 0), Usable(*pendingSize_)));
    pendingSize_.reset();
  }
  if (!exposed.isEmpty()) presentAgain(exposed);
}

}  // namespace tv
