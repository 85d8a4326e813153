#include "ConfigEntry.h"

#include "FMain.h"

namespace tv {

QWidget* CreateConfigDialog() { return new TfrmMain(); }

}  // namespace tv
