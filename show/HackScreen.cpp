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
#include "SjisText.h"

#include <QPainter>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>

namespace tv {
namespace {

constexpr int kFrameMs = 50;  // one tick
constexpr int kGlyphFontPixels = 12;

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
  if (const int fd = window_->eventDescriptor(); fd >= 0) {
    events_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(events_.get(), &QSocketNotifier::activated, this, &HackScreen::processWindowEvents);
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
  scale_ = MonitorLayout::scaleFor(scaleSetting_, window, 1.0);
  if (scale_ > 1) {
    frame_ = QImage(window, QImage::Format_RGB32);
    frame_.fill(Qt::black);
  } else {
    frame_ = QImage();
  }
  return Usable(QSize(window.width() / scale_, window.height() / scale_));
}

// Unscaled, the canvas is drawn straight in the window's shared image where it has one, so that a
// tick's region reaches the server without a copy.
void HackScreen::shareCanvas() {
  if (scale_ != 1) return;
  QImage shared = window_->sharedImage(canvas_->image().size());
  if (!shared.isNull()) canvas_->moveImageInto(std::move(shared));
}

void HackScreen::present(const QRegion& canvasRegion) {
  if (scale_ == 1) {
    window_->draw(canvas_->image(), canvasRegion);
    return;
  }
  QRegion shown;
  QPainter p(&frame_);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : canvasRegion) {
    BlitCanvas(p, canvas_->image(), r, scale_, 1.0);
    shown += WindowRectOf(r, scale_, 1.0);
  }
  p.end();
  window_->draw(frame_, shown);
}

void HackScreen::presentAgain(const QRegion& windowRegion) {
  if (scale_ == 1) {
    window_->draw(canvas_->image(), windowRegion);
  } else {
    window_->draw(frame_, windowRegion);
  }
}

void HackScreen::start() {
  // The window turns black as the show run's does; what was on it before is not kept.
  canvas_->takeDirtyRegion();
  if (scale_ == 1) {
    window_->draw(canvas_->image(), QRegion(canvas_->image().rect()));
  } else {
    present(QRegion(canvas_->image().rect()));
    presentAgain(QRegion(frame_.rect()));  // the strips that the scale does not divide
  }
  session_->Activate(false);
  if (session_->LoadList(&LoadShowList)) {
    std::fprintf(stderr, "tarvelle: %s %s (%s)\n", SjisToUtf8(Sjis("ファイルを開くのに失敗しました！")).c_str(),
                 SjisToUtf8(Sjis("ランダム再生を行います。")).c_str(),
                 SjisToUtf8(session_->settings().FileName).c_str());
    session_->ListLoadFailed();
  } else if (sound_) {
    music_ = StartShowMusic(session_->settings());
    music_.follow(*session_);
  }
  processWindowEvents();
  if (!gone_) TimFire.start();
}

void HackScreen::TimFireTimer() {
  processWindowEvents();  // what arrived while the last frame was drawn
  if (gone_) return;
  window_->beginDrawing();
  session_->TimFireTimer();
  drawChanged();
}

void HackScreen::drawChanged() {
  const QRegion changed = canvas_->takeDirtyRegion();
  if (!changed.isEmpty()) present(changed);
}

void HackScreen::processWindowEvents() {
  if (gone_) return;
  QRegion exposed;  // window pixels
  bool resized = false;
  for (const HackWindowEvent& e : window_->takeEvents()) {
    switch (e.kind) {
      case HackWindowEvent::Kind::Resized: {
        const QSize s = canvasSizeFor(e.size);
        canvas_->resize(s);
        shareCanvas();
        session_->resize(s.width(), s.height());
        resized = true;
        exposed += QRect(QPoint(0, 0), Usable(e.size));
        break;
      }
      case HackWindowEvent::Kind::Exposed:
        exposed += e.rect;
        break;
      case HackWindowEvent::Kind::Gone:
        gone_ = true;
        TimFire.stop();
        emit windowGone();
        return;
    }
  }
  if (resized && scale_ > 1) {
    // The new picture: the whole canvas enlarged.
    QPainter p(&frame_);
    BlitCanvas(p, canvas_->image(), canvas_->image().rect(), scale_, 1.0);
  }
  if (!exposed.isEmpty()) presentAgain(exposed);
}

}  // namespace tv
