#include "Timeline.h"

#include "Colors.h"
#include "ListFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tv {
namespace {

constexpr int64_t kMaxTime = std::numeric_limits<int32_t>::max();  // a Time cell's largest value
constexpr double kTailMs = 1000;  // the axis runs this far past the last break

bool TimeParses(const ProgramList& list, int row) {
  return ParseListInt(list.rows[static_cast<size_t>(row)][kColTime]).has_value();
}

// The earliest tick the row may launch in: the tick of the row above (tick 1 for the first row),
// a tick later when that one misfired.
int64_t EarliestTick(const std::vector<RowTiming>& t, int row) {
  if (row == 0) return 1;
  const RowTiming& above = t[static_cast<size_t>(row) - 1];
  return above.tick + (above.launches ? 0 : 1);
}
int64_t PreviousTick(const std::vector<RowTiming>& t, int row) {
  return row == 0 ? 1 : t[static_cast<size_t>(row) - 1].tick;
}

double NearestOf(const std::vector<double>& sorted, double v) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), v);
  if (it == sorted.end()) return sorted.back();
  if (it != sorted.begin() && v - *(it - 1) <= *it - v) return *(it - 1);
  return *it;
}

}  // namespace

std::vector<TimelineCue> TimelineCues(const ProgramList& list, const std::vector<RowTiming>& timings) {
  std::vector<TimelineCue> cues;
  cues.reserve(timings.size());
  for (size_t r = 0; r < timings.size() && r < list.rows.size(); ++r) {
    if (!timings[r].launches) continue;
    cues.push_back({static_cast<int>(r), timings[r].tick, timings[r].breakTick, TypeCodeOf(list.rows[r][kColType]),
                    ColorCodeOf(list.rows[r][kColColor])});
  }
  return cues;
}

Rgb CueColorOf(int colorCode) {
  if (colorCode == kRainbowCode) return kWhite;
  return Fade(ChannelsOf(colorCode), 255);
}

const std::array<Rgb, 3>& RainbowStripes() {
  static constexpr std::array<Rgb, 3> stripes{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
  return stripes;
}

// ---- moves

int64_t ClampRowMove(const ProgramList& list, const std::vector<RowTiming>& t, int top, int bottom, int64_t delta) {
  const int n = static_cast<int>(std::min(t.size(), list.rows.size()));
  if (top < 0 || bottom < top || bottom >= n || delta == 0) return 0;
  if (!TimeParses(list, top)) return 0;
  const int64_t topTick = t[static_cast<size_t>(top)].tick;
  const int64_t topTime = topTick - PreviousTick(t, top);  // its Time as the run counts it
  int64_t lower = EarliestTick(t, top) - topTick;
  int64_t upper = kMaxTime - topTime;
  if (bottom + 1 < n) {
    if (!TimeParses(list, bottom + 1)) return 0;
    const int64_t nextTime = t[static_cast<size_t>(bottom) + 1].tick - t[static_cast<size_t>(bottom)].tick;
    const int64_t nextLeast = t[static_cast<size_t>(bottom)].launches ? 0 : 1;
    upper = std::min(upper, nextTime - nextLeast);
    lower = std::max(lower, nextTime - kMaxTime);
  }
  return std::clamp(delta, std::min<int64_t>(lower, 0), std::max<int64_t>(upper, 0));
}

std::vector<TimeCellChange> RowMoveCells(const ProgramList& list, const std::vector<RowTiming>& t, int top, int bottom,
                                         int64_t delta) {
  std::vector<TimeCellChange> cells;
  delta = ClampRowMove(list, t, top, bottom, delta);
  if (delta == 0) return cells;
  auto put = [&](int row, int64_t time) {
    std::string text = std::to_string(time);
    if (text != list.rows[static_cast<size_t>(row)][kColTime]) cells.push_back({row, std::move(text)});
  };
  const int64_t topTick = t[static_cast<size_t>(top)].tick;
  put(top, topTick + delta - PreviousTick(t, top));
  if (static_cast<size_t>(bottom) + 1 < t.size() && static_cast<size_t>(bottom) + 1 < list.rows.size()) {
    const int64_t nextTick = t[static_cast<size_t>(bottom) + 1].tick;
    put(bottom + 1, nextTick - (t[static_cast<size_t>(bottom)].tick + delta));
  }
  return cells;
}

TimelineInsert PlanTimelineInsert(const ProgramList& list, const std::vector<RowTiming>& t, int64_t launchTick) {
  const int n = static_cast<int>(std::min(t.size(), list.rows.size()));
  const auto later = std::upper_bound(t.begin(), t.begin() + n, launchTick,
                                      [](int64_t tick, const RowTiming& r) { return tick < r.tick; });
  TimelineInsert plan;
  plan.row = static_cast<int>(later - t.begin());
  const int64_t previous = PreviousTick(t, plan.row);
  const int64_t launch = std::clamp(launchTick, EarliestTick(t, plan.row), previous + kMaxTime);
  plan.time = std::to_string(launch - previous);
  if (plan.row < n && TimeParses(list, plan.row)) {
    // The row that followed keeps its launch: its Time now counts from the new row.
    const int64_t nextTime = std::max<int64_t>(0, t[static_cast<size_t>(plan.row)].tick - launch);
    std::string text = std::to_string(nextTime);
    if (text != list.rows[static_cast<size_t>(plan.row)][kColTime]) plan.next = TimeCellChange{plan.row + 1, text};
  }
  return plan;
}

int RowAtTick(const std::vector<RowTiming>& t, int64_t tick) {
  if (t.empty()) return 0;
  const auto it =
      std::lower_bound(t.begin(), t.end(), tick, [](const RowTiming& r, int64_t v) { return r.tick < v; });
  return it == t.end() ? static_cast<int>(t.size()) - 1 : static_cast<int>(it - t.begin());
}

int64_t RunPositionTick(const std::vector<RowTiming>& t, int playRow, int launchTicks) {
  int64_t base = 1;
  if (playRow > 0 && !t.empty()) base = t[static_cast<size_t>(std::min<int>(playRow, static_cast<int>(t.size()))) - 1].tick;
  return std::max<int64_t>(1, base + launchTicks - 1);
}

// ---- the view

void Timeline::setList(const ProgramList& list) {
  timings_ = RowTimings(list);
  cues_ = TimelineCues(list, timings_);
  maxBreakSpan_ = 0;
  for (const TimelineCue& c : cues_) maxBreakSpan_ = std::max(maxBreakSpan_, c.breakTick - c.launchTick);
  updateExtent();
}

void Timeline::setMusic(TimelineMusic music) {
  music_ = std::move(music);
  std::sort(music_.snapTargetsMs.begin(), music_.snapTargetsMs.end());
  updateExtent();
}

void Timeline::setSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  if (whole_) msPerPx_ = widestMsPerPx();
  clampView();
}

