#include "HackScreen.h"

#include "FontList.h"
#include "HackWindow.h"
#include "ListFile.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "QtSoundPort.h"
#include "RasterCanvas.h"
#include "SjisText.h"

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
    : QObject(parent), window_(std::move(window)) {
  const QSize size = Usable(window_->size());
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

void HackScreen::start() {
  // The window turns black as the show run's does; what was on it before is not kept.
  canvas_->takeDirtyRegion();
  window_->draw(canvas_->image(), QRegion(canvas_->image().rect()));
  session_->Activate(false);
  if (session_->LoadList(&LoadShowList)) {
    std::fprintf(stderr, "tarvelle: %s %s (%s)\n", SjisToUtf8(Sjis("ファイルを開くのに失敗しました！")).c_str(),
                 SjisToUtf8(Sjis("ランダム再生を行います。")).c_str(),
                 SjisToUtf8(session_->settings().FileName).c_str());
    session_->ListLoadFailed();
  }
  processWindowEvents();
  if (!gone_) TimFire.start();
}

void HackScreen::TimFireTimer() {
  processWindowEvents();  // what arrived while the last frame was drawn
  if (gone_) return;
  session_->TimFireTimer();
  drawChanged();
}

void HackScreen::drawChanged() {
  const QRegion changed = canvas_->takeDirtyRegion();
  if (!changed.isEmpty()) window_->draw(canvas_->image(), changed);
}

void HackScreen::processWindowEvents() {
  if (gone_) return;
  QRegion exposed;
  for (const HackWindowEvent& e : window_->takeEvents()) {
    switch (e.kind) {
      case HackWindowEvent::Kind::Resized: {
        const QSize s = Usable(e.size);
        canvas_->resize(s);
        session_->resize(s.width(), s.height());
        exposed += canvas_->image().rect();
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
  if (!exposed.isEmpty()) window_->draw(canvas_->image(), exposed);
}

}  // namespace tv
