/*
 * Turns view option clicks into a window layout and Up/Down key presses into row moves, computing
 * results without touching the window. Key handling spans two events: the press stores a field
 * number, and the release hands it back and clears it.
 */
#include "EditorViewRules.h"

namespace tv {

// Without a clicked item nothing flips; the layout is just derived from the options as they stand.
ViewLayout mnuButtonClick(ViewOptions& o, std::optional<ViewItem> clicked) {
  if (clicked) {
    switch (*clicked) {
      case ViewItem::Button: o.runButton = !o.runButton; break;
      case ViewItem::List: o.programList = !o.programList; break;
      case ViewItem::Status: o.status = !o.status; break;
      case ViewItem::Tool: o.toolButton = !o.toolButton; break;
      case ViewItem::Text: o.textBar = !o.textBar; break;
      case ViewItem::Time: o.timeBar = !o.timeBar; break;
    }
  }
  ViewLayout l;
  l.listPaneWidth = o.programList ? kListPaneWidth : 0;
  // Hiding the list disables these two items, yet showRun and showStatus still follow their own
  // options.
  l.buttonItemEnabled = o.programList;
  l.statusItemEnabled = o.programList;
  l.showRun = o.runButton;
  l.showStatus = o.status;
  l.showTool = o.toolButton;
  l.showText = o.textBar;
  l.showTime = o.timeBar;
  return l;
}

bool ViewItemChecked(const ViewOptions& o, ViewItem item) {
  switch (item) {
    case ViewItem::Button: return o.runButton;
    case ViewItem::List: return o.programList;
    case ViewItem::Status: return o.status;
    case ViewItem::Tool: return o.toolButton;
    case ViewItem::Text: return o.textBar;
    case ViewItem::Time: return o.timeBar;
  }
  return false;
}

int UpDownKeyDown(int key, int rowCount, int currentRow, int focusedField, int& keyField) {
  if (key != kKeyUp && key != kKeyDown) return currentRow;
  // Key repeats keep the first field stored, even if focus has moved since; 0 means none.
  if (keyField == 0) keyField = (focusedField >= 1 && focusedField <= 5) ? focusedField : 0;
  if (key == kKeyUp && currentRow > 0) return currentRow - 1;
  if (key == kKeyDown && currentRow < rowCount - 1) return currentRow + 1;
  return currentRow;
}

int UpDownKeyUp(int key, int& keyField) {
  if (key != kKeyUp && key != kKeyDown) return 0;
  const int field = keyField;
  keyField = 0;
  return field;
}

int UpDownKeyState::keyDown(int key, int rowCount, int currentRow, int focusedField, bool gridMovesItself) {
  const int next = UpDownKeyDown(key, rowCount, currentRow, focusedField, keyField_);
  // With 3 rows, Down on row 2 gives -1: no move, though the field is still stored.
  return next != currentRow && !gridMovesItself ? next : -1;
}

}  // namespace tv