void Timeline::updateExtent() {
  int64_t lastBreak = 1;
  for (const TimelineCue& c : cues_) lastBreak = std::max(lastBreak, c.breakTick);
  extentStart_ = std::min<double>(0, music_.offsetMs);
  extentEnd_ = std::max({static_cast<double>(music_.lengthMs), msOfTick(lastBreak) + kTailMs, extentStart_ + kNarrowestMs});
  if (whole_) msPerPx_ = widestMsPerPx();
  clampView();
}

double Timeline::widestMsPerPx() const { return (extentEnd_ - extentStart_) / std::max(1, width_ - kLeadPx); }
double Timeline::narrowestMsPerPx() const { return std::min(kNarrowestMs / width_, widestMsPerPx()); }

void Timeline::clampView() {
  msPerPx_ = std::clamp(msPerPx_, narrowestMsPerPx(), widestMsPerPx());
  whole_ = msPerPx_ >= widestMsPerPx() * (1 - 1e-9);
  const double first = extentStart_ - kLeadPx * msPerPx_;  // a marker at the very start shows whole
  const double last = std::max(first, extentEnd_ - spanMs());
  startMs_ = std::clamp(startMs_, first, last);
}

void Timeline::zoomBy(double factor, double anchorX) {
  if (!(factor > 0)) return;
  const double anchorMs = msOfX(anchorX);
  msPerPx_ = std::clamp(msPerPx_ / factor, narrowestMsPerPx(), widestMsPerPx());
  startMs_ = anchorMs - anchorX * msPerPx_;
  whole_ = false;
  clampView();
}

void Timeline::showWhole() {
  msPerPx_ = widestMsPerPx();
  startMs_ = extentStart_ - kLeadPx * msPerPx_;
  clampView();
}

void Timeline::scrollTo(double startMs) {
  startMs_ = startMs;
  clampView();
}

void Timeline::follow(double ms) {
  const double span = spanMs();
  if (ms >= startMs_ && ms <= startMs_ + span * 0.9) return;
  scrollTo(ms - span * 0.1);
}

