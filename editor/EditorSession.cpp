/*
 * Carries out the editor's commands on one list of timed bursts and its banner, and keeps the
 * window, the undo history and the run in step with it. A row command opens an EditStep, changes
 * the rows through a small helper that tells both view and history, moves the cursor, then calls
 * sgdListClick to show the row and set the time bar. The history must hear of an overwrite or
 * erase before it happens and of an insertion after it. noClickDepth_ holds off the click reaction
 * while the code itself moves the cursor, and the list must keep at least one row because the
 * clamps count on it. Undo and redo write the list through EditorSessionTarget instead, and the
 * run reaches the session through EditorSessionRunView.
 */
#include "EditorSession.h"

#include "Bursts.h"
#include "EditorRun.h"
#include "EditorSessionRunView.h"
#include "EditorTexts.h"
#include "FieldRules.h"
#include "FileIo.h"
#include "ListFile.h"
#include "RowCommands.h"
#include "SjisText.h"
#include "Timeline.h"

#include <algorithm>

namespace tv {

using namespace editor_text;

namespace {
// Has static lifetime because cellOf returns a reference to it when the row or column is out of
// range.
const std::string kNoCell;
}  // namespace

// The ask object is kept by address, so it must outlive the session.
EditorSession::EditorSession(EditorSessionView& view, EditorAsk& ask, std::string settingsPath, std::string dataDir)
    : view_(view),
      ask_(&ask),
      settingsPath_(std::move(settingsPath)),
      dataDir_(std::move(dataDir)),
      rowBuffer_(&ProgramRowBuffer()),
      saveName_(kSaveStartName) {
  list_.banner = Sjis(kDefaultBanner);
}

// ---- opening

EditSettings EditorSession::readSettings(int screenWidth, int screenHeight) {
  // The whole record goes back to the caller, which can take the window's placement from it; only
  // the six view switches are kept here.
  const EditSettings s = ReadEditSettings(settingsPath_, screenWidth, screenHeight);
  sounds = ReadSoundSettings(settingsPath_, dataDir_);
  timeline = ReadTimelineSettings(settingsPath_);
  SwitchOffMissingSounds(sounds);
  viewOptions.runButton = s.RunButton;
  viewOptions.programList = s.ProgramList;
  viewOptions.status = s.Status;
  viewOptions.toolButton = s.ToolButton;
  viewOptions.textBar = s.TextBar;
  viewOptions.timeBar = s.TimeBar;
  return s;
}

// Modified is cleared last, so nothing set off by filling the window can leave the new list marked
// as changed.
void EditorSession::opened() {
  setCaption(Sjis(kCaptionNew));
  showBanner();
  setCurrentCell(0, 0);
  showChosenButtons();
  applyViewOptions();
  UpdateRowStatus();
  Modified = false;
}

// The run is reset before UpdateRowStatus, because the time bar takes its position from PlayRow
// and would otherwise show the old one.
void EditorSession::firstActivated() {
  ChosenType = 1;
  ChosenColor = 1;
  showChosenButtons();
  applyViewOptions();
  if (run_) run_->ResetRun();
  UpdateRowStatus();
}

// Type codes run from 1 to 9 and index the arrays directly, so element 0 keeps its default.
BurstSounds EditorSession::launchSounds() const {
  BurstSounds launch;
  for (size_t t = 1; t <= 9; ++t) {
    launch.file[t] = sounds.pyrolan[t];
    launch.on[t] = sounds.play[t];
  }
  launch.wait = sounds.next;
  return launch;
}

// ---- the grid

int EditorSession::currentRow() const {
  // With no current cell the answer is row 0. The clamp also covers a cell index left over from a
  // longer list, but it needs a list of at least one row: with none, its upper bound would be -1,
  // below the lower one, which std::clamp does not allow.
  const std::optional<EditorCell> cell = view_.currentCell();
  return cell ? std::clamp(cell->row, 0, list_.rowCount() - 1) : 0;
}

int EditorSession::currentColumn() const {
  const std::optional<EditorCell> cell = view_.currentCell();
  return cell ? std::clamp(cell->column, 0, 4) : 0;
}

// Out-of-range targets land on the nearest cell. Unless noClickDepth_ is raised, the move the grid
// reports back runs sgdListClick, so a plain call also shows the row.
void EditorSession::setCurrentCell(int row, int column) {
  view_.moveCurrentCell(std::clamp(row, 0, list_.rowCount() - 1), std::clamp(column, 0, 4));
}

// The depth is a counter and not a flag because these holds can nest: an inner one ending must not
// switch the click reaction on again for the outer one.
void EditorSession::SelectRows(int from, int to) {
  const int last = list_.rowCount() - 1;
  ++noClickDepth_;
  view_.selectRows(std::clamp(from, 0, last), std::clamp(to, 0, last));
  --noClickDepth_;
}

// Without a selection the current row stands for it. The bottom is clamped from the top upwards,
// so the range holds at least one row: in a list of 5 rows, 3..9 becomes 3..4, and 4..2 becomes
// 4..4.
EditorRowRange EditorSession::selectedRows() const {
  EditorRowRange range{currentRow(), currentRow()};
  if (const std::optional<EditorRowRange> selected = view_.selectedRows()) range = *selected;
  const int last = list_.rowCount() - 1;
  range.top = std::clamp(range.top, 0, last);
  range.bottom = std::clamp(range.bottom, range.top, last);
  return range;
}

void EditorSession::gridCellMoved() {
  if (noClickDepth_ == 0) sgdListClick();
}

// The common reaction to a new current row: fields, focus, time bar, selection and status. Since
// it is skipped while noClickDepth_ is raised, commands that move the cursor under that hold call
// it themselves afterwards. Counting a field entry here gives later typing a new merge key, so it
// does not join the step typed before the click.
void EditorSession::sgdListClick() {
  ++fieldEntries_;
  const int row = currentRow();
  const int column = currentColumn();
  showFields(row);
  view_.focusField(column);
  if (run_) {
    // The bar's range follows the list first, so that a row just added can be its position; the
    // position is the play row.
    run_->setTimeBarMax(list_.rowCount() - 1);
    // Through PlayRow this also decides where a playback goes on from: the row just clicked.
    run_->slbTimeChange(row);
  }
  // While a run goes on unpaused the selection is the run's: the rows launched in the last tick.
  if (!run_ || !run_->Running() || run_->Paused()) {
    // Selects the range again as whole rows. SelectRows holds off the click reaction, without
    // which this method could be entered again from its own selection change.
    const EditorRowRange range = selectedRows();
    SelectRows(range.top, range.bottom);
  }
  UpdateRowStatus();
}

void EditorSession::UpdateRowStatus() {
  view_.showRowStatus(RowStatusText(currentRow(), list_.rowCount()));
  // Maximum := count - 1, position := PlayRow, then PlayRow and the labels follow the position.
  if (run_) run_->refreshTimeBar();
}

// ---- the fields

namespace {
// The result refers into the list itself, so it must not be kept across a change of the rows.
// Callers may pass an unchecked row or column and get the empty cell.
const std::string& cellOf(const ProgramList& list, int row, int column) {
  if (row < 0 || row >= list.rowCount() || column < 0 || column > 4) return kNoCell;
  return list.rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}
}  // namespace

void EditorSession::showFields(int row) {
  // A field writes its cell only when its text differs, so filling them changes nothing.
  EditorFieldsShown shown;
  shown.typeIndex = TypeCodeOf(cellOf(list_, row, kColType));
  shown.colorIndex = ColorCodeOf(cellOf(list_, row, kColColor));
  shown.time = SjisToUtf16(cellOf(list_, row, kColTime));
  shown.left = SjisToUtf16(cellOf(list_, row, kColLeft));
  shown.top = SjisToUtf16(cellOf(list_, row, kColTop));
  view_.showFields(shown);
}

// Handles typed text for the numeric columns. Text equal to the cell is dropped, which is what
// keeps showFields from creating steps. The merge key joins the entry count and the column: entry
// 3 in column 2 gives 3 * 8 + 2 = 26, and column 3 gives 27. Columns stay below 8, so two pairs
// cannot share a key, and the 64-bit product leaves room for a large count.
void EditorSession::fieldEdited(int column, const std::u16string& text) {
  if (!IsNumericField(column)) return;
  const int row = currentRow();
  if (text == SjisToUtf16(cellOf(list_, row, column))) return;
  // The typing into one field, from its entering on, is one step.
  EditStep step(*this, kStepCell, EditMerge{kMergeFieldTyping, row, int64_t{fieldEntries_} * 8 + column});
  setCell(row, column, Utf16ToSjis(text));
  Modified = true;
}

// The index is the type or colour code itself and picks the name stored in the cell, so both name
// tables must have entries 0 to 9. Choosing the name already there opens no step; a real choice
// passes no merge key, unlike typing.
void EditorSession::comboChosen(int column, int index) {
  if ((column != kColType && column != kColColor) || index < 0 || index > 9) return;
  const std::string& name = (column == kColType ? TypeNames() : ColorNames())[static_cast<size_t>(index)];
  const int row = currentRow();
  if (name == cellOf(list_, row, column)) return;
  EditStep step(*this, kStepCell);
  setCell(row, column, name);
  Modified = true;
}

// Counts the entry even when the column is already current, so leaving a field and coming back
// starts a new typing step. The cell moves only when it has to: sgdListClick focuses a field after
// the column is current, and moving again from here would start that cycle over.
void EditorSession::fieldEntered(int column) {
  if (column < 0 || column > 4) return;
  ++fieldEntries_;
  if (currentColumn() != column || !view_.currentCell()) setCurrentCell(currentRow(), column);
}

// The basic write of one cell. The history is told first, while the row still has its old text,
// and the view after the new text is in. Modified is left to the caller, which must set it.
void EditorSession::setCell(int row, int column, const std::string& sjis) {
  if (row < 0 || row >= list_.rowCount() || column < 0 || column > 4) return;
  EditStep step(*this, kStepCell);
  history_.rowChanging(list_, row);
  list_.rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = sjis;
  view_.rowsChanged(RowsChange::Changed, row, 1);
}

// ---- the banner

std::string EditorSession::bannerBytes() const {
  // The bytes as read from the file while the line shows them unchanged, so that a character
  // row takes the same two bytes as in the show even where a byte pair has no character of its own.
  const std::u16string line = view_.bannerLine();
  // A single changed character makes the whole line be encoded anew, including the parts that were
  // not touched.
  return SjisToUtf16(list_.banner) == line ? list_.banner : Utf16ToSjis(line);
}

// Brings the banner line's text into the list. Code that saves the list, appends to it or moves
// through the history calls this first, since list_.banner could otherwise lag behind the line.
// Equal bytes return early and open no step.
void EditorSession::syncBannerIn() {
  std::string bytes = bannerBytes();
  if (bytes == list_.banner) return;
  // The banner alone makes no unsaved changes.
  EditStep step(*this, kStepBanner, EditMerge{kMergeBannerTyping}, false);
  history_.bannerChanging(list_);
  list_.banner = std::move(bytes);
}

void EditorSession::bannerEdited() { syncBannerIn(); }

// Leaves the line alone when the list's bytes already decode to what it shows.
void EditorSession::showBanner() {
  const std::u16string banner = SjisToUtf16(list_.banner);
  if (view_.bannerLine() != banner) view_.showBannerLine(banner);
}

// ---- file commands

void EditorSession::setCaption(std::string sjis) {
  caption_ = std::move(sjis);
  view_.setCaption(caption_);
}

// True means the calling command may go on: nothing was unsaved, the save succeeded, or the user
// chose to drop the changes. Cancel gives false.
bool EditorSession::AskSaveChanges() {
  if (!Modified) return true;
  switch (ask_->ask(Sjis(kAskSaveChanges))) {
    case EditorAsk::Answer::Yes:
      // A save that failed or was cancelled keeps the list: the command does not go on over it.
      return saveList();
    case EditorAsk::Answer::No: return true;
    case EditorAsk::Answer::Cancel: break;
  }
  return false;
}

// Wraps an exchange of the whole list in the view's reset notices. An operation that leaves no
// rows gets one blank row before the view hears of the end, so the view does not see an empty
// list. The result is passed through unread and its sense belongs to the caller: openInto takes
// true as failure, while mnuNewClick ignores it.
template <class Operation>
bool EditorSession::replaceList(Operation operation) {
  view_.rowsChanging(RowsChange::Reset, 0, 0);
  const bool result = operation(list_);
  if (list_.rows.empty()) list_.rows.resize(1);
  view_.rowsChanged(RowsChange::Reset, 0, 0);
  return result;
}

void EditorSession::mnuNewClick() {
  if (!AskSaveChanges()) return;
  // Read before the list shrinks to one row, so the cursor keeps its column in the new list.
  const int column = currentColumn();
  replaceList([](ProgramList& list) {
    list.rows.assign(1, ListCells{});
    return true;
  });
  setCurrentCell(0, column);  // shows row 0
  ListFileName.clear();
  if (companion_) companion_->listCleared();
  // The list gets the banner before the line shows it. If the line then reports an edit,
  // syncBannerIn finds equal bytes and adds no step.
  list_.banner = Sjis(kDefaultBanner);
  view_.showBannerLine(SjisToUtf16(list_.banner));
  UpdateRowStatus();
  setCaption(Sjis(kCaptionBase));
  Modified = false;
  // Recorded steps refer to rows of the old list, so they must not be applied to the new one.
  history_.clear();
  view_.editHistoryChanged();
}

// Reads a chosen file in place of the list or, with append, after it. False means the user chose
// no file or the file operation failed. Cursor and pending banner text are taken up before the
// rows change.
bool EditorSession::openInto(bool append) {
  const std::string path = ask_->chooseOpenFile(dataDir_);
  if (path.empty()) return false;
  const int row = currentRow();
  const int column = currentColumn();
  syncBannerIn();
  const ProgressSink progress = [this](const std::string& text) { view_.showPanelMessage(text); };
  // An append is a step (the caller's): the rows after the list and the banner's new end.
  const int rowsBefore = list_.rowCount();
  // Must come before the append, which extends the banner; afterwards the old banner would be
  // gone.
  if (append) history_.bannerChanging(list_);
  const bool failed = replaceList([&](ProgramList& list) {
    return append ? AppendListFile(path, list, progress) : ReadListFile(path, list, progress);
  });
  // The number added is the difference in row counts: a list of 10 rows that grows to 14 records 4
  // rows inserted at index 10.
  if (append) history_.rowsInserted(list_, rowsBefore, list_.rowCount() - rowsBefore);
  view_.showPanelMessage({});
  // The line must follow the new banner before bannerBytes reads it again, or the old line would
  // count as an edit.
  showBanner();
  // The current row keeps its index where the list still has it, else it is the last row.
  ++noClickDepth_;
  setCurrentCell(row, column);
  --noClickDepth_;
  if (failed) {
    UpdateRowStatus();
    ask_->showError(Sjis(kOpenFailed));
    return false;
  }
  std::string companionMessage;
  if (!append) {
    ListFileName = path;
    if (companion_) companionMessage = companion_->listOpened(path);
  }
  // The cursor was placed with the click reaction held off, so the row is shown here, once the
  // file name and the companion are settled.
  sgdListClick();
  UpdateRowStatus();
  if (!companionMessage.empty()) view_.showPanelMessage(companionMessage);
  if (append) {
    Modified = true;
  } else {
    setCaption(Sjis(kCaptionBase) + " - " + ListFileName);
    Modified = false;
    history_.clear();
    view_.editHistoryChanged();
  }
  return true;
}

void EditorSession::mnuOpenClick() {
  if (!AskSaveChanges()) return;
  openInto(false);
}

void EditorSession::mnuLoadClick() {
  if (!AskSaveChanges()) return;
  // Opened after the question, so that a save made there is not inside the step, and before
  // openInto, which records the added rows and the banner change into it.
  EditStep step(*this, kStepAppend);
  openInto(true);
}

// Writes to ListFileName, which must be set beforehand. The sense turns around here: WriteListFile
// and listSaved answer true for failure, this method true for success. When the list itself fails,
// the companion is not asked to save.
bool EditorSession::writeList() {
  syncBannerIn();
  const bool failed =
      WriteListFile(ListFileName, list_, [this](const std::string& text) { view_.showPanelMessage(text); });
  view_.showPanelMessage({});
  // What goes beside the list follows it; without it a saved list would lose its music.
  if (failed || (companion_ && companion_->listSaved(ListFileName))) {
    ask_->showError(Sjis(kSaveFailed));
    return false;
  }
  return true;
}

// True only when the list has been written. Marking the saved point in the history lets a later
// undo or redo back to it clear Modified again.
bool EditorSession::saveList() {
  if (ListFileName.empty()) return saveListAs();
  if (!writeList()) return false;
  Modified = false;
  history_.markSaved();
  return true;
}

// Asks until a usable name is found. A name not yet on disk is taken at once; for an existing one
// Yes takes it, No opens the dialog again with that name as its start, and Cancel gives up with
// false.
bool EditorSession::saveListAs() {
  std::string chosen;
  for (;;) {
    chosen = ask_->chooseSaveFile(saveName_);
    if (chosen.empty()) return false;
    saveName_ = chosen;
    if (!PathExists(chosen)) break;
    const EditorAsk::Answer answer = ask_->ask(Sjis(kAskOverwrite));
    if (answer == EditorAsk::Answer::Cancel) return false;
    if (answer == EditorAsk::Answer::Yes) break;
  }
  // Set before writing because writeList takes its target from here.
  ListFileName = chosen;
  if (!writeList()) return false;
  setCaption(Sjis(kCaptionBase) + " - " + ListFileName);
  Modified = false;
  history_.markSaved();
  return true;
}

void EditorSession::mnuSaveClick() { saveList(); }
void EditorSession::mnuSaveAsClick() { saveListAs(); }

// The answer says whether the window may close. The question comes first, so a cancelled close
// leaves the run playing and the settings unwritten. Settings that cannot be written bring up an
// error but do not hold the window open.
bool EditorSession::FormCloseQuery() {
  if (!AskSaveChanges()) return false;
  if (run_) run_->WindowClosing();
  writeSettings();
  return true;
}

// Section Edit as the window has it now, written when the close has been allowed.
void EditorSession::writeSettings() {
  // Placement, screen mode and drag fire are asked of the window; the view switches come from the
  // session, which keeps them current in viewItemClicked.
  const EditorWindowState w = view_.windowState();
  EditSettings present;
  present.Left = w.left;
  present.Top = w.top;
  present.Width = w.width;
  present.Height = w.height;
  present.Max = w.maximized;
  present.ScreenMode = w.screenMode;
  present.DragFire = w.dragFire;
  present.RunButton = viewOptions.runButton;
  present.ProgramList = viewOptions.programList;
  present.Status = viewOptions.status;
  present.ToolButton = viewOptions.toolButton;
  present.TimeBar = viewOptions.timeBar;
  present.TextBar = viewOptions.textBar;
  WriteOutcome outcome = WriteEditSettings(settingsPath_, present);
  // Tried only when the first write succeeded, so one error at most is shown, naming the file of
  // the write that failed.
  if (!outcome.failed) outcome = WriteTimelineSettings(settingsPath_, timeline);
  if (outcome.failed) ask_->showError(Sjis(kSettingsUnwritable) + outcome.file);
}

// ---- row commands

// Runs a row operation that answers the row to stand on, and moves there in the column the
// cursor had, with the click reaction held off; the caller then shows the row.
template <class RowEdit>
void EditorSession::editRows(RowEdit edit) {
  // The column is read before the edit, while the cursor still stands where the user left it.
  // Moves the grid reports as rows come and go then cannot run sgdListClick on a half-finished
  // change.
  const int column = currentColumn();
  ++noClickDepth_;
  const int current = edit();
  setCurrentCell(current, column);
  --noClickDepth_;
}

// Deletes up to count rows from top and returns the row to stand on. The range is cut to the list:
// with 5 rows, top 3 and count 4 delete rows 3 and 4. Deleting everything is a case of its own,
// because the list must keep a row.
int EditorSession::deleteRows(int top, int count) {
  const int n = list_.rowCount();
  top = std::clamp(top, 0, n - 1);
  count = std::clamp(count, 0, n - top);
  if (count == 0) return top;
  if (count == n) {
    // The list keeps one row: an empty one in place of the first.
    if (n > 1) {
      view_.rowsChanging(RowsChange::Removed, 1, n - 1);
      // Must precede the resize, since the history can only take the cells while they are still in
      // the list.
      history_.rowsErasing(list_, 1, n - 1);
      list_.rows.resize(1);
      view_.rowsChanged(RowsChange::Removed, 1, n - 1);
    }
    // Blanking the first row is recorded as a change, not a removal, so undo restores its cells in
    // place and puts the erased rows back after it.
    history_.rowChanging(list_, 0);
    list_.rows[0] = ListCells{};
    view_.rowsChanged(RowsChange::Changed, 0, 1);
    return 0;
  }
  view_.rowsChanging(RowsChange::Removed, top, count);
  history_.rowsErasing(list_, top, count);
  const int current = DeleteRows(list_, top, count);
  view_.rowsChanged(RowsChange::Removed, top, count);
  return current;
}

// A row equal to the row count appends. The history is told once the blank row is in the list, the
// reverse of the order for erasing.
int EditorSession::insertRow(int row) {
  row = std::clamp(row, 0, list_.rowCount());
  view_.rowsChanging(RowsChange::Inserted, row, 1);
  InsertRow(list_, row);
  history_.rowsInserted(list_, row, 1);
  view_.rowsChanged(RowsChange::Inserted, row, 1);
  return row;
}

// Inserts the rows in front of the given one, or at the end when row equals the row count. An
// empty set returns at once, without notices to view or history.
int EditorSession::pasteRows(int row, const std::vector<ListCells>& rows) {
  row = std::clamp(row, 0, list_.rowCount());
  if (rows.empty()) return row;
  const int count = static_cast<int>(rows.size());
  view_.rowsChanging(RowsChange::Inserted, row, count);
  const int current = PasteRows(list_, row, rows);
  history_.rowsInserted(list_, row, count);
  view_.rowsChanged(RowsChange::Inserted, row, count);
  return current;
}

void EditorSession::mnuCopyClick() {
  const EditorRowRange range = selectedRows();
  rowBuffer_->assign(CopyRows(list_, range.top, range.bottom));
}

void EditorSession::mnuCutClick() {
  // This step encloses the one mnuSelectDeleteClick opens. The copy has to come first, as the
  // delete removes the rows it reads.
  EditStep step(*this, kStepCut);
  mnuCopyClick();
  mnuSelectDeleteClick();
}

void EditorSession::mnuPasteClick() {
  // Checked before the step is opened, so a paste with nothing to insert does not touch the
  // history.
  if (rowBuffer_->empty()) {
    ask_->showMessage(Sjis(kNothingToPaste));
    return;
  }
  EditStep step(*this, kStepPaste);
  editRows([&] { return pasteRows(currentRow(), rowBuffer_->rows()); });
  sgdListClick();
  Modified = true;
}

void EditorSession::mnuSelectDeleteClick() {
  const EditorRowRange range = selectedRows();
  EditStep step(*this, kStepDelete);
  // The range includes its bottom row, hence the + 1: rows 2..4 are 3 rows.
  editRows([&] { return deleteRows(range.top, range.bottom - range.top + 1); });
  UpdateRowStatus();
  sgdListClick();
  Modified = true;
}

void EditorSession::mnuDeleteClick() {
  EditStep step(*this, kStepDelete);
  editRows([&] { return deleteRows(currentRow(), 1); });
  UpdateRowStatus();
  sgdListClick();
  Modified = true;
}

void EditorSession::mnuInsertClick() {
  EditStep step(*this, kStepInsert);
  editRows([&] { return insertRow(currentRow()); });
  sgdListClick();
  UpdateRowStatus();
  Modified = true;
}

void EditorSession::mnuAddClick() {
  EditStep step(*this, kStepAdd);
  ++noClickDepth_;
  const int last = insertRow(list_.rowCount());
  // The hold ends before the moves below, because they rely on the click reaction to show the new
  // row.
  --noClickDepth_;
  // Row first, then column 0: each move shows the row, so the Time field ends with the focus.
  setCurrentCell(last, currentColumn());
  setCurrentCell(last, 0);
  UpdateRowStatus();
  Modified = true;
}

// Called after the run has written the cells. Nothing is recorded here: the run announces the
// write beforehand through rowWriting, while the old cells are still there.
void EditorSession::runRowChanged(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  view_.rowsChanged(RowsChange::Changed, row, 1);
  // The fields show the current row: a cell written under them is shown at once, so that a
  // later edit of a field starts from the cell's text.
  if (row == currentRow()) showFields(row);
}

// ---- the timeline

int64_t EditorSession::MoveRows(EditorRowRange rows, int64_t deltaTicks, int64_t dragKey) {
  // Moves a block of rows in time and returns the distance really moved, which the clamp can make
  // smaller than deltaTicks. Calls with the same nonzero dragKey carry the same merge key, so a
  // drag made of many small moves can be undone as one step; a dragKey of 0 passes an empty merge.
  EditStep step(*this, editor_text::kStepMove, dragKey != 0 ? EditMerge{kMergeTimelineDrag, dragKey} : EditMerge{});
  const std::vector<RowTiming> timings = RowTimings(list_);
  const int64_t moved = ClampRowMove(list_, timings, rows.top, rows.bottom, deltaTicks);
  // All new time texts are worked out from the timings read above before the first cell is
  // written. Writing while still computing would mix old and new times.
  const std::vector<TimeCellChange> cells = RowMoveCells(list_, timings, rows.top, rows.bottom, moved);
  if (cells.empty()) return 0;
  for (const TimeCellChange& c : cells) setCell(c.row, kColTime, c.time);
  const int current = currentRow();
  // Refills the fields if the current row's time changed. Otherwise the Time field would keep the
  // old text, and a later edit would be compared with a cell it no longer matches.
  for (const TimeCellChange& c : cells)
    if (c.row == current) showFields(current);
  Modified = true;
  return moved;
}

// Adds a row whose burst breaks at breakTick and returns its index. With a run, a random choice is
// drawn by the run; without one, the value 10 is clamped to 9.
int EditorSession::AddRowAtTick(int64_t breakTick, int left, int top) {
  const int type = run_ ? run_->ChooseType() : std::clamp(ChosenType, 1, 9);  // the type is drawn first
  const int color = run_ ? run_->ChooseColor() : std::clamp(ChosenColor, 1, 9);
  const BurstTypeInfo* info = FindBurstType(type);
  // Counts back from the break to the launch. A type with breakPhase 41 that is to break at tick
  // 100 launches at 100 - 40 = 60. A type without an entry launches at breakTick itself.
  const int64_t launchTick = breakTick - (info ? info->breakPhase - 1 : 0);
  const TimelineInsert plan = PlanTimelineInsert(list_, RowTimings(list_), launchTick);
  EditStep step(*this, editor_text::kStepAdd);
  editRows([&] {
    const int row = insertRow(plan.row);
    rowChanging(row);
    list_.rows[static_cast<size_t>(row)] = ListCells{plan.time, TypeNames()[static_cast<size_t>(type)],
                                                      ColorNames()[static_cast<size_t>(color)], std::to_string(left),
                                                      std::to_string(top)};
    view_.rowsChanged(RowsChange::Changed, row, 1);
    // plan.next is applied after the insertion, so its row index must already count the new row.
    // It goes through setCell and is recorded in the same step.
    if (plan.next) setCell(plan.next->row, kColTime, plan.next->time);
    return row;
  });
  sgdListClick();
  UpdateRowStatus();
  Modified = true;
  return plan.row;
}

void EditorSession::mnuTimelineClick() {
  timeline.Shown = !timeline.Shown;
  view_.showTimeline(timeline.Shown);
}

// ---- type and colour

void EditorSession::showChosenButtons() { view_.showChosen(ChosenType, ChosenColor); }

void EditorSession::sbnTypeClick(int code) {
  // Codes 1 to 9 are fixed choices and 10 is the random one.
  ChosenType = std::clamp(code, 1, 10);
  showChosenButtons();
}

void EditorSession::sbnColorClick(int code) {
  ChosenColor = std::clamp(code, 1, 10);
  showChosenButtons();
}

void EditorSession::mnuTypeClick() { sbnTypeClick(NextChoice(ChosenType)); }
void EditorSession::mnuTypePClick() { sbnTypeClick(PreviousChoice(ChosenType)); }
void EditorSession::mnuColorClick() { sbnColorClick(NextChoice(ChosenColor)); }
void EditorSession::mnuColorPClick() { sbnColorClick(PreviousChoice(ChosenColor)); }

// ---- view options and menus

void EditorSession::applyViewOptions() {
  // The call gets a copy, so only the layout is taken from it and the session's own switches
  // cannot change here.
  ViewOptions options = viewOptions;
  view_.applyViewLayout(viewOptions, mnuButtonClick(options, std::nullopt));
  view_.showTimeline(timeline.Shown);
}

void EditorSession::viewItemClicked(ViewItem item) {
  // A statement of its own, so the click has taken effect on viewOptions before they are handed to
  // the view. As an argument of the next call it could run in an unspecified order.
  const ViewLayout layout = mnuButtonClick(viewOptions, item);
  view_.applyViewLayout(viewOptions, layout);
}

EditorMenuState EditorSession::menuState() const {
  EditorMenuState state;
  state.view = viewOptions;
  state.paused = run_ && run_->Paused();
  state.undoStep = history_.undoName();
  state.redoStep = history_.redoName();
  state.timeline = timeline.Shown;
  return state;
}

// Names the commands execute can carry out without a run. A command added to the first switch in
// execute belongs here too; the run's own commands answer false.
bool EditorSession::RunsItself(EditorCommand command) {
  using C = EditorCommand;
  switch (command) {
    case C::New: case C::Open: case C::Load: case C::Save: case C::SaveAs:
    case C::Undo: case C::Redo: case C::Cut: case C::Copy: case C::Paste: case C::SelectDelete: case C::Add: case C::Insert:
    case C::TypeP: case C::Type: case C::ColorP: case C::Color:
    case C::ViewButton: case C::ViewList: case C::ViewStatus: case C::ViewTool: case C::ViewText: case C::ViewTime:
    case C::ViewTimeline:
      return true;
    default: return false;
  }
}

// False means the command was not handled: it is unknown here, or it belongs to the run and no run
// is attached.
bool EditorSession::execute(EditorCommand command) {
  using C = EditorCommand;
  if (const std::optional<ViewItem> item = ViewItemOf(command)) {
    viewItemClicked(*item);
    return true;
  }
  switch (command) {
    case C::New: mnuNewClick(); return true;
    case C::Open: mnuOpenClick(); return true;
    case C::Load: mnuLoadClick(); return true;
    case C::Save: mnuSaveClick(); return true;
    case C::SaveAs: mnuSaveAsClick(); return true;
    case C::Undo: mnuUndoClick(); return true;
    case C::Redo: mnuRedoClick(); return true;
    case C::Cut: mnuCutClick(); return true;
    case C::Copy: mnuCopyClick(); return true;
    case C::Paste: mnuPasteClick(); return true;
    case C::SelectDelete: mnuSelectDeleteClick(); return true;
    case C::Add: mnuAddClick(); return true;
    case C::Insert: mnuInsertClick(); return true;
    case C::TypeP: mnuTypePClick(); return true;
    case C::Type: mnuTypeClick(); return true;
    case C::ColorP: mnuColorPClick(); return true;
    case C::Color: mnuColorClick(); return true;
    case C::ViewTimeline: mnuTimelineClick(); return true;
    default: break;
  }
  if (!run_) return false;
  switch (command) {
    case C::Begin: run_->sbnBeginClick(); return true;
    case C::Rec: run_->sbnRecClick(); return true;
    case C::Play: run_->sbnPlayClick(); return true;
    case C::End: run_->sbnEndClick(); return true;
    case C::Stay: run_->sbnStayClick(); return true;
    case C::Stop: run_->sbnStopClick(); return true;
    default: return false;
  }
}

// ---- undo and redo

// The history's steps applied to the list with the window kept in step; remembers the first row
// a step touched, for the cursor.
class EditorSessionTarget final : public EditTarget {
 public:
  explicit EditorSessionTarget(EditorSession& session) : s_(session) {}

