#pragma once
// The editor's run state and its rules: the frame tick that launches list rows into the
// preview's slot table, the six run actions, the time bar, and recording by clicks and drags.
// Plain C++: the window hands in its list, the preview's slot table and context, and a view.
#include "BurstSlots.h"
#include "EditorRunView.h"
#include "ProgramList.h"
#include "RandomSource.h"

#include <functional>
#include <string>

namespace tv {

class EditorRun {
 public:
  static constexpr int kTimerIntervalMs = 50;
  static constexpr int kRandomChoice = 10;  // ChosenType / ChosenColor value for a random pick

  // ctx is the preview's burst context (its scaleX/scaleY are PreviewScaleX/PreviewScaleY, its
  // sound port is stopped by stop). sharedPlayRow: a window that keeps its own PlayRow (the time
  // bar's position) hands it in, so that both read and write the one variable. All references
  // must outlive the run.
  EditorRun(ProgramList& list, TBurstSlots& slots, BurstContext& ctx, RandomSource& random, EditorRunView& view,
            int* sharedPlayRow = nullptr);

  // --- state ---
  bool Running() const { return running_; }
  bool Recording() const { return recording_; }
  bool Dragging() const { return dragging_; }
  int PlayRow() const { return playRow_; }
  int LaunchTicks() const { return launchTicks_; }
  bool Paused() const { return buttons_.stay; }
  const RunButtons& Buttons() const { return buttons_; }
  bool TimerOn() const { return timerOn_; }
  int TimeBarMax() const { return barMax_; }
  int TimeBarPosition() const { return barPos_; }
  // Counts the recordings begun (the record button or key while no recording went on).
  int RecordingNumber() const { return recordings_; }

  // Running, Recording, LaunchTicks, PlayRow, Dragging back to their start and the slot table
  // emptied. Timer, buttons and status bar are left alone.
  void ResetRun();

  // One frame: launches the rows that are due, advances every burst, stops a finished playback.
  void TimFireTimer();

  // --- run buttons and their menu items ---
  void sbnBeginClick();
  void sbnRecClick();
  void sbnPlayClick();
  void sbnEndClick();
  // The pause button was clicked (its down state already flipped by the click) or its menu item
  // or key: flips the state, then pauses or resumes.
  void sbnStayClick();
  void sbnStopClick();

  // The window closes: the frame timer goes off and any sound stops.
  void WindowClosing();

  // --- time bar ---
  // A change of the bar's position (by the user or the program): clamped into 0..maximum, then
  // PlayRow := position and the labels follow.
  void slbTimeChange(int position);
  // The bar's maximum; a position above it comes down with it.
  void setTimeBarMax(int maximum);
  // UpdateRowStatus's part: maximum := row count - 1, position := PlayRow.
  void refreshTimeBar();
  enum class ScrollKind { LineStep, PageStep, Thumb, EndScroll, Other };
  // A scroll notification while the user works the bar; positionBefore is where the bar stood
  // before this notification moves it.
  void slbTimeScroll(ScrollKind kind, int positionBefore);

  // --- recording and the pointer (preview coordinates) ---
  void RecordBurst(int type, int color, int x, int y);
  void pbxScreenMouseDown(int x, int y);  // left button only; the caller filters the others
  void pbxScreenMouseMove(int x, int y);
  void pbxScreenMouseUp();

  // A point of the preview (pixels) in the list's coordinates, as a recording writes its Left and Top.
  int ListLeftOf(int x) const;
  int ListTopOf(int y) const;

  // The type and colour a recording writes: the chosen one, or a random pick that is never
  // character (9), black (8) or rainbow (9).
  int ChooseType();
  int ChooseColor();

  // Called with every launch of a list row (the slot index, after its cells are filled); for
  // tools and tests that follow what a playback sends up.
  std::function<void(int slot)> onLaunch;
  // After every frame tick, whoever ran it (the timer, a single step, a drag): for a clock that
  // counts the run's ticks (the music's).
  std::function<void()> onTick;

 private:
  void launchPhase();
  bool launchRow(int firstRow);  // false: the row misfired and the launch phase ends
  void misfire(int row);
  // The time bar on `row`, rows firstRow..row selected and shown; the next row to play after it.
  void showPlayedRows(int firstRow, int row);
  void recordAt(int x, int y);
  void showTimeBar();
  void setButtons(const RunButtons& b);
  void setTimer(bool on);
  void stop();
  std::string rowMessage(int row, const char* textUtf8) const;
  std::string glyphFor(int row);

  ProgramList& list_;
  TBurstSlots& slots_;
  BurstContext& ctx_;
  RandomSource& random_;
  EditorRunView& view_;

  bool running_ = false;
  bool recording_ = false;
  bool dragging_ = false;
  int ownPlayRow_ = 0;
  int& playRow_;
  int launchTicks_ = 0;
  RunButtons buttons_;
  bool timerOn_ = false;
  int barMax_ = 0;
  int barPos_ = 0;
  int recordings_ = 0;
};

}  // namespace tv
