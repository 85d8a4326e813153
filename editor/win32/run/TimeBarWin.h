#pragma once
// pnlTime of the Win32 editor: the time bar, 27 pixels high in the window's background colour,
// with the scroll bar slbTime (12 high, the bar's whole width; range 0..row count - 1, one row a
// step) and under it a fixed "1" at the left, lblNow centred and lblMax at the right. The scroll
// bar's notifications are reported as EditorRun::ScrollKind with the position before the move;
// then the position moves and the new one is reported (slbTimeChange).
#include "EditorLayout.h"
#include "EditorRun.h"

#include <windows.h>

#include <functional>
#include <string>

namespace tv::win32 {

inline constexpr wchar_t kTimeBarClass[] = L"TarvelleTimeBar";
inline constexpr int kTimeBarHeight = editor_layout::kTimeBarHeight;        // design pixels (96 dpi)
inline constexpr int kTimeScrollHeight = editor_layout::kTimeScrollHeight;

struct TimeBarIds {
  int bar = 0;
  int slbTime = 0;
  int lblFirst = 0;  // the fixed "1"
  int lblNow = 0;
  int lblMax = 0;
};

class TimeBarWin {
 public:
  TimeBarWin() = default;
  ~TimeBarWin();
  TimeBarWin(const TimeBarWin&) = delete;
  TimeBarWin& operator=(const TimeBarWin&) = delete;

  // The bar as a child of parent at x, y, width wide and kTimeBarHeight high; font: the labels'
  // (null: the default GUI font). At another dpi the heights are scaled (by dpi / 96).
  bool create(HINSTANCE instance, HWND parent, const TimeBarIds& ids, int x, int y, int width, HFONT font = nullptr,
              int dpi = 96);
  HWND window() const { return hwnd_; }
  HWND scrollBar() const { return scroll_; }
  void move(int x, int y, int width);
  // Another dpi: the bar's height and its children's places follow, the labels take `font`
  // (null: keep theirs); the range, position and texts stay.
  void setDpi(int dpi, HFONT font = nullptr);
  int dpi() const { return dpi_; }

  // EditorRunView::showTimeBar: range 0..maximum, the position, the labels' texts (Shift-JIS).
  // Reports nothing.
  void show(int maximum, int position, const std::string& nowText, const std::string& maxText);
  int maximum() const { return maximum_; }
  int position() const { return position_; }
  std::wstring nowText() const;
  std::wstring maxText() const;

  // A scroll notification of the user (or of a test's WM_HSCROLL), before the position moves.
  std::function<void(EditorRun::ScrollKind kind, int positionBefore)> onScroll;
  // The position the notification moved the bar to, when it moved (slbTimeChange).
  std::function<void(int position)> onPositionChanged;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void scrolled(int code, int thumb);
  void layout(int width);

  HWND hwnd_ = nullptr;
  HWND scroll_ = nullptr;
  HWND first_ = nullptr, now_ = nullptr, max_ = nullptr;
  int maximum_ = 0, position_ = 0;
  int dpi_ = 96;
};

// The run's name of a scroll bar notification code (SB_LINELEFT, SB_THUMBTRACK, ...).
EditorRun::ScrollKind ScrollKindOf(int scrollCode);

}  // namespace tv::win32
