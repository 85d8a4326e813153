#pragma once
// Creates the configuration dialog TfrmMain as the application's main window (not yet shown).
#include <functional>
#include <string>

class QWidget;

namespace tv {
// Opens the list editor modally over the dialog (its button "花火ファイルを作る"), with the dialog's
// settings file and data folder (Shift-JIS). The program sets it: the dialog links no editor.
using OpenEditorHook = std::function<void(QWidget* parent, const std::string& settingsPath, const std::string& exeDir)>;

QWidget* CreateConfigDialog(const OpenEditorHook& openEditor);
}
