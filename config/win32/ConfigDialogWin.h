#pragma once
// The configuration dialog of the Win32 face (TfrmMain on Windows): four tabs over the same core as
// the Qt dialog (DialogControls, DialogTexts, DialogLayout, PixelPictures), reading and writing the
// settings file through the shared storage code.
#include <windows.h>

#include <string>

namespace tv::win32 {

struct ConfigDialogPaths {
  std::string iniPath;  // the settings file, Shift-JIS
  std::string dataDir;  // the sounds and help, Shift-JIS, with a trailing backslash
};

// What "花火ファイルを作る" does after the settings are written: opens the list editor; null: nothing more.
using OpenEditorHook = void (*)(HWND dialog);

// Shows the configuration dialog modally, owned by `owner` (null for none), until it is closed.
void RunConfigDialog(HINSTANCE instance, HWND owner, const ConfigDialogPaths& paths,
                     OpenEditorHook openEditor = nullptr);

}  // namespace tv::win32
