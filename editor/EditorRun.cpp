#include "EditorRun.h"

#include "ListFile.h"
#include "SjisText.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tv {
namespace {

// Texts that follow a row number in the message panel.
constexpr const char* kEntryError = " 発目 不発 (記述に誤りがあります。)";
constexpr const char* kNoBannerText = " 発目 不発（文字が入力されていません。）";
constexpr const char* kBadType = " 発目 不発（花火の種類が不正です。）";
constexpr const char* kNoColor = "発目 配色無し（白く表示されます。）";
constexpr const char* kBlankRowWritten = "発目の空白行に花火を書き込みました。";

constexpr const char* kWordStopped = "停止";
constexpr const char* kWordPlaying = "再生中";
constexpr const char* kWordRecording = "録画中";
constexpr const char* kWordPaused = "一時停止";

constexpr int kCharacterType = 9;

std::optional<int32_t> WholeNumber(const std::string& cell) { return ParseListInt(cell); }

bool RowHasText(const ListCells& row) {
  return std::any_of(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); });
}

int ToPreset(int v, int scale) { return static_cast<int>(int64_t{v} * 100 / (scale == 0 ? 1 : scale)); }

}  // namespace

EditorRun::EditorRun(ProgramList& list, TBurstSlots& slots, BurstContext& ctx, RandomSource& random,
                     EditorRunView& view, int* sharedPlayRow)
    : list_(list),
      slots_(slots),
      ctx_(ctx),
      random_(random),
      view_(view),
      playRow_(sharedPlayRow ? *sharedPlayRow : ownPlayRow_) {
  barMax_ = std::max(0, list_.rowCount() - 1);
}

void EditorRun::ResetRun() {
  running_ = false;
  recording_ = false;
  launchTicks_ = 0;
  playRow_ = 0;
  slots_.ResetSlots();
  dragging_ = false;
}

std::string EditorRun::rowMessage(int row, const char* textUtf8) const {
  return std::to_string(row + 1) + Sjis(textUtf8);
}

// The banner bytes for the character row `row`: the j-th pair of the text, j counted over the
// rows up to this one whose Type is exactly the character name; a lone last byte at the end.
std::string EditorRun::glyphFor(int row) {
  const std::string banner = view_.bannerText();
  if (banner.empty()) {
    view_.setMessage(rowMessage(row, kNoBannerText));
    return Sjis("　");
  }
  const std::string& name = TypeNames()[kCharacterType];
  int64_t count = 0;
  for (int i = 0; i <= row; ++i) {
    if (list_.rows[static_cast<size_t>(i)][kColType] == name) ++count;
  }
  const int64_t j = std::max<int64_t>(count - 1, 0);
  const size_t offset = static_cast<size_t>((2 * j) % static_cast<int64_t>(banner.size()));
  return banner.substr(offset, 2);
}

void EditorRun::showPlayedRows(int firstRow, int row) {
  setTimeBarMax(list_.rowCount() - 1);
  slbTimeChange(row);
  view_.selectRows(firstRow, row);
  view_.showCurrentRow();
  view_.updateRowStatus();
  refreshTimeBar();
  playRow_ = row + 1;
}

void EditorRun::misfire(int row) {
  showPlayedRows(row, row);
  view_.setMessage(rowMessage(row, kEntryError));
  launchTicks_ = 0;
}

bool EditorRun::launchRow(int firstRow) {
  const int row = playRow_;
  const ListCells& cells = list_.rows[static_cast<size_t>(row)];
  const auto x = WholeNumber(cells[kColLeft]);
  const auto y = WholeNumber(cells[kColTop]);
  if (!x || !y) {
    misfire(row);
    return false;
  }
  const int type = TypeCodeOf(cells[kColType]);
  const int color = ColorCodeOf(cells[kColColor]);
  std::string glyph;
  if (type == kCharacterType) glyph = glyphFor(row);
  if (type == 0) view_.setMessage(rowMessage(row, kBadType));
  if (color == 0) view_.setMessage(rowMessage(row, kNoColor));

  const int slot = slots_.ClaimFreeSlot();
  if (slot >= 0) {  // -1: the table could not grow; this launch is dropped
    const auto s = static_cast<size_t>(slot);
    slots_.BurstType[s] = type;
    slots_.Color[s] = color;
    slots_.X[s] = *x;
    slots_.Y[s] = *y;
    slots_.Glyph[s] = glyph;  // empty but for character bursts
    if (onLaunch) onLaunch(slot);
  }

  launchTicks_ = 0;
  showPlayedRows(firstRow, row);
  return true;
}

