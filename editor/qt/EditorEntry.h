#pragma once
// Opens a new list editor TfrmGEdit modally over the parent and returns when it has closed.
#include <string>

class QWidget;

namespace tv {
void RunListEditor(QWidget* parent);
// The same with the settings file and executable folder given (Shift-JIS), for tests.
void RunListEditorWith(QWidget* parent, const std::string& settingsPath, const std::string& exeDir);
}
