#pragma once
// The list editor of the Win32 face (TfrmGEdit on Windows): a native window over the editor's
// plain core (EditorSession with its menu table, the run and the preview geometry), opened modally
// over the configuration dialog by "花火ファイルを作る" and created anew for each opening.
//
// The window owns its controls, its frame timer and its input, and forwards everything to the
// session; the session asks the window back through EditorSessionView and EditorRunView and asks
// the user through EditorAsk (the common file dialogs and message boxes unless a test injects its
// own). Control and command ids: EditorControlIds.h.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace tv {
class EditorAsk;
class EditorSession;
class RowBuffer;
class SoundPort;
}  // namespace tv

namespace tv::win32 {

struct EditorWindowPaths {
  std::string iniPath;  // "Tarvelle.ini": sections Edit and Sound read at opening, Edit written at closing; Shift-JIS
  std::string dataDir;  // sounds, help file, the open dialog's folder; Shift-JIS with a trailing backslash
};

class EditorWindowImpl;

class EditorWindowWin {
 public:
  // Reads the settings (the session's opening); the window itself is made by RunModal.
  EditorWindowWin(HINSTANCE instance, HWND owner, const EditorWindowPaths& paths);
  ~EditorWindowWin();
  EditorWindowWin(const EditorWindowWin&) = delete;
  EditorWindowWin& operator=(const EditorWindowWin&) = delete;

  // Dialogs and message boxes through `ask` instead of the real ones; it must outlive the window.
  // Call before RunModal.
  void setAsk(EditorAsk* ask);
  // The preview's sounds through `sound` instead of PlaySoundW; it must outlive the window.
  void setSoundPort(SoundPort* sound);
  // The buffer that copy, cut and paste use; the program-wide one unless given another.
  void setRowBuffer(RowBuffer* buffer);
  // Called once the window is shown and has become active for the first time (tests drive the
  // window from here, inside its message loop).
  void onShown(std::function<void(HWND editor)> shown);

  // Creates the window, disables the owner, shows it and runs its message loop until the window
  // closes (the close request allowed it: section Edit written), then enables the owner again.
  void RunModal();

  // The window while it exists, else null.
  HWND hwnd() const;
  // The document: list, Modified, ListFileName, banner, chosen type and colour, view options.
  EditorSession& session();

  // The editor of a window handle made by this class (kEditorWindowClass); null for any other.
  static EditorWindowWin* FromHwnd(HWND editor);

 private:
  std::unique_ptr<EditorWindowImpl> impl_;
};

// What the configuration dialog's button does: a fresh editor over `dialog`, run modally, with the
// settings file and data folder of this copy of the program.
void OpenEditorOver(HINSTANCE instance, HWND dialog, const EditorWindowPaths& paths);

}  // namespace tv::win32