// ---- drawing

int Timeline::laneY(int type) const {
  const int top = kRulerHeight + 2;
  const int laneHeight = std::max(1, (height_ - top - 2) / kLanes);
  const int lane = type >= 1 && type <= 9 ? type - 1 : kLanes - 1;
  return top + lane * laneHeight + laneHeight / 2;
}

void Timeline::layout(std::optional<EditorRowRange> selection, std::vector<TimelineCueLayout>& out) const {
  out.clear();
  const double margin = kMarkerHalf + kLabelRoom + 1;
  const int64_t firstTick = TickNearestTo(msOfX(-margin), music_.offsetMs) - maxBreakSpan_ - 1;
  const int64_t lastTick = TickNearestTo(msOfX(width_ + margin), music_.offsetMs) + 1;
  auto it = std::lower_bound(cues_.begin(), cues_.end(), firstTick,
                             [](const TimelineCue& c, int64_t v) { return c.launchTick < v; });
  for (; it != cues_.end() && it->launchTick <= lastTick; ++it) {
    const double bx = xOfTick(it->breakTick);
    if (bx < -margin) continue;
    TimelineCueLayout c;
    c.row = it->row;
    c.launchX = static_cast<int>(std::floor(xOfTick(it->launchTick)));
    c.breakX = static_cast<int>(std::floor(bx));
    c.y = laneY(it->type);
    c.type = it->type;
    c.color = it->color;
    c.selected = selection && it->row >= selection->top && it->row <= selection->bottom;
    out.push_back(c);
  }
  // A label where the next marker of the same lane leaves room for it.
  int nextX[kLanes];
  std::fill(std::begin(nextX), std::end(nextX), std::numeric_limits<int>::max());
  for (auto c = out.rbegin(); c != out.rend(); ++c) {
    const int lane = c->type >= 1 && c->type <= 9 ? c->type - 1 : kLanes - 1;
    c->labelled = c->type != 0 && int64_t{nextX[lane]} - c->breakX >= 2 * kMarkerHalf + 2 + kLabelRoom;
    nextX[lane] = std::min(nextX[lane], c->breakX);
  }
  // Where lanes are closer than a label is tall, a label also keeps clear of the markers of the
  // lanes beside it, and of the labels kept in the lanes above it.
  const int laneHeight = laneY(2) - laneY(1);
  if (laneHeight >= 2 * kLabelHalfHeight + 1) return;
  std::vector<int> byLane[kLanes];  // break x of each lane's markers, ascending
  for (const TimelineCueLayout& c : out) byLane[c.type >= 1 && c.type <= 9 ? c.type - 1 : kLanes - 1].push_back(c.breakX);
  for (auto& xs : byLane) std::sort(xs.begin(), xs.end());
  auto anyIn = [](const std::vector<int>& xs, int lo, int hi) {
    auto it = std::lower_bound(xs.begin(), xs.end(), lo);
    return it != xs.end() && *it <= hi;
  };
  std::vector<int> keptByLane[kLanes];  // break x of the markers whose labels are kept
  std::vector<TimelineCueLayout*> ordered;
  for (TimelineCueLayout& c : out) ordered.push_back(&c);
  std::stable_sort(ordered.begin(), ordered.end(), [](const TimelineCueLayout* a, const TimelineCueLayout* b) {
    return a->y != b->y ? a->y < b->y : a->breakX < b->breakX;
  });
  for (TimelineCueLayout* c : ordered) {
    if (!c->labelled) continue;
    const int lane = c->type >= 1 && c->type <= 9 ? c->type - 1 : kLanes - 1;
    const int left = c->breakX + kMarkerHalf + 1, right = left + kLabelRoom - 1;
    for (int other = 0; other < kLanes && c->labelled; ++other) {
      const int apart = std::abs(other - lane) * laneHeight;
      if (other == lane) continue;
      if (apart <= kLabelHalfHeight + kMarkerHalf && anyIn(byLane[other], left - kMarkerHalf, right + kMarkerHalf))
        c->labelled = false;
      else if (other < lane && apart <= 2 * kLabelHalfHeight && anyIn(keptByLane[other], c->breakX - kLabelRoom + 1, c->breakX + kLabelRoom - 1))
        c->labelled = false;
    }
    if (c->labelled) keptByLane[lane].insert(std::upper_bound(keptByLane[lane].begin(), keptByLane[lane].end(), c->breakX), c->breakX);
  }
}

