#pragma once
// TfrmScreen: the screen-saver run's full-screen window. Black, frameless, on top, without a
// task-bar entry. It owns the canvas image, the frame timer TimFire and the platform parts, and
// forwards its handlers to ShowSession, which holds the rules. On a desk of several monitors a
// ShowDesk runs one per monitor (or one over them all) with one frame timer for all of them.
// The canvas is shown at a display scale: each canvas pixel is a scale x scale block of device
// pixels, and pointer positions are divided by it.
#include "DirectPresenter.h"
#include "MonitorLayout.h"
#include "ShowSession.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace tv {

class RasterCanvas;
class MtRandom;
class QtSoundPort;
class QtGlyphRaster;

class TfrmScreen;

// What a show window asks of the desk that runs it beside others.
class ScreenDesk {
 public:
  virtual ~ScreenDesk() = default;
  // The window became active (or its activation fallback ran): every show of the desk starts.
  virtual void activateAll() = 0;
  // A request to close `asking`: whether it may go ahead (the desk then closes every window).
  virtual bool queryClose(TfrmScreen& asking) = 0;
};

class TfrmScreen : public QWidget {
  Q_OBJECT

 public:
  // Takes the settings from "Tarvelle.ini" beside the executable.
  explicit TfrmScreen(QWidget* parent = nullptr);
  // Takes the given settings (missing sounds already switched off by the caller).
  TfrmScreen(ShowSettings settings, const std::string& firstArg, QWidget* parent = nullptr);
  // One window of a desk: placed and scaled by `plan`, ticked and closed by `desk`, which also
  // owns the system's screen-saver running flag. `keyboard`: this window takes the focus.
  TfrmScreen(ShowSettings settings, const std::string& firstArg, const ShowWindowPlan& plan, ScreenDesk* desk,
             bool keyboard);
  ~TfrmScreen() override;

  ShowSession& session() { return *session_; }
  const RasterCanvas& canvas() const { return *canvas_; }
  const ShowWindowPlan& plan() const { return plan_; }
  int displayScale() const { return plan_.scale; }
  bool timerRunning() const { return TimFire.isActive(); }
  // Test seam: stops the frame timer, so that a test runs the ticks itself.
  void stopFrameTimerForTest() { TimFire.stop(); }
  // The entry of the screen font list (cmbFont) that the glyph raster draws in.
  const std::vector<std::string>& fontNames() const { return cmbFont_; }
  int fontIndex() const { return fontIndex_; }
  // True once the ticks reach the screen through the direct presenter rather than the toolkit.
  bool presentsDirectly() const { return presenter_ != nullptr; }
  // Whether the direct presenter has the server enlarge a display scale.
  bool serverEnlarges() const;
  // Test seam: where the direct presenter, once opened, enlarges a display scale.
  void setScaledPresentingForTest(ScaledPresenting how) { scaledPresenting_ = how; }

  // Runs the once-only activation work now (also called on the first activation).
  void FormActivate();
  void TimFireTimer();

  // The parts of the activation, for a desk that activates its windows together: the once-only
  // work without the list's error box (true when the list load FAILED), the box, and the
  // fallback to random launches after it.
  bool activateShow();
  void showListError();
  void listLoadFailed() { session_->ListLoadFailed(); }
  // This window's password check (the platform's screen-saver services).
  PasswordGate& passwordGate();
  // Brings the window forward and, for the keyboard window, takes the keyboard.
  void takeFocusNow() { takeFocus(kFocusAttempts); }
  // Whether this window of a desk takes the keyboard (and takes it now when it does).
  void setKeyboardWindow(bool on);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  class Gate;
  static constexpr int kFocusAttempts = 20;
  void FormCreate(ShowSettings settings);
  void takeFocus(int attemptsLeft);
  void setKeyboardGrab(bool on);
  void repaintDirty();
  bool presentDirectly(const QRegion& region);
  bool eventFilter(QObject* watched, QEvent* e) override;

  std::string firstArg_;
  ShowWindowPlan plan_;
  ScreenDesk* desk_ = nullptr;
  bool keyboard_ = true;
  std::unique_ptr<RasterCanvas> canvas_;
  std::unique_ptr<MtRandom> random_;
  std::unique_ptr<QtSoundPort> sound_;
  std::unique_ptr<QtGlyphRaster> raster_;
  std::unique_ptr<ShowSession> session_;
  std::unique_ptr<Gate> gate_;
  std::unique_ptr<DirectPresenter> presenter_;
  bool presenterTried_ = false;
  ScaledPresenting scaledPresenting_ = ScaledPresenting::Best;
  std::vector<std::string> cmbFont_;
  int fontIndex_ = 0;
  QTimer TimFire;
  bool activated_ = false;
  bool keyboardGrabbed_ = false;
  bool boxOpen_ = false;  // the list's error box is up: the show leaves it the focus
};

}  // namespace tv