  // Writes the rows directly and not through the session's insertRow, which would report the
  // replayed step to the history as a new edit.
  void insertRows(int at, const std::vector<ListCells>& rows) override {
    ProgramList& list = s_.list_;
    at = std::clamp(at, 0, list.rowCount());
    const int count = static_cast<int>(rows.size());
    if (count == 0) return;
    s_.view_.rowsChanging(RowsChange::Inserted, at, count);
    list.rows.insert(list.rows.begin() + at, rows.begin(), rows.end());
    s_.view_.rowsChanged(RowsChange::Inserted, at, count);
    touched(at);
  }
  void eraseRows(int at, int count) override {
    ProgramList& list = s_.list_;
    // The list keeps a row whatever is asked.
    count = std::min(count, list.rowCount() - 1);
    if (at < 0 || count <= 0 || at > list.rowCount() - count) return;
    s_.view_.rowsChanging(RowsChange::Removed, at, count);
    list.rows.erase(list.rows.begin() + at, list.rows.begin() + at + count);
    s_.view_.rowsChanged(RowsChange::Removed, at, count);
    touched(at);
  }
  void setRow(int row, const ListCells& cells) override {
    ProgramList& list = s_.list_;
    if (row < 0 || row >= list.rowCount()) return;
    list.rows[static_cast<size_t>(row)] = cells;
    s_.view_.rowsChanged(RowsChange::Changed, row, 1);
    touched(row);
  }
  // Does not call touched, so a step that changes only the banner leaves the cursor where it is.
  void setBanner(const std::string& bytes) override {
    s_.list_.banner = bytes;
    s_.showBanner();
  }
  std::optional<int> firstRow() const { return first_; }

