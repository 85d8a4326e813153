// The program list grid of the Win32 editor: what a click, a drag and Shift with the arrows select,
// with the window's reaction to every move (the rows of the selection made whole, as the editor
// does), and the program's moves with their scrolling.
#include "EditorControlIds.h"
#include "EditorLayout.h"
#include "ListGridWin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace tv::win32 {
namespace {

constexpr int kGridId = 900;
using editor_layout::kGridRowHeight;

// A hidden top-level window holding a grid of `rows` rows, 13 of them visible.
class GridHost {
 public:
  explicit GridHost(int rows) : rows_(rows), grid([this] { return rows_; }, [](int row, int column) {
          return std::to_wstring(row * 10 + column);
        }) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TarvelleGridTestHost";
    RegisterClassExW(&wc);
    host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr, nullptr,
                           wc.hInstance, nullptr);
    grid.Create(wc.hInstance, host, kGridId, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), 96);
    // The client area holds 13 whole rows (the frame takes the rest).
    RECT frame{0, 0, 200, 13 * kGridRowHeight + 5};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(grid.hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(grid.hwnd(), GWL_EXSTYLE)));
    MoveWindow(grid.hwnd(), 0, 0, frame.right - frame.left, frame.bottom - frame.top, FALSE);
    // What the editor does with every move of the current cell: the selection's rows made whole.
    grid.onCellMoved = [this] {
      ++reports;
      if (reacting_) return;
      reacting_ = true;
      const RECT s = grid.selection();
      grid.selectRows(s.top, s.bottom);
      reacting_ = false;
    };
  }
  ~GridHost() { DestroyWindow(host); }

  // Inside the cell (row, column), as the grid lays it out.
  LPARAM at(int row, int column) const {
    RECT r{};
    SendMessageW(grid.hwnd(), GRM_GETCELLRECT, MAKEWPARAM(row, column), reinterpret_cast<LPARAM>(&r));
    return MAKELPARAM(r.right - 2, r.top + 2);
  }
  void click(int row, bool shift = false) {
    const LPARAM at = this->at(row, 2);
    SendMessageW(grid.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), at);
    SendMessageW(grid.hwnd(), WM_LBUTTONUP, shift ? MK_SHIFT : 0, at);
  }
  void drag(int fromRow, const std::vector<int>& throughRows) {
    auto at = [this](int row) { return this->at(row, 1); };
    SendMessageW(grid.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(fromRow));
    for (int row : throughRows) SendMessageW(grid.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, at(row));
    SendMessageW(grid.hwnd(), WM_LBUTTONUP, 0, at(throughRows.empty() ? fromRow : throughRows.back()));
  }
  void key(WPARAM vk, bool shift = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageW(grid.hwnd(), WM_KEYDOWN, vk, 1);
    SendMessageW(grid.hwnd(), WM_KEYUP, vk, 1);
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
  }
  // The selected rows as the grid answers its message, "top..bottom".
  std::string selectedRows() const {
    RECT s{};
    SendMessageW(grid.hwnd(), GRM_GETSELECTION, reinterpret_cast<WPARAM>(&s), 0);
    return std::to_string(s.top) + ".." + std::to_string(s.bottom) + (s.left == 0 && s.right == 4 ? "" : " (cells)");
  }
  int currentRow() const { return LOWORD(SendMessageW(grid.hwnd(), GRM_GETCURRENTCELL, 0, 0)); }

  int rows_;
  HWND host = nullptr;
  ListGridWin grid;
  int reports = 0;

 private:
  bool reacting_ = false;
};

enum class Input { Click, ShiftClick, Drag, Key, ShiftKey };
struct Step {
  Input input;
  int row = 0;                 // Click, ShiftClick, Drag: where the button goes down
  std::vector<int> through{};  // Drag: the rows the pointer moves over
  WPARAM vk = 0;               // Key, ShiftKey
};
struct RangeCase {
  const char* name;
  std::vector<Step> steps;
  std::string rows;  // selected rows afterwards
  int current;       // current row afterwards
};

class GridRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(GridRanges, SelectWholeRowsAsTheUserExtendsThem) {
  GridHost h(12);
  for (const Step& s : GetParam().steps) {
    switch (s.input) {
      case Input::Click: h.click(s.row); break;
      case Input::ShiftClick: h.click(s.row, true); break;
      case Input::Drag: h.drag(s.row, s.through); break;
      case Input::Key: h.key(s.vk); break;
      case Input::ShiftKey: h.key(s.vk, true); break;
    }
  }
  EXPECT_EQ(h.selectedRows(), GetParam().rows);
  EXPECT_EQ(h.currentRow(), GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridRanges,
    ::testing::Values(
        RangeCase{"click_selects_its_row", {{Input::Click, 3}}, "3..3", 3},
        RangeCase{"shift_down_twice", {{Input::Click, 2}, {Input::ShiftKey, 0, {}, VK_DOWN}, {Input::ShiftKey, 0, {}, VK_DOWN}},
                  "2..4", 4},
        // The editor makes the current cell the last row of the selection; extending upwards
        // must still move the upper end, not fall back to two rows.
        RangeCase{"shift_up_three_times",
                  {{Input::Click, 6}, {Input::ShiftKey, 0, {}, VK_UP}, {Input::ShiftKey, 0, {}, VK_UP},
                   {Input::ShiftKey, 0, {}, VK_UP}},
                  "3..6", 6},
        RangeCase{"shift_up_then_back_down_shrinks",
                  {{Input::Click, 6}, {Input::ShiftKey, 0, {}, VK_UP}, {Input::ShiftKey, 0, {}, VK_UP},
                   {Input::ShiftKey, 0, {}, VK_DOWN}},
                  "5..6", 6},
        RangeCase{"shift_click_extends_from_the_last_click", {{Input::Click, 7}, {Input::ShiftClick, 2}}, "2..7", 7},
        RangeCase{"drag_down", {{Input::Drag, 1, {2, 3, 4}}}, "1..4", 4},
        RangeCase{"drag_up_keeps_the_row_pressed", {{Input::Drag, 8, {7, 6, 5}}}, "5..8", 8},
        RangeCase{"drag_past_the_start_turns_round", {{Input::Drag, 4, {5, 6, 3, 2}}}, "2..4", 4},
        RangeCase{"plain_key_after_a_range_collapses", {{Input::Drag, 2, {3, 4, 5}}, {Input::Key, 0, {}, VK_DOWN}},
                  "6..6", 6},
        RangeCase{"shift_down_stops_at_the_last_row",
                  {{Input::Click, 10}, {Input::ShiftKey, 0, {}, VK_DOWN}, {Input::ShiftKey, 0, {}, VK_DOWN},
                   {Input::ShiftKey, 0, {}, VK_DOWN}},
                  "10..11", 11}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(GridProgramMoves, ReportEveryChangeOfTheCurrentCellAndNothingForTheSameCell) {
  GridHost h(12);
  h.grid.onCellMoved = [&h] { ++h.reports; };
  h.grid.setCurrentCell(4, 1);
  EXPECT_EQ(h.reports, 1);
  h.grid.setCurrentCell(4, 1);
  EXPECT_EQ(h.reports, 1);
  h.grid.selectRows(4, 6);  // the current cell moves to (6, 4)
  EXPECT_EQ(h.reports, 2);
  EXPECT_EQ(h.selectedRows(), "4..6");
  h.grid.clear();
  EXPECT_EQ(SendMessageW(h.grid.hwnd(), GRM_GETCURRENTCELL, 0, 0), -1);
  h.grid.setCurrentCell(0, 0);  // the first move after a reset reports, also onto (0, 0)
  EXPECT_EQ(h.reports, 3);
}

TEST(GridProgramMoves, SelectRowsScrollsTheRowIntoViewFromEitherSide) {
  GridHost h(100);
  ASSERT_EQ(h.grid.visibleRows(), 13);
  h.grid.selectRows(50, 50);  // below the view: it becomes the last visible row
  EXPECT_EQ(SendMessageW(h.grid.hwnd(), GRM_GETTOPROW, 0, 0), 50 - 13 + 1);
  h.grid.selectRows(40, 45);  // in view: no scrolling
  EXPECT_EQ(SendMessageW(h.grid.hwnd(), GRM_GETTOPROW, 0, 0), 38);
  h.grid.selectRows(3, 3);  // above the view: it becomes the first visible row
  EXPECT_EQ(SendMessageW(h.grid.hwnd(), GRM_GETTOPROW, 0, 0), 3);
}

TEST(GridCells, AColumnFittedToAWideNameKeepsItsClicksAndPushesTheNextOnes) {
  GridHost h(12);
  h.grid.onCellMoved = nullptr;
  RECT before{};
  SendMessageW(h.grid.hwnd(), GRM_GETCELLRECT, MAKEWPARAM(0, 2), reinterpret_cast<LPARAM>(&before));
  h.grid.fitColumnTo(1, std::wstring(12, L'W'));
  RECT type{}, color{};
  SendMessageW(h.grid.hwnd(), GRM_GETCELLRECT, MAKEWPARAM(0, 1), reinterpret_cast<LPARAM>(&type));
  SendMessageW(h.grid.hwnd(), GRM_GETCELLRECT, MAKEWPARAM(0, 2), reinterpret_cast<LPARAM>(&color));
  EXPECT_GT(type.right - type.left, 32);
  EXPECT_EQ(color.left, type.right);
  EXPECT_GT(color.left, before.left);
  for (int column : {1, 2}) {
    SendMessageW(h.grid.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, h.at(3, column));
    SendMessageW(h.grid.hwnd(), WM_LBUTTONUP, 0, h.at(3, column));
    EXPECT_EQ(HIWORD(SendMessageW(h.grid.hwnd(), GRM_GETCURRENTCELL, 0, 0)), column);
  }
}

TEST(GridProgramMoves, FewerRowsClampTheCurrentCellAndTheSelection) {
  GridHost h(12);
  h.grid.selectRows(8, 11);
  h.rows_ = 5;
  h.grid.rowsChanged();
  EXPECT_EQ(h.currentRow(), 4);
  EXPECT_EQ(h.selectedRows(), "4..4");
}

}  // namespace
}  // namespace tv::win32
