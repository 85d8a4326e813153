#pragma once
// What the editor session asks of its window. The window owns the grid (its current cell and
// selection are the truth), the five fields, the banner line, the tool bar, the status bars and
// the bars the view options show and hide; the session decides what they show. Shown-only texts
// are Shift-JIS; the texts the user edits (fields, banner line) are UTF-16, so that a cell or a
// banner whose bytes do not read back the same is kept as read while the user leaves it alone.
#include "EditorViewRules.h"

#include <optional>
#include <string>

namespace tv {

struct EditorCell {
  int row = 0;     // 0-based list row
  int column = 0;  // 0 Time, 1 Type, 2 Color, 3 Left, 4 Top
  friend bool operator==(const EditorCell&, const EditorCell&) = default;
};

struct EditorRowRange {
  int top = 0, bottom = 0;  // inclusive, top <= bottom
  friend bool operator==(const EditorRowRange&, const EditorRowRange&) = default;
};

// How the list's rows changed, for a grid that keeps its rows in step with the list.
enum class RowsChange {
  Reset,     // the whole list replaced (new, open, append); first and count are 0
  Inserted,  // count rows inserted at first
  Removed,   // count rows from first removed
  Changed,   // cells of rows first..first + count - 1 written
};

// The five fields of the current row as shown.
struct EditorFieldsShown {
  std::u16string time, left, top;  // edtTime, edtWidth, edtHeight
  int typeIndex = 0;               // cmbType's item: TypeCodeOf(the Type cell), 0..9
  int colorIndex = 0;              // cmbColor's item: ColorCodeOf(the Color cell), 0..9
  friend bool operator==(const EditorFieldsShown&, const EditorFieldsShown&) = default;
};

// What section Edit keeps of the window, read when the close has been allowed.
struct EditorWindowState {
  int left = 0, top = 0, width = 0, height = 0;  // the window's frame, pixels
  bool maximized = false;
  int screenMode = 0;   // cmbSize's item, -1 when none is chosen
  bool dragFire = true;  // chkFire
};

class EditorSessionView {
 public:
  virtual ~EditorSessionView() = default;

  // The window's title.
  virtual void setCaption(const std::string& sjis) = 0;

  // --- the grid ---
  // The current cell; none while the grid has none (at first, and after a Reset until the next
  // move).
  virtual std::optional<EditorCell> currentCell() const = 0;
  // The rows the selection spans, from the first selected row to the last; none when nothing is
  // selected.
  virtual std::optional<EditorRowRange> selectedRows() const = 0;
  // The current cell becomes (row, column) with that cell alone selected. Every change of the
  // current cell, by this call, by selectRows or by the user (click, drag, arrow keys), is
  // reported through EditorSession::gridCellMoved(): at once for the program's moves (before the
  // call returns), once the grid has settled its selection for the user's. A call that leaves the
  // cell where it was reports nothing.
  virtual void moveCurrentCell(int row, int column) = 0;
  // Whole rows min(from, to)..max(from, to) selected and cell (to, 4) current (reported like any
  // move), row `to` scrolled into view. Rows are in range.
  virtual void selectRows(int from, int to) = 0;
  // Before and after the session changes the list's rows (Changed has no "before"). Between the
  // two the grid must not read the list.
  virtual void rowsChanging(RowsChange change, int first, int count) {}
  virtual void rowsChanged(RowsChange change, int first, int count) = 0;

  // --- the fields ---
  // Fills the five fields. A field's own change notification may call
  // EditorSession::fieldEdited / comboChosen meanwhile: those write nothing when the text is the
  // cell's.
  virtual void showFields(const EditorFieldsShown& fields) = 0;
  // The keyboard focus to the field of this column (0..4).
  virtual void focusField(int column) = 0;

  // --- the banner line (edtText) ---
  virtual std::u16string bannerLine() const = 0;
  virtual void showBannerLine(const std::u16string& text) = 0;

  // --- status, tool bar, view ---
  // The list status panel ("3/12").
  virtual void showRowStatus(const std::string& text) = 0;
  // The main status bar's message panel (panel 3), painted at once (a long read shows progress).
  virtual void showPanelMessage(const std::string& sjis) = 0;
  // The type button and the colour button that are down (1..9, 10 = random).
  virtual void showChosen(int type, int color) = 0;
  // The view menu's six check marks and the bars shown or hidden, as the layout says.
  virtual void applyViewLayout(const ViewOptions& options, const ViewLayout& layout) = 0;

  // --- the history ---
  // What undo and redo would do has changed (EditorSession::menuState): the undo and redo items
  // show it.
  virtual void editHistoryChanged() {}
  // The timeline under the preview shown or hidden (the view menu's "タイムライン").
  virtual void showTimeline(bool shown) {}

  // --- closing ---
  virtual EditorWindowState windowState() const = 0;
};

}  // namespace tv
