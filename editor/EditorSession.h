#pragma once
// One opening of the list editor: the document (the program list with its banner, Modified,
// ListFileName), the chosen type and colour, PlayRow, the view options and the sounds, and every
// rule of the editor window: the file commands with the unsaved-changes and overwrite questions,
// the row commands over the selection with the row buffer, the fields' commit rules, the grid's
// click reaction, sections Edit and Sound read at opening and Edit written at closing, and the
// caption. Plain C++: the window is an EditorSessionView, its dialogs an EditorAsk, and the run
// (EditorRun) is attached once the window has built it over list() and PlayRow.
//
// Names follow the window's handlers (mnuNewClick, sgdListClick, ...): a face calls the one its
// control or menu item stands for.
//
// Undo and redo: every change of the list goes through a few places here (rows inserted, rows
// erased, a row's cells written, the banner written), which report it to the session's
// EditHistory; each command opens a step around itself (EditStep, below), so that all it changed
// is undone and redone as one. See EditStep for how a new command joins.
#include "BurstContext.h"
#include "EditHistory.h"
#include "EditorAsk.h"
#include "EditorMenuTable.h"
#include "EditorSessionView.h"
#include "EditorViewRules.h"
#include "ListCompanion.h"
#include "ProgramList.h"
#include "RowBuffer.h"
#include "Settings.h"

#include <string>

namespace tv {

class EditorRun;

class EditorSession {
 public:
  // settingsPath: "Tarvelle.ini" (sections Edit and Sound); dataDir: the program's data folder with
  // a trailing separator (sound defaults, the open dialog's first folder). Both Shift-JIS. The
  // view and ask must outlive the session. Nothing is shown yet: see opened().
  EditorSession(EditorSessionView& view, EditorAsk& ask, std::string settingsPath, std::string dataDir);
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  // The dialogs; the given one must outlive the session (or the next call).
  void setAsk(EditorAsk& ask) { ask_ = &ask; }
  // The buffer that copy, cut and paste use; the program-wide ProgramRowBuffer() unless given another.
  void setRowBuffer(RowBuffer& buffer) { rowBuffer_ = &buffer; }
  RowBuffer& rowBuffer() const { return *rowBuffer_; }
  // What follows the list beside its file (the music link); none unless given.
  void setCompanion(ListCompanion* companion) { companion_ = companion; }
  // The run built over list() and &PlayRow (null: none yet). The grid's reactions keep its time
  // bar in step; closing stops it.
  void attachRun(EditorRun* run) { run_ = run; }
  EditorRun* run() const { return run_; }

  // ---- opening ----
  // Sections Edit and Sound: keeps the view options and the sounds (switches of missing files
  // off) and returns section Edit for the window's placement, size preset and drag switch.
  // screenWidth/Height: the primary screen, for the centred default placement.
  EditSettings readSettings(int screenWidth, int screenHeight);
  // The window is built: caption "Velyraエディタ２", the default banner, cell (0, 0) current and
  // shown, the chosen buttons, the view options, the row status; not Modified.
  void opened();
  // The window's first activation (once): type and colour 1, the view options applied again, the
  // run reset, the row status. (Seeding the preview's random source and taking the screen size
  // are the face's.)
  void firstActivated();

  // ---- the document ----
  const ProgramList& list() const { return list_; }
  // For the run, which writes cells itself, and for a face's grid model.
  ProgramList& editableList() { return list_; }
  bool Modified = false;
  int ChosenType = 1;   // 1..9, 10 = random
  int ChosenColor = 1;  // 1..9, 10 = random
  int PlayRow = 0;      // the time bar's position: the next row to launch
  std::string ListFileName;  // Shift-JIS full path, empty when there is none
  ViewOptions viewOptions;
  SoundSettings sounds;  // the editor's own copy; switches of missing files are off
  // The preview's launch sounds after `sounds`.
  BurstSounds launchSounds() const;

