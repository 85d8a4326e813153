/*
 * RunDriven keeps a Drive on its stack, points gDrive at it and blocks in the editor's modal loop.
 * The timer callback NextStep gets no user pointer, so it finds its state through gDrive; one
 * pointer means drives cannot nest or overlap. Each tick runs one step, and the tick after the
 * last one ends the drive. The key helpers serve the steps: PostKey changes the thread's key state
 * and posts messages, NextStep resets that state before the next step, and TypeKeys injects input
 * instead.
 */
#include "EditorDriver.h"

#include "EditorPreviewWin.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace tv::win32::test {

namespace {

struct Drive {
  const std::vector<Step>* steps = nullptr;
  DriveOptions options;
  DriveResult result;
  HWND editor = nullptr;
  UINT_PTR timer = 0;
  bool finished = false;
};
Drive* gDrive = nullptr;

void HoldFrameTimer(HWND editor) {
  if (HWND preview = FindEditorControl(editor, "pbxScreen")) KillTimer(preview, kEditorFrameTimer);
}

void CALLBACK NextStep(HWND, UINT, UINT_PTR, DWORD) {
  Drive& d = *gDrive;
  if (d.finished) return;
  if (!IsWindow(d.editor) || !IsWindowVisible(d.editor)) {  // a command of the step before closed it
    d.finished = true;
    KillTimer(nullptr, d.timer);
    d.result.closed = true;
    return;
  }
  // stepsRun goes up before the step is called. A step that enters a nested message loop, such as
  // a menu's, lets the timer tick again inside it, and that tick must run the following step, not
  // the same one.
  if (d.result.stepsRun < static_cast<int>(d.steps->size())) {
    ReleaseModifiers();
    (*d.steps)[static_cast<std::size_t>(d.result.stepsRun++)](d.editor);
    if (d.options.holdFrameTimer && IsWindow(d.editor)) HoldFrameTimer(d.editor);
    return;
  }
  // Set before WM_CLOSE is sent, so a tick already queued does nothing if handling the close pumps
  // messages.
  d.finished = true;
  KillTimer(nullptr, d.timer);
  ReleaseModifiers();
  if (!d.options.closeAtEnd) return;
  SendMessageW(d.editor, WM_CLOSE, 0, 0);
  d.result.closed = !IsWindowVisible(d.editor);
  if (!d.result.closed) DestroyWindow(d.editor);  // refused: the loop ends with the window
}

}  // namespace

DriveResult RunDriven(EditorWindowWin& editor, const std::vector<Step>& steps, const DriveOptions& options) {
  Drive d;
  d.steps = &steps;
  d.options = options;
  gDrive = &d;
  editor.onShown([&d](HWND hwnd) {
    d.editor = hwnd;
    if (d.options.holdFrameTimer) HoldFrameTimer(hwnd);
    d.timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, NextStep);
  });
  editor.RunModal();
  // The loop ended before a tick noticed. The timer must die before gDrive is cleared, because
  // NextStep dereferences it unchecked.
  if (!d.finished && d.timer) {
    KillTimer(nullptr, d.timer);
    d.result.closed = true;
  }
  gDrive = nullptr;
  return d.result;
}

HWND EditorControl(HWND editor, std::string_view name) {
  HWND w = FindEditorControl(editor, name);
  EXPECT_NE(w, nullptr) << "the Win32 editor has no control " << name;
  return w;
}

void ReleaseModifiers() {
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return;
  for (const int vk : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU})
    keys[vk] &= static_cast<BYTE>(~0x80);
  SetKeyboardState(keys);
}

void PostKey(HWND to, UINT vk, bool shift, bool ctrl) {
  if (shift || ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    if (shift) {
      keys[VK_SHIFT] |= 0x80;
      keys[VK_LSHIFT] |= 0x80;
    }
    if (ctrl) {
      keys[VK_CONTROL] |= 0x80;
      keys[VK_LCONTROL] |= 0x80;
    }
    SetKeyboardState(keys);
  }
  const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  const bool extended = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_DELETE ||
                        vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT;
  // Bit 0 is a repeat count of 1, bits 16 to 23 the scan code, bit 24 the extended flag. Up with
  // scan code 0x48 gives 0x01480001, and its release, with bits 30 and 31 added, 0xC1480001.
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? (1 << 24) : 0);
  PostMessageW(to, WM_KEYDOWN, vk, down);
  PostMessageW(to, WM_KEYUP, vk, down | (1 << 30) | (static_cast<LPARAM>(1) << 31));
}

void TypeKeys(const std::vector<WORD>& keys, bool alt, bool ctrl) {
  std::vector<INPUT> in;
  auto key = [&](WORD vk, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_DELETE) i.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    in.push_back(i);
  };
  if (ctrl) key(VK_CONTROL, false);
  if (alt) key(VK_MENU, false);
  for (const WORD vk : keys) {
    key(vk, false);
    key(vk, true);
  }
  if (alt) key(VK_MENU, true);
  if (ctrl) key(VK_CONTROL, true);
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

std::wstring StatusText(HWND statusBar, int part) {
  const auto length = LOWORD(SendMessageW(statusBar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(statusBar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
  // Drops the terminator's place. For empty or all-tab text the search below returns npos, which
  // min turns into size(), so substr yields an empty string instead of throwing.
  text.resize(static_cast<std::size_t>(length));
  // A part's text starts with tabs where it is centred or right-aligned.
  return text.substr(std::min(text.find_first_not_of(L'\t'), text.size()));
}

}  // namespace tv::win32::test
