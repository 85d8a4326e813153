#pragma once
// TfrmScreen: the screen-saver run's full-screen window. Black, frameless, on top, without a
// task-bar entry. It owns the canvas image, the frame timer TimFire and the platform parts, and
// forwards its handlers to ShowSession, which holds the rules.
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

class TfrmScreen : public QWidget {
  Q_OBJECT

 public:
  // Takes the settings from "Tarvelle.ini" beside the executable.
  explicit TfrmScreen(QWidget* parent = nullptr);
  // Takes the given settings (missing sounds already switched off by the caller).
  TfrmScreen(ShowSettings settings, const std::string& firstArg, QWidget* parent = nullptr);
  ~TfrmScreen() override;

  ShowSession& session() { return *session_; }
  const RasterCanvas& canvas() const { return *canvas_; }
  bool timerRunning() const { return TimFire.isActive(); }
  // Test seam: stops the frame timer, so that a test runs the ticks itself.
  void stopFrameTimerForTest() { TimFire.stop(); }
  // The entry of the screen font list (cmbFont) that the glyph raster draws in.
  const std::vector<std::string>& fontNames() const { return cmbFont_; }
  int fontIndex() const { return fontIndex_; }

  // Runs the once-only activation work now (also called on the first activation).
  void FormActivate();
  void TimFireTimer();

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
  void FormCreate(ShowSettings settings);
  void takeFocus(int attemptsLeft);
  void setKeyboardGrab(bool on);
  void repaintDirty();

  std::string firstArg_;
  std::unique_ptr<RasterCanvas> canvas_;
  std::unique_ptr<MtRandom> random_;
  std::unique_ptr<QtSoundPort> sound_;
  std::unique_ptr<QtGlyphRaster> raster_;
  std::unique_ptr<ShowSession> session_;
  std::unique_ptr<Gate> gate_;
  std::vector<std::string> cmbFont_;
  int fontIndex_ = 0;
  QTimer TimFire;
  bool activated_ = false;
  bool keyboardGrabbed_ = false;
  bool boxOpen_ = false;  // the list's error box is up: the show leaves it the focus
};

}  // namespace tv
