#pragma once
// The show on a time axis, for the timeline under the preview: every row that launches is a cue
// from the tick it launches in to the tick its burst breaks in (RowTimings, the run's own rule
// with its misfires), drawn over the music's time (tick 1 at the music's offset; without music
// at 0 ms). The view (zoom from the whole list down to about 2 s across, scrolling), what lies
// under the pointer, the moves of a drag or of the arrow keys (whole ticks; the rows that are not
// moved keep their moments, the row after the moved ones takes up the change in its Time, and a
// row never passes its neighbour), the snap of a drag to the music's beats and onsets, and the
// place of a row added on the axis. Plain C++: the faces draw what layout() gives and forward
// their input; the list changes only through EditorSession.
#include "Canvas.h"
#include "EditorSessionView.h"
#include "MusicTiming.h"
#include "ProgramList.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// A row that launches, on the axis.
struct TimelineCue {
  int row = 0;
  int64_t launchTick = 0, breakTick = 0;  // 1-based ticks (RowTiming)
  int type = 0, color = 0;                // TypeCodeOf, ColorCodeOf its cells (0: none of the names)
};
// The cues of the rows that launch, in row order (so in launch order); misfiring rows have none.
std::vector<TimelineCue> TimelineCues(const ProgramList& list, const std::vector<RowTiming>& timings);

// A marker's fill: the burst's own colour at full strength (none of the names: white, as the run
// draws it). Rainbow (9) has several: kRainbowCode's marker is drawn in RainbowStripes.
inline constexpr int kRainbowCode = 9;
Rgb CueColorOf(int colorCode);
const std::array<Rgb, 3>& RainbowStripes();

// ---- moves over the list (ticks) ----

// The move of rows top..bottom by delta ticks brought within its bounds: the top row launches no
// earlier than the row above it (a tick later after a misfire; the first row no earlier than
// tick 1), and the bottom row no later than the row after it. 0 when the top row's Time is no
// whole number (it has no launch to move) or the row after the moved ones has none (it could not
// take up the change), and when the rows are not in the list.
int64_t ClampRowMove(const ProgramList& list, const std::vector<RowTiming>& timings, int top, int bottom,
                     int64_t delta);

struct TimeCellChange {
  int row = 0;
  std::string time;  // the Time cell's new text
  friend bool operator==(const TimeCellChange&, const TimeCellChange&) = default;
};
// The Time cells that moving rows top..bottom by delta ticks (brought within bounds first) writes:
// the top row's, and the next row's so that it keeps its launch. Cells whose text stays are left
// out; the rest of the list keeps its cells as they are (negative Times too).
std::vector<TimeCellChange> RowMoveCells(const ProgramList& list, const std::vector<RowTiming>& timings, int top,
                                         int bottom, int64_t delta);

// Where a new row that is to launch in launchTick goes: before the first row that launches later,
// its Time from the row above (brought up to the earliest tick possible there), and the next
// row's new Time so that it keeps its moment.
struct TimelineInsert {
  int row = 0;       // the new row's index
  std::string time;  // its Time
  std::optional<TimeCellChange> next;
};
TimelineInsert PlanTimelineInsert(const ProgramList& list, const std::vector<RowTiming>& timings,
                                  int64_t launchTick);

// The time bar's row for a tick: the first row that launches (or misfires) in that tick or later;
// the last row when none does.
int RowAtTick(const std::vector<RowTiming>& timings, int64_t tick);
// Where a run stands on the axis: launchTicks ticks after the launch tick of the row before
// playRow (tick 1 for a run at the first row).
int64_t RunPositionTick(const std::vector<RowTiming>& timings, int playRow, int launchTicks);

// ---- the view ----

struct TimelineMusic {
  int32_t offsetMs = 0;               // the music's time of tick 1
  int64_t lengthMs = 0;               // 0: no music
  std::vector<double> snapTargetsMs;  // beats and onsets, ascending
  double bpm = 0;                     // 0: no tempo
};

// A cue as drawn: only those that show in the view.
struct TimelineCueLayout {
  int row = 0;
  int launchX = 0, breakX = 0, y = 0;  // pixels in the timeline
  int type = 0, color = 0;
  bool selected = false;
  bool labelled = false;  // room for the type's first character to the right of its marker, clear
                          // of every other marker and label
};
struct TimelineRulerMark {
  int x = 0;
  std::string label;  // "12", "1.5", "1:05"; empty for a minor mark
};

class Timeline {
 public:
  static constexpr int kRulerHeight = 16;    // the ruler's band at the top, pixels
  static constexpr int kLanes = 10;          // a lane per type (1..9), the last for unknown ones
  static constexpr int kMarkerHalf = 4;      // a marker is (2 x 4 + 1) pixels square
  static constexpr int kLabelRoom = 16;      // pixels a label needs right of its marker
  static constexpr int kLabelHalfHeight = 7;  // a label reaches this far above and below its marker's middle
  static constexpr double kNarrowestMs = 2000;  // the deepest zoom shows this much
  static constexpr int kLeadPx = 8;            // ground left of the axis' start, for its first marker

