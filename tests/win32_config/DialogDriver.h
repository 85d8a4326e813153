#pragma once
// Drives the Win32 configuration dialog from inside its own message loop, as a user would: a
// thread timer finds the dialog once it is up and hands it to the test, which changes controls
// by their messages; the dialog is then closed as the close button closes it.
#include "ConfigDialogWin.h"
#include "DialogActionTable.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace tv::win32::test {

// Runs RunConfigDialog(paths) and calls drive(dialog) once it shows. drive returns true when the
// dialog should then be closed (WM_CLOSE), false when it closes the dialog itself.
void RunDriven(const ConfigDialogPaths& paths, const std::function<bool(HWND dialog)>& drive, HWND owner = nullptr,
               OpenEditorHook hook = nullptr);

// The named control; fails the test when the dialog has none.
HWND Control(HWND dialog, std::string_view name);
// Brings the tab that holds the control to the front (as a click on the tab does).
void ShowTabOf(HWND dialog, HWND control);
// One action of the shared table, by the messages a user's input sends.
void Apply(HWND dialog, const dialogtable::Action& action);

std::wstring TextOf(HWND window);

// Every static and button under `window` shows its whole text (its box or edges counted) and lies
// inside its parent; every item of a combo box fits its field, but where scrolledItems(combo);
// every tab's caption fits its tab. Each text is measured in the font the control draws it with
// (GetTextExtentPoint32W) against the control's client rectangle; the failures name the text and
// the dpi.
void ExpectTextsWhole(HWND window, int dpi, std::function<bool(HWND combo)> scrolledItems = nullptr);
// A fresh folder for one test (Shift-JIS path with a trailing backslash), removed by the caller.
std::string FreshFolder();
std::string ReadFileBytes(const std::string& sjisPath);
void WriteFileBytes(const std::string& sjisPath, const std::string& bytes);

}  // namespace tv::win32::test