void EditorRun::launchPhase() {
  const int firstRow = playRow_;
  while (playRow_ < list_.rowCount()) {
    const auto time = WholeNumber(list_.rows[static_cast<size_t>(playRow_)][kColTime]);
    if (!time) {
      misfire(playRow_);
      return;
    }
    if (*time > launchTicks_) return;
    if (!launchRow(firstRow)) return;
  }
}

void EditorRun::TimFireTimer() {
  launchPhase();
  ++launchTicks_;
  const bool idle = slots_.AdvanceBursts();
  view_.framePainted();
  if (onTick) onTick();
  // At or past the end: rows removed during a run must not keep a finished playback going.
  if (playRow_ >= list_.rowCount() && idle && !recording_) stop();
}

// --- buttons ---

void EditorRun::setButtons(const RunButtons& b) {
  buttons_ = b;
  view_.setButtons(buttons_);
}

void EditorRun::setTimer(bool on) {
  timerOn_ = on;
  view_.setTimerOn(on);
}

void EditorRun::sbnBeginClick() {
  slbTimeChange(0);
  view_.selectRows(0, 0);
}

void EditorRun::sbnEndClick() {
  const int last = list_.rowCount() - 1;
  setTimeBarMax(last);
  slbTimeChange(last);
  view_.selectRows(barPos_, barPos_);
}

void EditorRun::sbnRecClick() {
  if (!buttons_.stay) {
    setTimer(true);
    view_.setStatusWord(Sjis(kWordRecording));
  }
  RunButtons b = buttons_;
  b.rec = b.play = true;
  b.stop = false;
  setButtons(b);
  view_.setMessage({});
  running_ = true;
  if (!recording_) ++recordings_;
  recording_ = true;
}

void EditorRun::sbnPlayClick() {
  RunButtons b = buttons_;
  if (buttons_.stay) {
    // Single step. The run is marked as under way before the frame, so the frame's own messages
    // stay in the panel and a frame that ends the list leaves a cleanly stopped editor.
    b.play = false;
    b.stop = false;
    setButtons(b);
    view_.setMessage({});
    running_ = true;
    TimFireTimer();
    return;
  }
  setTimer(true);
  view_.setStatusWord(Sjis(kWordPlaying));
  b.play = true;
  b.stop = false;
  setButtons(b);
  view_.setMessage({});
  running_ = true;
}

void EditorRun::sbnStayClick() {
  RunButtons b = buttons_;
  b.stay = !b.stay;
  if (b.stay) {
    view_.setPauseChecked(true);
    view_.setStatusWord(Sjis(kWordPaused));
    setTimer(false);
    b.play = false;
    setButtons(b);
    return;
  }
  view_.setPauseChecked(false);
  b.play = true;
  setButtons(b);
  view_.setStatusWord({});
  if (running_) {
    setTimer(true);
    view_.setStatusWord(Sjis(recording_ ? kWordRecording : kWordPlaying));
  }
}

void EditorRun::sbnStopClick() { stop(); }

void EditorRun::stop() {
  setTimer(false);
  view_.clearPreview();
  RunButtons b = buttons_;
  b.rec = b.play = false;
  b.stop = true;
  setButtons(b);
  ResetRun();
  view_.setStatusWord(Sjis(kWordStopped));
  slbTimeChange(0);
  view_.selectRows(0, 0);
  running_ = false;
  recording_ = false;
  if (ctx_.sound) ctx_.sound->stopAll();
}

void EditorRun::WindowClosing() {
  setTimer(false);
  if (ctx_.sound) ctx_.sound->stopAll();
}

// --- time bar ---

