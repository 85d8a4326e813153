#pragma once
// pnlRun of the Win32 editor: the run bar with its six flat buttons (children of the bar, window
// class kRunButtonClass) where the editor's layout has them (EditorLayout.h: 23 x 22 pixels at
// y 4, sbnBegin 8, sbnRec 32, sbnPlay 56, sbnEnd 80, sbnStay 104, sbnStop 128, at 96 dpi), each
// with its picture and hint. Record, play, pause and stop show a down state, which EditorRun sets
// (setDown); a click only reports, so the run decides what is down. The stop button is down at
// the start.
#include "EditorLayout.h"
#include "EditorRunView.h"

#include <windows.h>

#include <array>
#include <functional>

namespace tv::win32 {

inline constexpr wchar_t kRunBarClass[] = L"TarvelleRunBar";
inline constexpr wchar_t kRunButtonClass[] = L"TarvelleRunButton";
inline constexpr int kRunBarHeight = editor_layout::kRunBarHeight;  // design pixels (96 dpi)
inline constexpr int kRunButtonWidth = editor_layout::kButtonWidth, kRunButtonHeight = editor_layout::kButtonHeight;

enum class RunButton { Begin, Rec, Play, End, Stay, Stop };
inline constexpr int kRunButtonCount = 6;

// Control ids: the bar's own and its six buttons' (the embedding window's EditorControlIds).
struct RunBarIds {
  int bar = 0;
  std::array<int, kRunButtonCount> buttons{};  // in RunButton order
};

class RunBarWin {
 public:
  RunBarWin() = default;
  ~RunBarWin();
  RunBarWin(const RunBarWin&) = delete;
  RunBarWin& operator=(const RunBarWin&) = delete;

  // The bar as a child of parent at x, y, width wide and kRunBarHeight high; at another dpi the
  // bar's height and its buttons' places and sizes are scaled (by dpi / 96).
  bool create(HINSTANCE instance, HWND parent, const RunBarIds& ids, int x, int y, int width, int dpi = 96);
  HWND window() const { return hwnd_; }
  HWND button(RunButton b) const { return buttons_[static_cast<size_t>(b)]; }
  void move(int x, int y, int width);
  // Another dpi (the window moved to a monitor of another scale): the bar's height and its
  // buttons' places and sizes follow; the down states, hints and handlers stay.
  void setDpi(int dpi);
  int dpi() const { return dpi_; }

  // Down states of the four toggle buttons (EditorRunView::setButtons).
  void setDown(const RunButtons& down);
  const RunButtons& down() const { return down_; }

  // A click on a button: the mouse (as a speed button, it takes no focus) or BM_CLICK.
  std::function<void(RunButton)> onClick;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void placeButtons();

  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  RunBarIds ids_;
  HINSTANCE instance_ = nullptr;
  int dpi_ = 96;
  std::array<HWND, kRunButtonCount> buttons_{};
  RunButtons down_;
};

// The down state a run button shows (a window property of the button, for tests that see only
// windows); false for any other window.
bool IsRunButtonDown(HWND button);

}  // namespace tv::win32
