// What the session asks of the Win32 editor window: the grid's cell and selection, the fields,
// the banner line, the status panels, the chosen buttons, the view layout and the window's state.
#include "EditorWindowImpl.h"

#include "EditorPlacement.h"
#include "WinText.h"

#include <commctrl.h>

namespace tv::win32 {

namespace {

std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

void SetTextIfOther(HWND w, const std::wstring& text) {
  const int n = GetWindowTextLengthW(w);
  std::wstring now(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(w, now.data(), n + 1);
  now.resize(static_cast<std::size_t>(n));
  if (now != text) SetWindowTextW(w, text.c_str());
}

}  // namespace

void EditorWindowImpl::setCaption(const std::string& sjis) {
  if (hwnd_) SetWindowTextW(hwnd_, WideFromSjis(sjis).c_str());
}

std::optional<EditorCell> EditorWindowImpl::currentCell() const {
  if (!grid_ || !grid_->hasCurrent()) return std::nullopt;
  const GridCell c = grid_->current();
  return EditorCell{c.row, c.column};
}

std::optional<EditorRowRange> EditorWindowImpl::selectedRows() const {
  if (!grid_) return std::nullopt;
  const RECT sel = grid_->selection();
  if (sel.right < sel.left) return std::nullopt;
  return EditorRowRange{static_cast<int>(sel.top), static_cast<int>(sel.bottom)};
}

void EditorWindowImpl::moveCurrentCell(int row, int column) {
  if (grid_) grid_->setCurrentCell(row, column);
  timeline_.selectionChanged();
}

void EditorWindowImpl::selectRows(int from, int to) {
  if (grid_) grid_->selectRows(from, to);
  timeline_.selectionChanged();
}

void EditorWindowImpl::rowsChanging(RowsChange, int, int) {}

void EditorWindowImpl::rowsChanged(RowsChange change, int, int) {
  timeline_.listChanged();
  if (!grid_) return;
  if (change == RowsChange::Reset) {
    grid_->clear();
  } else {
    grid_->rowsChanged();
  }
}

void EditorWindowImpl::showFields(const EditorFieldsShown& f) {
  if (!fields[0]) return;
  SetTextIfOther(fields[0], Wide(f.time));
  SendMessageW(fields[1], CB_SETCURSEL, static_cast<WPARAM>(f.typeIndex), 0);
  SendMessageW(fields[2], CB_SETCURSEL, static_cast<WPARAM>(f.colorIndex), 0);
  SetTextIfOther(fields[3], Wide(f.left));
  SetTextIfOther(fields[4], Wide(f.top));
}

void EditorWindowImpl::focusField(int column) {
  if (column < 0 || column > 4 || !fields[static_cast<std::size_t>(column)]) return;
  HWND field = fields[static_cast<std::size_t>(column)];
  ++programFocus_;
  if (GetFocus() != field) SetFocus(field);
  if (column != 1 && column != 2) SendMessageW(field, EM_SETSEL, 0, -1);
  --programFocus_;
}

std::u16string EditorWindowImpl::bannerLine() const {
  if (!edtText) return {};
  const int n = GetWindowTextLengthW(edtText);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(edtText, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return std::u16string(text.begin(), text.end());
}

void EditorWindowImpl::showBannerLine(const std::u16string& text) {
  if (edtText) SetWindowTextW(edtText, Wide(text).c_str());
}

void EditorWindowImpl::showRowStatus(const std::string& text) {
  if (stbList) setStatusPanel(stbList, 0, WideFromSjis(text), true);
}

void EditorWindowImpl::showPanelMessage(const std::string& sjis) {
  if (!stbMain) return;
  setStatusPanel(stbMain, 2, WideFromSjis(sjis), false);
  UpdateWindow(stbMain);  // a long read shows its progress
}

void EditorWindowImpl::showChosen(int type, int color) {
  chosenType_ = type;
  chosenColor_ = color;
  repaintToolButtons();
}

void EditorWindowImpl::applyViewLayout(const ViewOptions& options, const ViewLayout& layout) {
  viewShown_ = options;
  layout_ = layout;
  refreshMenus();
  dock();
}

void EditorWindowImpl::showTimeline(bool) {
  refreshMenus();
  dock();
}

EditorWindowState EditorWindowImpl::windowState() const {
  EditorWindowState s;
  RECT r{};
  if (hwnd_ && GetWindowRect(hwnd_, &r)) {
    // While maximised the closing rule writes the stored bounds instead.
    s.left = r.left;
    s.top = r.top;
    s.width = EditorToDesign(r.right - r.left, dpi_);  // section Edit keeps 96-dpi sizes
    s.height = EditorToDesign(r.bottom - r.top, dpi_);
    s.maximized = IsZoomed(hwnd_) != FALSE;
  }
  s.screenMode = cmbSize ? static_cast<int>(SendMessageW(cmbSize, CB_GETCURSEL, 0, 0)) : settings_.ScreenMode;
  s.dragFire = chkFire ? SendMessageW(chkFire, BM_GETCHECK, 0, 0) == BST_CHECKED : settings_.DragFire;
  return s;
}

}  // namespace tv::win32