void EditorRun::showTimeBar() {
  view_.showTimeBar(barMax_, barPos_, std::to_string(barPos_ + 1), std::to_string(list_.rowCount()));
}

void EditorRun::slbTimeChange(int position) {
  barPos_ = std::clamp(position, 0, barMax_);
  playRow_ = barPos_;
  showTimeBar();
}

void EditorRun::setTimeBarMax(int maximum) {
  barMax_ = std::max(0, maximum);
  if (barPos_ > barMax_) {
    slbTimeChange(barMax_);
  } else {
    showTimeBar();
  }
}

void EditorRun::refreshTimeBar() {
  setTimeBarMax(list_.rowCount() - 1);
  slbTimeChange(playRow_);
}

void EditorRun::slbTimeScroll(ScrollKind kind, int positionBefore) {
  launchTicks_ = 0;
  if (kind == ScrollKind::LineStep || kind == ScrollKind::Thumb) setTimer(false);
  if (kind == ScrollKind::EndScroll && running_ && !buttons_.stay) {
    setTimer(true);
    return;
  }
  view_.selectRows(positionBefore, positionBefore);
}

// --- recording ---

int EditorRun::ChooseType() {
  int type = view_.chosenType();
  if (type == kRandomChoice) {
    type = random_.uniform(8) + 1;
    if (type == 1) type = random_.uniform(8) + 1;
  }
  return type;
}

int EditorRun::ChooseColor() {
  int color = view_.chosenColor();
  if (color == kRandomChoice) color = random_.uniform(7) + 1;
  return color;
}

void EditorRun::RecordBurst(int type, int color, int x, int y) {
  view_.listEditBegins();
  view_.setModified();
  const int r = playRow_;
  int c = r;
  if (r < list_.rowCount()) {
    view_.setCurrentRow(r);
    if (RowHasText(list_.rows[static_cast<size_t>(r)])) {
      view_.insertRow();
    } else {
      view_.setMessage(rowMessage(r, kBlankRowWritten));
    }
  } else if (RowHasText(list_.rows.back())) {
    view_.addRow();
    c = list_.rowCount() - 1;
  } else {
    c = list_.rowCount() - 1;
    view_.setMessage(rowMessage(c, kBlankRowWritten));
  }

  view_.rowWriting(c);
  ListCells& cells = list_.rows[static_cast<size_t>(c)];
  cells[kColTime] = std::to_string(launchTicks_);
  cells[kColType] = TypeNames()[static_cast<size_t>(type >= 0 && type <= 9 ? type : 0)];
  cells[kColColor] = ColorNames()[static_cast<size_t>(color >= 0 && color <= 9 ? color : 0)];
  cells[kColLeft] = std::to_string(ListLeftOf(x));
  cells[kColTop] = std::to_string(ListTopOf(y));
  view_.rowChanged(c);

  if (c + 1 < list_.rowCount()) {
    view_.rowWriting(c + 1);
    std::string& nextTime = list_.rows[static_cast<size_t>(c + 1)][kColTime];
    const auto old = WholeNumber(nextTime);
    nextTime = old ? std::to_string(int64_t{*old} - launchTicks_) : std::string();
    view_.rowChanged(c + 1);
  }
  playRow_ = c;
  view_.listEditEnds();
}

int EditorRun::ListLeftOf(int x) const { return ToPreset(x, ctx_.scaleX); }
int EditorRun::ListTopOf(int y) const { return ToPreset(y, ctx_.scaleY); }

void EditorRun::recordAt(int x, int y) {
  const int type = ChooseType();  // the type is drawn before the colour
  const int color = ChooseColor();
  RecordBurst(type, color, x, y);
}

void EditorRun::pbxScreenMouseDown(int x, int y) {
  if (!running_) return;
  if (recording_) recordAt(x, y);
  if (view_.dragFireAllowed()) dragging_ = true;
}

void EditorRun::pbxScreenMouseMove(int x, int y) {
  if (!dragging_) return;
  if (recording_) recordAt(x, y);
  if (!buttons_.stay && buttons_.rec) TimFireTimer();
}

void EditorRun::pbxScreenMouseUp() { dragging_ = false; }

}  // namespace tv
