#include "FGEdit.h"

#include "EditorPlacement.h"
#include "PreviewGeometry.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

namespace tv {

// Sections Edit and Sound at opening (the session keeps the view options and sounds); the
// window takes its placement (Qt scales the 96-dpi size itself), size preset and drag firing
// from section Edit.
void TfrmGEdit::readSettings() {
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 800, 600);
  const EditSettings s = session_->readSettings(screen.width(), screen.height());
  const WindowRect shown = EditorWindowPlace(s.Left, s.Top, s.Width, s.Height, 96, AvailableScreenAreas());
  move(shown.left, shown.top);
  resize(shown.width, shown.height);
  cmbSize->setCurrentIndex(ScreenModeItem(s.ScreenMode));
  chkFire->setChecked(s.DragFire);
  if (s.Max) setWindowState(windowState() | Qt::WindowMaximized);
}

}  // namespace tv