  // The list changed: its timings and cues anew (the view keeps its place, a view that showed
  // the whole list shows the whole list again).
  void setList(const ProgramList& list);
  void setMusic(TimelineMusic music);
  const TimelineMusic& music() const { return music_; }
  bool hasMusic() const { return music_.lengthMs > 0; }
  // The drawing area in pixels (without a face's scroll bar).
  void setSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  const std::vector<RowTiming>& timings() const { return timings_; }
  const std::vector<TimelineCue>& cues() const { return cues_; }

  // ---- axis ----
  double msOfTick(int64_t tick) const { return static_cast<double>(MusicTimeOfTick(tick, music_.offsetMs)); }
  double xOfMs(double ms) const { return (ms - startMs_) / msPerPx_; }
  double msOfX(double x) const { return startMs_ + x * msPerPx_; }
  double xOfTick(int64_t tick) const { return xOfMs(msOfTick(tick)); }
  int64_t tickAtX(double x) const { return TickNearestTo(msOfX(x), music_.offsetMs); }
  // The whole axis: from the earlier of 0 ms and the list's start to the later of the music's end
  // and a second after the last break. The view may start kLeadPx pixels before it.
  double extentStartMs() const { return extentStart_; }
  double extentEndMs() const { return extentEnd_; }

  // ---- zoom and scroll ----
  double msPerPx() const { return msPerPx_; }
  double startMs() const { return startMs_; }
  double spanMs() const { return msPerPx_ * width_; }
  double widestMsPerPx() const;    // the whole axis across
  double narrowestMsPerPx() const;  // kNarrowestMs across
  // Zoom by factor (> 1 in, < 1 out) keeping the time under anchorX where it is.
  void zoomBy(double factor, double anchorX);
  void zoomIn() { zoomBy(1.5, width_ / 2.0); }
  void zoomOut() { zoomBy(1 / 1.5, width_ / 2.0); }
  void showWhole();
  // The left edge to startMs (kept within the axis).
  void scrollTo(double startMs);
  void scrollByPx(double px) { scrollTo(startMs_ + px * msPerPx_); }
  // While playing: a position outside the view's inner part pages the view onto it.
  void follow(double ms);

  // ---- what is drawn ----
  int laneY(int type) const;
  // The cues in view, in row order; selection: the grid's selected rows (none: nothing outlined).
  void layout(std::optional<EditorRowRange> selection, std::vector<TimelineCueLayout>& out) const;
  std::vector<TimelineRulerMark> ruler() const;
  static std::string TimeLabel(double ms, double stepMs);

  // The row whose marker lies under (x, y), the nearest when several do; -1 for empty ground.
  int hitTest(int x, int y) const;

  // ---- dragging and keys ----
  // A drag of rows `rows` begins with the pointer at x on the marker of `grabbedRow`. editKey:
  // the session's key (EditorSession::NewDragKey) under which the drag's moves are one step.
  void beginDrag(int grabbedRow, EditorRowRange rows, double x, int64_t editKey = 0);
  int64_t dragEditKey() const { return drag_ ? drag_->editKey : 0; }
  bool dragging() const { return drag_.has_value(); }
  EditorRowRange dragRows() const { return drag_ ? drag_->rows : EditorRowRange{}; }
  int dragGrabbedRow() const { return drag_ ? drag_->grabbedRow : -1; }
  // The pointer at x: the move (ticks, from where the drag began) it asks for; with snap, the
  // grabbed row's break goes to the beat or onset nearest to where the pointer puts it.
  int64_t dragDelta(double x, bool snap) const;
  // What the rows have been moved by since the drag began (the face adds what the session did).
  int64_t& dragApplied() { return drag_->applied; }
  void endDrag() { drag_.reset(); }
  // Left/Right (direction -1/+1): a tick; with byBeat and a tempo, a beat's ticks.
  int64_t nudgeTicks(int direction, bool byBeat) const;
  // The beat's length in whole ticks (at least 1); 0 without a tempo.
  int64_t beatTicks() const;

 private:
  void updateExtent();
  void clampView();
  struct Drag {
    int grabbedRow = 0;
    EditorRowRange rows;
    double startX = 0;
    int64_t grabbedBreakTick = 0;
    int64_t applied = 0;
    int64_t editKey = 0;
  };

  std::vector<RowTiming> timings_;
  std::vector<TimelineCue> cues_;
  int64_t maxBreakSpan_ = 0;  // the longest launch-to-break of any cue, ticks
  TimelineMusic music_;
  int width_ = 400, height_ = 100;
  double extentStart_ = 0, extentEnd_ = kNarrowestMs;
  double msPerPx_ = kNarrowestMs / 400;
  double startMs_ = 0;
  bool whole_ = true;  // the view shows the whole axis and keeps doing so as the list grows
  std::optional<Drag> drag_;
};

}  // namespace tv
