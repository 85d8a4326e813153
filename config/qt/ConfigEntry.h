#pragma once
// Creates the configuration dialog TfrmMain as the application's main window (not yet shown).
class QWidget;

namespace tv {
QWidget* CreateConfigDialog();
}