  // ---- the grid ----
  int currentRow() const;     // the grid's current row within the list; 0 while there is none
  int currentColumn() const;  // 0 while there is none
  // Moves the grid's current cell (clamped into the list); a move shows the row (sgdListClick).
  void setCurrentCell(int row, int column);
  // Whole rows from..to selected (clamped), row `to` current and scrolled into view; the row is
  // not shown.
  void SelectRows(int from, int to);
  // The rows the selection spans, at least the current row, within the list.
  EditorRowRange selectedRows() const;
  // The face reports every move of the grid's current cell here (see EditorSessionView).
  void gridCellMoved();
  // Shows the current row: fields, focus to the current column's field, the time bar on the row,
  // the selection made whole rows (unless a run plays unpaused), the row status.
  void sgdListClick();
  // The list status "row/count" and the time bar's range and position.
  void UpdateRowStatus();

  // ---- the fields ----
  void showFields(int row);
  // The text of a numeric field (0 Time, 3 Left, 4 Top) changed: the current row's cell takes it
  // unless it is the cell's text already; that is a change.
  void fieldEdited(int column, const std::u16string& text);
  // An item of cmbType (column 1) or cmbColor (2) was chosen (0..9).
  void comboChosen(int column, int index);
  // A field got the focus by the user (click, Tab): the grid's current column follows it.
  void fieldEntered(int column);

  // ---- the banner ----
  // The banner's bytes as stored while the line shows them unchanged, else the line's text.
  std::string bannerBytes() const;
  void syncBannerIn();  // list().banner := bannerBytes()
  void showBanner();    // the line shows list().banner

  // ---- file commands ----
  // The unsaved-changes question: true to go on, false when the calling command stops (Cancel,
  // or Yes and the save failed or was cancelled).
  bool AskSaveChanges();
  void mnuNewClick();
  void mnuOpenClick();
  void mnuLoadClick();  // append a list file
  void mnuSaveClick();
  void mnuSaveAsClick();
  // The close request: false refuses the close. Allowed: the run is stopped and section Edit
  // written (a failure is shown, the close goes on).
  bool FormCloseQuery();
  // The window's caption as the session last set it (Shift-JIS).
  const std::string& caption() const { return caption_; }

  // ---- row commands ----
  void mnuCopyClick();
  void mnuCutClick();
  void mnuPasteClick();
  void mnuSelectDeleteClick();  // the selected rows
  void mnuDeleteClick();        // the current row
  void mnuInsertClick();
  void mnuAddClick();
  // Cells of this row were written into list() by the run: the grid refreshes it, the fields too
  // when it is the current row.
  void runRowChanged(int row);
  // A cell written by another command (music snap): the grid refreshes it; a step of its own
  // unless the command has one open. No Modified.
  void setCell(int row, int column, const std::string& sjis);

  // ---- undo and redo ----
  // The last step taken back, or taken again; the cursor goes to the first row it touched, and
  // Modified tells whether the list now differs from the one saved (or opened).
  void mnuUndoClick();
  void mnuRedoClick();
  const EditHistory& history() const { return history_; }
  // The banner line's text was changed (typed, pasted, or undone in the line): the banner takes
  // it, as a step of its own that grows while the typing goes on. Sets no Modified.
  void bannerEdited();
  // The steps (EditStep is the way to use these): the outermost begin names the step; changes
  // made between are one step. merge: a key under which the next step joins this one.
  void beginEdit(const char* nameUtf8, EditMerge merge = {}, bool marksModified = true);
  void endEdit();
  // For code that writes cells of list() itself (the run's recording): before it writes a row.
  void rowChanging(int row);
  // Around each change the run makes while recording: the clicks of one recording are one step.
  void recordingEditBegins();
  void recordingEditEnds();
  // ---- the timeline ----
  // Rows rows.top..rows.bottom move by deltaTicks, brought within bounds (ClampRowMove): the first
  // row's Time and the next row's are written as the grid's cells are, so that every other row
  // keeps its moment. A change. Returns the ticks moved (0: nothing changed).
  // One step of the history; the moves of one drag (dragKey from NewDragKey, 0: a move of its
  // own, as a nudge is) are one step together.
  int64_t MoveRows(EditorRowRange rows, int64_t deltaTicks, int64_t dragKey = 0);
  int64_t NewDragKey() { return ++dragKeys_; }
  // A row that breaks in breakTick goes in at its place in time (PlanTimelineInsert), the
  // next row keeping its moment, with the chosen type and colour (a random choice drawn as a
  // recording draws it) at (left, top) in the list's coordinates, and becomes the current row.
  // A change. Returns the new row.
  int AddRowAtTick(int64_t breakTick, int left, int top);
  // The view menu's "タイムライン" and the timeline's "拍に合わせる" (section Timeline).
  TimelineSettings timeline;
  void mnuTimelineClick();

