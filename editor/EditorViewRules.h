#pragma once
// Two small rules of the editor window that both faces follow: the six view options of the view
// menu "表示(&V)" with the layout they give, and the Up and Down keys in the row fields.
#include <optional>

namespace tv {

// --- view options ---
enum class ViewItem { Button, List, Status, Tool, Text, Time };

struct ViewOptions {  // the six check marks, all on by default
  bool runButton = true;    // "RunButton": run bar
  bool programList = true;  // "ProgramList": the whole list pane
  bool status = true;       // "Status": size bar
  bool toolButton = true;   // "ToolButton": tool bar
  bool textBar = true;      // "TextBar": text bar
  bool timeBar = true;      // "TimeBar": time bar
  friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

struct ViewLayout {
  int listPaneWidth = 0;  // pixels
  bool buttonItemEnabled = true, statusItemEnabled = true;
  bool showRun = true, showStatus = true, showTool = true, showText = true, showTime = true;
};

inline constexpr int kListPaneWidth = 194;  // left of edtHeight (134) + its width (35) + 25

// mnuButtonClick: flips the clicked item (none when the window becomes active) and lays out.
ViewLayout mnuButtonClick(ViewOptions& options, std::optional<ViewItem> clicked);

// The check mark of one item.
bool ViewItemChecked(const ViewOptions& options, ViewItem item);

// --- Up and Down in the row fields ---
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;
// Field numbers: 1 edtTime, 2 cmbType, 3 cmbColor, 4 edtWidth, 5 edtHeight; 0 none.
// FormKeyDown: remembers the focused field in keyField (if none is remembered yet) and returns
// the grid's new current row (unchanged at the first row for Up, the last for Down, other keys).
int UpDownKeyDown(int key, int rowCount, int currentRow, int focusedField, int& keyField);
// FormKeyUp: the field to enter anew (0: none) for Up and Down; keyField goes back to 0.
int UpDownKeyUp(int key, int& keyField);

// The two handlers over one remembered field (KeyField), for a window's key events.
class UpDownKeyState {
 public:
  // Key down: the row the grid's current row moves to, or -1 for no move (another key, the
  // first or last row, or the grid, which moves itself on its own keys).
  int keyDown(int key, int rowCount, int currentRow, int focusedField, bool gridMovesItself);
  // Key up: the field (1..5) to enter anew, its text selected; 0 none.
  int keyUp(int key) { return UpDownKeyUp(key, keyField_); }
  int keyField() const { return keyField_; }  // 0, or 1..5

 private:
  int keyField_ = 0;
};

}  // namespace tv
