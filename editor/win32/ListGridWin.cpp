/*
 * Draws a scrolling grid of cells and keeps its current cell, selection and scroll position, while
 * the row count and texts are fetched from the caller's two functions whenever they are needed.
 * Mouse and keys go through userMove; the program moves the cell with setCurrentCell and
 * selectRows. Both ways end in onCellMoved, whose handler may call back into the grid. The
 * selection stretches from anchor_, its fixed end, to cursor_, its moving end, and current_ may
 * differ from both. When the caller's row count changes it must call rowsChanged, or these cells
 * and top_ can point past the last row.
 */
#include "ListGridWin.h"

#include "EditorControlIds.h"
#include "EditorLayout.h"
#include "ObjectWindow.h"
#include "WinWindowKit.h"

#include <windowsx.h>

#include <algorithm>

namespace tv::win32 {

using editor_layout::kGridRowHeight;

ListGridWin::ListGridWin(std::function<int()> rowCount, std::function<std::wstring(int, int)> cellText)
    : rowCount_(std::move(rowCount)), cellText_(std::move(cellText)) {}

ListGridWin::~ListGridWin() { DestroyObjectWindow(hwnd_); }

// The font is borrowed: the grid never deletes it, so the caller must keep it alive until setDpi
// hands over another or the grid is gone. The 10 by 10 size is only a start, and the parent is
// expected to move the window into place.
HWND ListGridWin::Create(HINSTANCE instance, HWND parent, int id, HFONT font, int dpi) {
  RegisterWindowClassOnce(instance, kEditorGridClass, Proc, nullptr, CS_DBLCLKS);  // painted whole
  font_ = font;
  dpi_ = dpi;
  hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kEditorGridClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0,
                          0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  updateScrollBar();
  return hwnd_;
}

// Column widths are kept in 96-dpi units, so a new dpi needs no change to them. A dpi of zero is
// refused because S would then give a row height of 0, by which visibleRows and cellAt divide. A
// null font keeps the present one.
void ListGridWin::setDpi(int dpi, HFONT font) {
  if (dpi <= 0) return;
  dpi_ = dpi;
  if (font) font_ = font;
  if (!hwnd_) return;
  updateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

int ListGridWin::S(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }

// Adds up widths that are each scaled and rounded, so one cell's right edge is exactly the next
// one's left. Passing kGridColumns gives the right edge of the last column.
int ListGridWin::columnLeft(int column) const {
  int x = 0;
  for (int c = 0; c < column && c < kGridColumns; ++c) x += S(widths_[static_cast<std::size_t>(c)]);
  return x;
}

// Only ever widens a column. The text is measured in device pixels and turned back to 96 dpi: 150
// pixels at 144 dpi are 100, and with the 3 added the width becomes 103 unless it was larger
// already.
void ListGridWin::fitColumnTo(int column, const std::wstring& text) {
  if (column < 0 || column >= kGridColumns || !hwnd_) return;
  const SIZE size = TextExtent(hwnd_, font_, text);
  const int design = MulDiv(size.cx, 96, dpi_) + 3;  // the cell's line and a pixel each side
  auto& w = widths_[static_cast<std::size_t>(column)];
  w = std::max(w, design);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// At least 1, so an empty list shows one row and the clamps to rows() - 1 keep a valid range. The
// cell text function is therefore asked for row 0 even when the list has no rows.
int ListGridWin::rows() const { return std::max(1, rowCount_ ? rowCount_() : 1); }

RECT ListGridWin::selection() const { return sel_; }

// Counts whole rows only; a row cut off at the bottom is painted but counts as out of view.
// Without a window the answer is 1.
int ListGridWin::visibleRows() const {
  RECT r{};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return std::max(1, static_cast<int>(r.bottom) / S(kGridRowHeight));
}

// Reports only a real change. That ends the recursion when an onCellMoved handler sets the cell
// again: the second call finds the same cell and stays quiet.
void ListGridWin::setCurrent(GridCell cell) {
  const bool changed = !hasCurrent_ || cell.row != current_.row || cell.column != current_.column;
  hasCurrent_ = true;
  current_ = cell;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
  if (changed && onCellMoved) onCellMoved();
}

void ListGridWin::setCurrentCell(int row, int column) {
  const GridCell cell{std::clamp(row, 0, rows() - 1), std::clamp(column, 0, kGridColumns - 1)};
  sel_ = RECT{cell.column, cell.row, cell.column, cell.row};
  // Inside a report from userMove the anchor and cursor stay the user's own, so a handler that
  // sets the cell or selects rows does not break a drag or a Shift selection under way.
  if (notifying_ == 0) anchor_ = cursor_ = cell;
  scrollIntoView(cell.row);
  setCurrent(cell);
}

void ListGridWin::clear() {
  hasCurrent_ = false;
  current_ = anchor_ = cursor_ = {};
  // Right less than left marks the empty selection; no cell passes paint's test, and clampAll
  // leaves it alone.
  sel_ = RECT{0, 0, -1, -1};
  rowsChanged();
}

// `to` is the moving end and becomes the current row, whichever way the range runs: selectRows(5,
// 2) selects rows 2 to 5, with the anchor in row 5 and the current cell in row 2. Selection,
// anchor and scroll position are set before setCurrent, since its report may read them.
void ListGridWin::selectRows(int from, int to) {
  const int last = rows() - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  sel_ = RECT{0, std::min(from, to), kGridColumns - 1, std::max(from, to)};
  if (notifying_ == 0) {
    anchor_ = {from, 0};
    cursor_ = {to, kGridColumns - 1};
  }
  const int visible = visibleRows();
  if (to < top_) {
    scrollTo(to);
  } else if (to >= top_ + visible) {
    scrollTo(to - visible + 1);
  }
  setCurrent({to, kGridColumns - 1});
}

void ListGridWin::clampAll() {
  const int last = rows() - 1;
  auto clampCell = [last](GridCell& c) { c.row = std::clamp(c.row, 0, last); };
  clampCell(current_);
  clampCell(anchor_);
  clampCell(cursor_);
  if (sel_.right >= sel_.left) {
    sel_.top = std::clamp(static_cast<int>(sel_.top), 0, last);
    sel_.bottom = std::clamp(static_cast<int>(sel_.bottom), 0, last);
  }
}

void ListGridWin::rowsChanged() {
  clampAll();
  scrollTo(top_);
  updateScrollBar();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ListGridWin::scrollTo(int top) {
  // The last page stays full: 25 rows with 10 visible allow a top row of 0 to 15. When all rows
  // fit, the top is 0.
  top_ = std::clamp(top, 0, std::max(0, rows() - visibleRows()));
  updateScrollBar();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ListGridWin::scrollIntoView(int row) {
  const int visible = visibleRows();
  if (row < top_) {
    scrollTo(row);
  } else if (row >= top_ + visible) {
    // Puts the row at the bottom of the view: row 12 with 10 visible gives top row 3, showing rows
    // 3 to 12.
    scrollTo(row - visible + 1);
  }
}

void ListGridWin::updateScrollBar() {
  if (!hwnd_) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // nMax is inclusive, and Windows lets the thumb go no further than nMax - nPage + 1. For 25 rows
  // and 10 visible that is 24 - 10 + 1 = 15, the same limit as in scrollTo.
  si.nMax = rows() - 1;
  si.nPage = static_cast<UINT>(visibleRows());
  si.nPos = top_;
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

GridCell ListGridWin::cellAt(int x, int y) const {
  int column = 0;
  while (column < kGridColumns - 1 && x >= columnLeft(column + 1)) ++column;
  // Any y above the client area means the row before top_; plain division would round small
  // negative values to 0 and give top_ itself. A drag beyond the upper or lower edge thus yields a
  // row out of view, which userMove scrolls to.
  const int row = std::clamp(top_ + (y < 0 ? -1 : y / S(kGridRowHeight)), 0, rows() - 1);
  return {row, column};
}

void ListGridWin::userMove(GridCell to, bool extend) {
  to.row = std::clamp(to.row, 0, rows() - 1);
  to.column = std::clamp(to.column, 0, kGridColumns - 1);
  cursor_ = to;
  // With no current cell there is nothing to extend from, so even a Shift click starts a new
  // selection.
  if (!extend || !hasCurrent_) anchor_ = to;
  sel_ = RECT{std::min(anchor_.column, to.column), std::min(anchor_.row, to.row), std::max(anchor_.column, to.column),
              std::max(anchor_.row, to.row)};
  scrollIntoView(to.row);
  // A counter and not a flag, as reports can nest. The new state is complete before onCellMoved
  // runs, so the handler sees the cell and selection already moved.
  ++notifying_;
  const bool changed = !hasCurrent_ || to.row != current_.row || to.column != current_.column;
  hasCurrent_ = true;
  current_ = to;
  InvalidateRect(hwnd_, nullptr, FALSE);
  // A click reports also when it hits the current cell.
  if ((changed || !extend) && onCellMoved) onCellMoved();
  --notifying_;
}

void ListGridWin::onKey(WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // Shift moves on from the selection's moving end, since a handler that selects whole rows leaves
  // current_ in the last column while cursor_ keeps the user's.
  GridCell to = shift ? cursor_ : current_;
  switch (key) {
    case VK_UP: --to.row; break;
    case VK_DOWN: ++to.row; break;
    case VK_LEFT: --to.column; break;
    case VK_RIGHT: ++to.column; break;
    case VK_PRIOR: to.row -= visibleRows(); break;
    case VK_NEXT: to.row += visibleRows(); break;
    case VK_HOME: to.row = 0; break;
    case VK_END: to.row = rows() - 1; break;
    default: return;
  }
  to.row = std::clamp(to.row, 0, rows() - 1);
  to.column = std::clamp(to.column, 0, kGridColumns - 1);
  const GridCell from = shift ? cursor_ : current_;
  if (to.row == from.row && to.column == from.column) return;
  userMove(to, shift);
}

void ListGridWin::paint(HDC dc) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
  const HGDIOBJ oldBmp = SelectObject(mem, bmp);
  FillRect(mem, &client, GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ oldFont = SelectObject(mem, font_);
  SetBkMode(mem, TRANSPARENT);
  const RECT sel = sel_;
  const bool focused = GetFocus() == hwnd_;
  HPEN linePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  const HGDIOBJ oldPen = SelectObject(mem, linePen);
  const int rowH = S(kGridRowHeight);
  const int count = rows();
  for (int row = top_; row < count && (row - top_) * rowH < client.bottom; ++row) {
    const int y = (row - top_) * rowH;
    for (int column = 0; column < kGridColumns; ++column) {
      const int x = columnLeft(column);
      // The last pixel column and row of each cell are left for the grid lines. FillRect leaves
      // out its right and bottom edges and LineTo its end point, hence the + 1 below. A cell from
      // x 0 to a next column at 60 is filled over 0 to 58, with its line at 59.
      RECT cell{x, y, columnLeft(column + 1) - 1, y + rowH - 1};
      const bool selected = row >= sel.top && row <= sel.bottom && column >= sel.left && column <= sel.right;
      if (selected) FillRect(mem, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(mem, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      const std::wstring text = cellText_ ? cellText_(row, column) : std::wstring();
      RECT inner{cell.left + 1, cell.top, cell.right, cell.bottom};
      DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &inner,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      if (focused && hasCurrent_ && row == current_.row && column == current_.column) DrawFocusRect(mem, &cell);
      MoveToEx(mem, cell.right, y, nullptr);
      LineTo(mem, cell.right, cell.bottom + 1);
      MoveToEx(mem, x, cell.bottom, nullptr);
      LineTo(mem, cell.right + 1, cell.bottom);
    }
  }
  // The old pen, font and bitmap go back first, because GDI objects must not be deleted while
  // selected into a device context.
  SelectObject(mem, oldPen);
  DeleteObject(linePen);
  SelectObject(mem, oldFont);
  BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
}

LRESULT CALLBACK ListGridWin::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DispatchToObject(hwnd, msg, wp, lp, &ListGridWin::hwnd_, &ListGridWin::handle);
}

LRESULT ListGridWin::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the erasing as done: paint covers the whole client area from its bitmap, and a
      // separate erase would flicker.
      return 1;
    case WM_NCDESTROY:
      return ForgetWindowAtNcDestroy(hwnd_, wp, lp);
    case WM_SIZE:
      // A taller window can leave top_ too far down: with 25 rows and top row 15, growing from 10
      // to 20 visible rows brings it back to 5.
      scrollTo(top_);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Without this the dialog manager in the editor's message loop would take the arrow keys to
      // move the focus. Tab is not asked for and still leaves the grid.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd_);
      SetCapture(hwnd_);
      dragging_ = true;
      userMove(cellAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), (wp & MK_SHIFT) != 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_ && (wp & MK_LBUTTON)) {
        const GridCell to = cellAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        // Skips moves within one cell, which would otherwise report the same cell again and again.
        if (to.row != cursor_.row || to.column != cursor_.column) userMove(to, true);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (dragging_) {
        // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED straight back
        // here.
        dragging_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      return 0;
    case WM_KEYDOWN:
      onKey(wp);
      return 0;
    case WM_MOUSEWHEEL:
      scrollTo(top_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3);
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      GetScrollInfo(hwnd_, SB_VERT, &si);
      int top = top_;
      switch (LOWORD(wp)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= visibleRows(); break;
        case SB_PAGEDOWN: top += visibleRows(); break;
        case SB_THUMBTRACK:
        // nTrackPos holds the full 32-bit position; the message itself carries only 16 bits.
        case SB_THUMBPOSITION: top = si.nTrackPos; break;
        case SB_TOP: top = 0; break;
        // One page too far on purpose; scrollTo brings it back to the last full page.
        case SB_BOTTOM: top = rows(); break;
        default: break;
      }
      scrollTo(top);
      return 0;
    }
    case GRM_GETCURRENTCELL:
      // Row in the low word, column in the high one: row 3, column 2 gives 131075. GRM_GETCELLRECT
      // takes its cell packed the same way.
      return hasCurrent_ ? MAKELONG(current_.row, current_.column) : -1;
    case GRM_GETSELECTION:
      if (wp) *reinterpret_cast<RECT*>(wp) = selection();
      return 0;
    case GRM_GETROWCOUNT:
      return rows();
    case GRM_GETTOPROW:
      return top_;
    case GRM_GETCELLRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      const int row = LOWORD(wp), column = std::clamp(static_cast<int>(HIWORD(wp)), 0, kGridColumns - 1);
      if (!r) return 0;
      // The row is not clamped, so one scrolled out above gives a negative y.
      const int y = (row - top_) * S(kGridRowHeight);
      *r = RECT{columnLeft(column), y, columnLeft(column + 1), y + S(kGridRowHeight)};
      return 1;
    }
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

}  // namespace tv::win32
