#pragma once
// Drives the Win32 list editor (EditorWindowWin) from inside its own message loop, as a user
// would: once the window shows, a thread timer runs the test's steps one at a time, each after
// the loop has handled what the step before sent or posted (a thread timer fires only when the
// queue is empty). Steps change controls by their window messages, post keys through the loop
// (its Up/Down rule, accelerators and dialog manager see them) and may give real keyboard input.
#include "EditorControlIds.h"
#include "DialogDriver.h"
#include "EditorWindowWin.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::win32::test {

using Step = std::function<void(HWND editor)>;

struct DriveOptions {
  // The preview's frame timer is stopped after every step: the steps tick it themselves.
  bool holdFrameTimer = true;
  // After the last step the window is asked to close (WM_CLOSE, as its close box does).
  bool closeAtEnd = true;
};

struct DriveResult {
  int stepsRun = 0;
  bool closed = false;  // the window closed (the close request allowed it)
};

// Runs editor.RunModal() and the steps once it shows. A step that finds the window closed (by
// a command of the step before) ends the drive; so does a window that refuses the last close,
// which is then destroyed (closed stays false).
DriveResult RunDriven(EditorWindowWin& editor, const std::vector<Step>& steps, const DriveOptions& options = {});

// The named control of the editor; fails the test when it has none.
HWND EditorControl(HWND editor, std::string_view name);

// Posts a key press and release to `to` through the loop, with Shift held while it is handled
// when `shift` (the thread's key state; reset by ReleaseModifiers).
void PostKey(HWND to, UINT vk, bool shift = false, bool ctrl = false);
void ReleaseModifiers();
// Real keyboard input (SendInput) to the active window: the keys in order, each pressed then
// released, with the modifiers held around them.
void TypeKeys(const std::vector<WORD>& keys, bool alt = false, bool ctrl = false);

// The text of part `part` of a status bar, without the tabs that align it.
std::wstring StatusText(HWND statusBar, int part);
// (TextOf, FreshFolder, ReadFileBytes and WriteFileBytes: the dialog tests' DialogDriver.h.)

}  // namespace tv::win32::test
