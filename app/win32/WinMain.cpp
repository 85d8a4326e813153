// Tarvelle.scr's entry: the preview needs no check; every other start first takes the program's
// named mutex (a copy that finds it taken brings the running one forward by its caption and ends),
// then dispatches on the first argument to the show, the configuration dialog or the password change.
#include "CommandLine.h"
#include "PreviewWin.h"
#include "ScreenSaverServices.h"
#include "ShowTexts.h"
#include "ShowWindowWin.h"
#include "WinAppPaths.h"
#include "WinText.h"

#include "ConfigDialogWin.h"
#include "EditorWindowWin.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Arguments() {
  std::vector<std::string> out;
  int count = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) out.push_back(tv::win32::SjisFromWide(argv[i]));
    LocalFree(argv);
  }
  return out;
}

// One copy of the program per session: the first start holds this mutex until it ends. Copies
// started together all ask before any of them has a window, so the window's caption cannot tell.
constexpr wchar_t kInstanceMutex[] = L"Local\\TarvelleScreenSaver";

// True when another copy holds the mutex already. The handle stays open for the life of the process.
bool AnotherCopyRuns() {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutex);
  const DWORD error = GetLastError();
  return mutex && error == ERROR_ALREADY_EXISTS;
}

// The copy that runs already: bring it forward (its owner when it has one). It may still be
// making its window: a short wait for the caption.
void RaiseRunningCopy() {
  const std::wstring caption = tv::win32::WideFromUtf8(tv::kProgramCaption);
  for (int tries = 0; tries < 20; ++tries) {
    if (HWND found = FindWindowW(nullptr, caption.c_str())) {
      HWND owner = GetWindow(found, GW_OWNER);
      HWND target = owner ? owner : found;
      if (IsIconic(target)) OpenIcon(target);
      SetForegroundWindow(target);
      return;
    }
    Sleep(50);
  }
}

// The program's instance and the paths the configuration dialog was opened with, for its button
// "花火ファイルを作る" (the hook is a plain function).
HINSTANCE g_instance = nullptr;
tv::win32::ConfigDialogPaths g_paths;

// A fresh list editor, modal over the dialog, for each press of the button.
void OpenEditor(HWND dialog) {
  tv::win32::OpenEditorOver(g_instance, dialog, tv::win32::EditorWindowPaths{g_paths.iniPath, g_paths.dataDir});
}

HWND WindowOrNull(uintptr_t handle) {
  HWND hwnd = reinterpret_cast<HWND>(handle);
  return handle != 0 && IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = Arguments();
  const std::string first = args.empty() ? std::string() : args[0];
  const std::string second = args.size() > 1 ? args[1] : std::string();

  // The preview lives in the control panel's window beside a running copy; every other start is
  // the one copy or none, decided before any window is made.
  if (!tv::IsPreviewSwitch(first) && AnotherCopyRuns()) {
    RaiseRunningCopy();
    return 0;
  }
  if (tv::IsPreviewSwitch(first)) {
    if (HWND parent = WindowOrNull(tv::SwitchWindowHandle(first, second))) tv::win32::RunPreview(instance, parent);
    return 0;
  }

  switch (tv::DispatchCommandLine(first)) {
    case tv::StartAction::ShowRun:
      tv::win32::RunShow(instance, first);
      break;
    case tv::StartAction::ConfigDialog: {
      g_instance = instance;
      g_paths = tv::win32::ConfigDialogPaths{tv::win32::SettingsPath(), tv::win32::DataDir()};
      tv::win32::RunConfigDialog(instance, WindowOrNull(tv::SwitchWindowHandle(first, second)), g_paths, OpenEditor);
      break;
    }
    case tv::StartAction::PasswordChange:
      tv::ChangeScreenSaverPassword(tv::ParentWindowHandle(second));
      break;
    case tv::StartAction::Nothing:
      break;
  }
  return 0;
}
