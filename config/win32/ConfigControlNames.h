#pragma once
// The Win32 dialog's controls by the names the Qt dialog gives its widgets ("trbSpeed", "sbnColor3",
// "edtSound9", ...), so that tests drive both faces from one table of user actions.
#include <windows.h>

#include <string_view>

namespace tv::win32 {

// The dialog's window class (top-level window of RunConfigDialog).
inline constexpr wchar_t kConfigDialogClass[] = L"TarvelleConfigDialog";

// The window id of the named control; 0 for a name the dialog does not have.
int ConfigControlId(std::string_view name);
// The named control of a dialog (searched through its pages and panels); null when there is none.
HWND FindConfigControl(HWND dialog, std::string_view name);
// Whether a speed button (sbnColor0..9, sbnType1..9) is down.
bool SpeedButtonDown(HWND button);

}  // namespace tv::win32
