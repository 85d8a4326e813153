#pragma once
// The program list grid sgdList of the Win32 editor: five text columns, no heading row or column,
// cells not edited in place, a current cell and a range selection made with the mouse (click,
// drag, Shift+click) or the keys (arrows, Shift+arrows, Page Up/Down, Home/End). It only shows
// and reports: what a move of the current cell means (widening the selection to whole rows,
// filling the fields) is decided by the window that owns it.
//
// Every change of the current cell, the program's (setCurrentCell, selectRows) and the user's, is
// reported through onCellMoved once the grid has settled its selection; a click reports even when
// it hits the current cell.
#include <windows.h>

#include <array>
#include <functional>
#include <string>

namespace tv::win32 {

inline constexpr int kGridColumns = 5;

struct GridCell {
  int row = 0;
  int column = 0;
};

class ListGridWin {
 public:
  // The cells come from `cellText` (row, column) over `rowCount` rows (at least 1).
  ListGridWin(std::function<int()> rowCount, std::function<std::wstring(int row, int column)> cellText);
  ~ListGridWin();
  ListGridWin(const ListGridWin&) = delete;
  ListGridWin& operator=(const ListGridWin&) = delete;

  // The grid as a child of parent with the given id, cells in `font`; `scale` maps 96-dpi pixels.
  HWND Create(HINSTANCE instance, HWND parent, int id, HFONT font, int dpi);
  HWND hwnd() const { return hwnd_; }
  // Another dpi and the cells' font made for it: rows and columns scale, the current cell,
  // selection and top row stay (widths fitted to texts keep their design size).
  void setDpi(int dpi, HFONT font);

  // The current cell; none at first and after clear() until the next move.
  bool hasCurrent() const { return hasCurrent_; }
  GridCell current() const { return current_; }
  // The selection's rows and columns, inclusive.
  RECT selection() const;
  int topRow() const { return top_; }
  int visibleRows() const;  // whole rows that fit

  // Moves the current cell (clamped into the grid) and selects that cell alone.
  void setCurrentCell(int row, int column);
  // No current cell and nothing selected (the list was replaced).
  void clear();
  // Selects column 0 of row `from` to the last column of row `to`; row `to` becomes current with
  // the last column, and is scrolled into view by the list editor's rule.
  void selectRows(int from, int to);
  // Column `column` at least as wide as `text` in the grid's font (the face the system falls back
  // to may be wider than the fixed-pitch one the widths were made for).
  void fitColumnTo(int column, const std::wstring& text);
  // The rows changed (count or texts): clamps the current cell and selection and repaints.
  void rowsChanged();

  std::function<void()> onCellMoved;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void paint(HDC dc) const;
  GridCell cellAt(int x, int y) const;
  // A user's move of the selection's moving end; extending keeps the anchor of the last plain move.
  void userMove(GridCell to, bool extend);
  void setCurrent(GridCell cell);  // reports a change
  void clampAll();
  void onKey(WPARAM key);
  void scrollTo(int top);
  void scrollIntoView(int row);
  void updateScrollBar();
  int rows() const;
  int columnLeft(int column) const;  // client x of a column's left edge; kGridColumns: the right end
  int S(int designPixels) const;

  std::function<int()> rowCount_;
  std::function<std::wstring(int, int)> cellText_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  bool hasCurrent_ = false;
  GridCell current_;  // what the grid reports
  RECT sel_{0, 0, -1, -1};  // columns left..right, rows top..bottom; empty when right < left
  // The user's range: where the last plain click or key put the cursor, and the moving end.
  GridCell anchor_, cursor_;
  int notifying_ = 0;  // > 0 while a user's move is being reported
  int top_ = 0;
  std::array<int, kGridColumns> widths_{32, 32, 32, 32, 32};  // at 96 dpi
  bool dragging_ = false;
};

}  // namespace tv::win32
