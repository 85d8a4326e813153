#include "ConfigEntry.h"

#include "FMain.h"

namespace tv {

QWidget* CreateConfigDialog(const OpenEditorHook& openEditor) {
  auto* dialog = new TfrmMain();
  dialog->setOpenEditorHook(openEditor);
  return dialog;
}

}  // namespace tv