 private:
  // Keeps the smallest index, whatever order the parts of a step are applied in.
  void touched(int row) { first_ = first_ ? std::min(*first_, row) : row; }
  EditorSession& s_;
  std::optional<int> first_;
};

void EditorSession::beginEdit(const char* nameUtf8, EditMerge merge, bool marksModified) {
  // Modified set by something the history has not seen (the music): the saved state is gone.
  if (!history_.recording() && Modified && !history_.modifiedSinceSaved()) history_.forgetSaved();
  history_.begin(nameUtf8, merge, marksModified);
}

void EditorSession::endEdit() {
  if (history_.end(list_)) view_.editHistoryChanged();
}

void EditorSession::rowChanging(int row) { history_.rowChanging(list_, row); }

// The recording's number is the merge key, so clicks of one recording can join while the next
// recording starts a step of its own. The insert and add commands the run calls meanwhile open
// their steps inside this one.
void EditorSession::recordingEditBegins() {
  beginEdit(kStepRecord, EditMerge{kMergeRecording, run_ ? run_->RecordingNumber() : 0});
}

void EditorSession::recordingEditEnds() { endEdit(); }

// Refused while a step is still open or when there is nothing to go to in that direction.
void EditorSession::moveThroughHistory(bool back) {
  if (history_.recording() || !(back ? history_.canUndo() : history_.canRedo())) return;
  syncBannerIn();  // the line's text is the banner's before the history moves
  // The same check as in beginEdit, needed again because undo and redo do not pass through it.
  if (Modified && !history_.modifiedSinceSaved()) history_.forgetSaved();
  const int column = currentColumn();
  EditorSessionTarget target(*this);
  ++noClickDepth_;
  if (back) {
    history_.undo(target);
  } else {
    history_.redo(target);
  }
  // Still under the hold, so the row is shown once, by the sgdListClick that follows.
  if (const std::optional<int> row = target.firstRow()) setCurrentCell(*row, column);
  --noClickDepth_;
  sgdListClick();
  UpdateRowStatus();
  // Taken from the history, not simply set: arriving back at the saved point clears it, while a
  // forgotten saved point keeps it true.
  Modified = history_.modifiedSinceSaved();
  view_.editHistoryChanged();
}

void EditorSession::mnuUndoClick() { moveThroughHistory(true); }
void EditorSession::mnuRedoClick() { moveThroughHistory(false); }

// ---- the run's window commands

void EditorSessionRunView::selectRows(int from, int to) { session_.SelectRows(from, to); }
// Unlike selectRows, this does not hold off the click reaction, so the row's fields are shown as
// it becomes current.
void EditorSessionRunView::setCurrentRow(int row) { session_.setCurrentCell(row, session_.currentColumn()); }
void EditorSessionRunView::showCurrentRow() { session_.sgdListClick(); }
void EditorSessionRunView::updateRowStatus() { session_.UpdateRowStatus(); }
void EditorSessionRunView::insertRow() { session_.mnuInsertClick(); }
void EditorSessionRunView::addRow() { session_.mnuAddClick(); }
void EditorSessionRunView::rowChanged(int row) { session_.runRowChanged(row); }
void EditorSessionRunView::setModified() { session_.Modified = true; }
void EditorSessionRunView::listEditBegins() { session_.recordingEditBegins(); }
void EditorSessionRunView::rowWriting(int row) { session_.rowChanging(row); }
void EditorSessionRunView::listEditEnds() { session_.recordingEditEnds(); }
// Reads the line as it stands now, without storing it in the list or opening a step.
std::string EditorSessionRunView::bannerText() const { return session_.bannerBytes(); }
int EditorSessionRunView::chosenType() const { return session_.ChosenType; }
int EditorSessionRunView::chosenColor() const { return session_.ChosenColor; }

}  // namespace tv
