#pragma once
// Hack mode's show: the same ShowSession as the full-screen show run, drawn into a window that a
// screen-saver daemon owns (HackWindow) instead of a window of our own. No input reaches it (the
// daemon ends the show), so mouse play is off and nothing closes it but the daemon: a signal or
// the window's destruction. It follows the window's size: the canvas keeps what overlaps and the
// new area is black, and random launches and the banner grid use the new size from the next tick.
// The display scale (section Display's Scale, or --scale) works as in the show run: the canvas is
// the window's size divided by it and each canvas pixel is drawn as a scale x scale block;
// automatic (0) is chosen by the window's height, anew at every size change. Of a batch of size
// changes only the last counts. The picture is bounded by the largest monitor the program serves
// (kMaxPicture, device pixels): a larger window shows it centred, the margins left to the
// window's own background, so a huge window costs no more than an 8K monitor. A tick of a huge
// list stops where it is once the quit query answers true or the window has gone.
// While the window is unmapped or fully covered, or the screen is blanked, nothing is drawn and
// the timer sleeps.
#include "CanvasBlit.h"
#include "ShowMusic.h"
#include "ShowSession.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace tv {

class HackWindow;
class SightWatch;
class RasterCanvas;
class MtRandom;
class QtSoundPort;
class QtGlyphRaster;

class HackScreen : public QObject {
  Q_OBJECT

 public:
  // `settings` as the show run takes them (hack-mode overrides applied); `sound`: play the launch
  // sounds, else the show is silent.
  HackScreen(ShowSettings settings, std::unique_ptr<HackWindow> window, bool sound, QObject* parent = nullptr);
  ~HackScreen() override;

  // The activation work of the show run: seed, reset, banner state, the list's load, then the
  // frame timer. A list that cannot be loaded is reported on the error output and the show plays
  // random launches instead, as the show run does after its error box.
  void start();
  // One tick, then the canvas's changed part copied onto the window.
  void TimFireTimer();
  // Size changes, exposures and the window's end, as the window reports them: collected as they
  // come (the end acted on at once), worked at the start of the next tick or here, so that a
  // storm of size changes costs one resize a tick at most.
  void collectWindowEvents();
  void processWindowEvents();
  // Asked during a tick: true when the program is to end (a daemon's signal came).
  void setQuitQuery(std::function<bool()> quitRequested) { quitRequested_ = std::move(quitRequested); }

  // The largest picture drawn, in the window's pixels.
  static constexpr QSize kMaxPicture{7680, 4320};
  // Where the picture stands in the window, and its size.
  QRect pictureRect() const { return QRect(offset_, picture_); }
  // Sleeps while `sight` says that nobody can see `window` (its id, SightWatch::kRootWindow for
  // the root window). Without it the show always draws.
  void watchSight(std::unique_ptr<SightWatch> sight, uint64_t window);
  bool asleep() const;

  ShowSession& session() { return *session_; }
  const RasterCanvas& canvas() const { return *canvas_; }
  bool timerRunning() const { return TimFire.isActive(); }
  bool soundOn() const { return sound_ != nullptr; }
  int displayScale() const { return scale_; }

 signals:
  // The window was destroyed (or its display went away): the show is over.
  void windowGone();

 private:
  void drawChanged();
  // Between launches and burst advances of a tick: whether to stop it here.
  bool tickShouldStop();
  void applySize(QSize windowSize);
  void sightChanged();
  // The canvas size for a window of `size`, choosing the display scale for it.
  QSize canvasSizeFor(QSize size);
  void shareCanvas();
  // At a display scale: the frame that the canvas is enlarged into on our side (black); the
  // change to it when the server refuses to enlarge after all.
  void makeFrame();
  void enlargeOnOurSide();
  // Copies the canvas's `canvasRegion` onto the window; at a display scale, what changed since the
  // last frame instead (the canvas's changed runs).
  void present(const QRegion& canvasRegion);
  // Draws the window's `windowRegion` again from the last picture.
  void presentAgain(const QRegion& windowRegion);

  std::unique_ptr<HackWindow> window_;
  std::unique_ptr<RasterCanvas> canvas_;
  std::unique_ptr<MtRandom> random_;
  std::unique_ptr<QtSoundPort> sound_;
  ShowMusic music_;  // the played list's music: with --sound only
  std::unique_ptr<QtGlyphRaster> raster_;
  std::unique_ptr<ShowSession> session_;
  std::unique_ptr<QSocketNotifier> events_;
  std::unique_ptr<SightWatch> sight_;
  bool started_ = false;
  QTimer TimFire;
  bool gone_ = false;
  int32_t scaleSetting_ = 0;
  int scale_ = 1;
  bool serverEnlarges_ = false;  // at a display scale above 1: the server enlarges the canvas
  QImage frame_;  // else at a display scale above 1: the window's picture, the canvas enlarged
  CanvasEnlarger enlarger_;  // keeps frame_ up to date
  QSize picture_;  // the window's size, bounded by kMaxPicture
  QPoint offset_;  // the picture's place in the window
  std::function<bool()> quitRequested_;
  int callsUntilWindowLook_ = 0;
  std::optional<QSize> pendingSize_;
  QRegion pendingExposed_;  // window pixels
};

}  // namespace tv
