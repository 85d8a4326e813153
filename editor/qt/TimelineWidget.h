#pragma once
// The timeline under the preview ("タイムライン"): the time ruler, the music's waveform with its
// beats and onsets when the list has music, the list's start, every launching row as a cue
// (a marker at its break in the row's colour), the playback position, a scroll bar and the
// "拍に合わせる" toggle. Clicks, drags, keys and the wheel go to the editor's Timeline rules and
// the session's commands; this only draws and forwards.
#include "ListMusic.h"
#include "Timeline.h"

#include <QWidget>

#include <vector>

class QScrollBar;
class QToolButton;

namespace tv {

class TfrmGEdit;

class TimelineWidget : public QWidget {
  Q_OBJECT

 public:
  // Put under the window's preview; follows the window's list and grid selection by itself.
  explicit TimelineWidget(TfrmGEdit& window);

  void setMusic(const music::MusicOverview& overview, int32_t offsetMs);
  void clearMusic();
  bool hasMusic() const { return timeline_.hasMusic(); }
  // ms on the axis; < 0 hides the position line. The view follows it.
  void setPosition(int64_t ms);
  int64_t position() const { return positionMs_; }
  // A run's tick went by without the music's clock: the position from the run's own count.
  void followRun();

  Timeline& timeline() { return timeline_; }
  // The drawing as it stands, for tests and screenshots.
  void paintInto(QPainter& p);
  QToolButton* snapButton() const { return snap_; }
  QScrollBar* scrollBar() const { return bar_; }
  // The list or its music changed: cues anew (deferred to the next event-loop turn unless now).
  void refresh();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  int drawHeight() const;
  void syncBar();
  void listChanged();
  void moveSelection(int64_t ticks);

  TfrmGEdit& window_;
  Timeline timeline_;
  music::MusicOverview overview_;
  QScrollBar* bar_ = nullptr;
  QToolButton* snap_ = nullptr;
  int64_t positionMs_ = -1;
  bool refreshQueued_ = false;
  bool syncing_ = false;
  std::vector<TimelineCueLayout> cues_;  // reused by every paint
};

}  // namespace tv