  // ---- type and colour ----
  void sbnTypeClick(int code);   // 1..9, 10 = random
  void sbnColorClick(int code);  // 1..9, 10 = random
  void mnuTypeClick();           // next type
  void mnuTypePClick();          // previous type
  void mnuColorClick();
  void mnuColorPClick();

  // ---- view options ----
  // Applies viewOptions to the window (check marks, bars, list pane).
  void applyViewOptions();
  // A view item was chosen: its option flips, the window follows.
  void viewItemClicked(ViewItem item);

  // ---- menus ----
  // Runs the command of a menu item or its shortcut: the file, edit, options and view items, and
  // the run items through the attached run. false for what the face does itself (Exit, help,
  // about, the music and video items) and for run items without a run.
  bool execute(EditorCommand command);
  // The commands execute runs without a run: the file, edit, options and view items but Exit and
  // the Linux face's music and video items.
  static bool RunsItself(EditorCommand command);
  // What the menus show now (check marks, enabled items) as far as the session knows it; the face
  // adds musicLinked and exportBusy where it has them.
  EditorMenuState menuState() const;

 private:
  template <class RowEdit>
  void editRows(RowEdit edit);
  int deleteRows(int top, int count);
  int insertRow(int row);
  int pasteRows(int row, const std::vector<ListCells>& rows);
  template <class Operation>
  bool replaceList(Operation operation);
  bool openInto(bool append);
  bool saveList();
  bool saveListAs();
  bool writeList();
  void writeSettings();
  void setCaption(std::string sjis);
  void showChosenButtons();

  EditorSessionView& view_;
  EditorAsk* ask_;
  std::string settingsPath_;
  std::string dataDir_;
  ProgramList list_;
  RowBuffer* rowBuffer_;
  ListCompanion* companion_ = nullptr;
  EditorRun* run_ = nullptr;
  std::string caption_;
  std::string saveName_;  // the save dialog's name field
  int noClickDepth_ = 0;  // > 0 while the session moves the current cell itself

  // Undo and redo.
  friend class EditorSessionTarget;
  void moveThroughHistory(bool back);
  EditHistory history_;
  int64_t dragKeys_ = 0;  // the last key NewDragKey gave
  int fieldEntries_ = 0;  // counts the times a field was entered or a row shown: typing joins within one
};

// A step of the history around a command: every change the session's list undergoes while it
// lives (rows inserted, erased, cells written, the banner) is undone and redone as one, under
// `nameUtf8` (a text of EditorTexts, shown in the undo and redo items). Steps nest: an inner one
// (a command calling another, setCell inside a command) joins the outer one. A step that changes
// nothing is no step.
//
// How a new command joins the history: change the list only through the session (setCell, the
// row commands, or for a session method its private deleteRows / insertRow / pasteRows, which
// report to the history), and put one EditStep at the top of the command:
//
//     void EditorSession::nudgeRows(int top, int bottom, int ticks) {
//       EditStep step(*this, editor_text::kStepNudge);
//       for (int r = top; r <= bottom; ++r) setCell(r, kColTime, ...);
//       Modified = true;
//     }
//
// A command that goes on over several events (a drag) gives each event's step the same merge key
// (EditMerge{kind, drag number}): steps of one key that follow each other are one step. Code that
// writes list() itself calls rowChanging(row) before each write, inside a step.
class EditStep {
 public:
  EditStep(EditorSession& session, const char* nameUtf8, EditMerge merge = {}, bool marksModified = true)
      : session_(session) {
    session_.beginEdit(nameUtf8, merge, marksModified);
  }
  ~EditStep() { session_.endEdit(); }
  EditStep(const EditStep&) = delete;
  EditStep& operator=(const EditStep&) = delete;

 private:
  EditorSession& session_;
};

}  // namespace tv