std::string Timeline::TimeLabel(double ms, double stepMs) {
  const bool tenths = stepMs < 1000;
  const double rounded = std::round(ms / 100) * 100;
  const bool negative = rounded < 0;
  const int64_t tenthsAll = static_cast<int64_t>(std::llround(std::abs(rounded) / 100));
  const int64_t seconds = tenthsAll / 10, tenth = tenthsAll % 10;
  char buf[48];
  if (seconds < 60) {
    if (tenths) std::snprintf(buf, sizeof buf, "%s%lld.%lld", negative ? "-" : "", static_cast<long long>(seconds), static_cast<long long>(tenth));
    else std::snprintf(buf, sizeof buf, "%s%lld", negative ? "-" : "", static_cast<long long>(seconds));
  } else if (tenths) {
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld.%lld", negative ? "-" : "", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(tenth));
  } else {
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld", negative ? "-" : "", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return buf;
}

std::vector<TimelineRulerMark> Timeline::ruler() const {
  static constexpr double kSteps[] = {100,   200,   500,    1000,   2000,   5000,    10000,  15000,
                                      30000, 60000, 120000, 300000, 600000, 1200000, 3600000};
  double step = kSteps[std::size(kSteps) - 1];
  for (double s : kSteps) {
    if (s / msPerPx_ >= 64) {
      step = s;
      break;
    }
  }
  const double minor = step / 2;
  std::vector<TimelineRulerMark> marks;
  const double end = startMs_ + spanMs();
  for (double m = std::floor(startMs_ / minor) * minor; m <= end; m += minor) {
    TimelineRulerMark mark;
    mark.x = static_cast<int>(std::floor(xOfMs(m)));
    const double k = m / step;
    if (std::abs(k - std::round(k)) < 1e-6) mark.label = TimeLabel(m, step);
    marks.push_back(std::move(mark));
  }
  return marks;
}

int Timeline::hitTest(int x, int y) const {
  const int reach = kMarkerHalf + 1;
  const int64_t from = TickNearestTo(msOfX(x - reach), music_.offsetMs) - 1;
  const int64_t to = TickNearestTo(msOfX(x + reach), music_.offsetMs) + 1;
  auto it = std::lower_bound(cues_.begin(), cues_.end(), from - maxBreakSpan_,
                             [](const TimelineCue& c, int64_t v) { return c.launchTick < v; });
  int best = -1;
  double bestDistance = 0;
  for (; it != cues_.end() && it->launchTick <= to; ++it) {
    if (it->breakTick < from || it->breakTick > to) continue;
    const double dx = std::floor(xOfTick(it->breakTick)) - x;
    const double dy = laneY(it->type) - y;
    if (std::abs(dx) > reach || std::abs(dy) > reach) continue;
    const double d = dx * dx + dy * dy;
    if (best < 0 || d < bestDistance) {  // the later row wins a tie: it is drawn on top
      best = it->row;
      bestDistance = d;
    } else if (d == bestDistance) {
      best = it->row;
    }
  }
  return best;
}

// ---- dragging and keys

void Timeline::beginDrag(int grabbedRow, EditorRowRange rows, double x, int64_t editKey) {
  Drag d;
  d.editKey = editKey;
  d.grabbedRow = grabbedRow;
  d.rows = rows;
  d.startX = x;
  if (grabbedRow >= 0 && static_cast<size_t>(grabbedRow) < timings_.size())
    d.grabbedBreakTick = timings_[static_cast<size_t>(grabbedRow)].breakTick;
  drag_ = d;
}

int64_t Timeline::dragDelta(double x, bool snap) const {
  if (!drag_) return 0;
  const int64_t raw = std::llround((x - drag_->startX) * msPerPx_ / kTickMs);
  if (!snap || music_.snapTargetsMs.empty()) return raw;
  const double target = NearestOf(music_.snapTargetsMs, msOfTick(drag_->grabbedBreakTick + raw));
  return TickNearestTo(target, music_.offsetMs) - drag_->grabbedBreakTick;
}

int64_t Timeline::beatTicks() const {
  if (!(music_.bpm > 0)) return 0;
  return std::max<int64_t>(1, std::llround(60000.0 / music_.bpm / kTickMs));
}

int64_t Timeline::nudgeTicks(int direction, bool byBeat) const {
  const int64_t step = byBeat && beatTicks() > 0 ? beatTicks() : 1;
  return direction < 0 ? -step : step;
}

}  // namespace tv
