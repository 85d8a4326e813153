#include "FGEdit.h"

#include "SjisQt.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

namespace tv {

// Section Edit (placement, size preset, drag firing, view options) and section Sound at opening.
void TfrmGEdit::readSettings() {
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 800, 600);
  const EditSettings s = ReadEditSettings(settingsPath_, screen.width(), screen.height());
  sounds = ReadSoundSettings(settingsPath_, exeDir_);
  SwitchOffMissingSounds(sounds);

  const WindowRect shown = PlaceOnScreens({s.Left, s.Top, s.Width, s.Height}, AvailableScreenAreas(), true);
  move(shown.left, shown.top);
  resize(shown.width, shown.height);
  // A mode outside 0..5 leaves no preset chosen; the preview then falls back to preset 0.
  cmbSize->setCurrentIndex(s.ScreenMode >= 0 && s.ScreenMode <= 5 ? s.ScreenMode : -1);
  chkFire->setChecked(s.DragFire);
  viewOptions = {s.RunButton, s.ProgramList, s.Status, s.ToolButton, s.TimeBar, s.TextBar};
  if (s.Max) setWindowState(windowState() | Qt::WindowMaximized);
}

// Section Edit as the window has it now, written when the close has been allowed.
void TfrmGEdit::writeSettings() {
  EditSettings present;
  present.Left = x();
  present.Top = y();
  present.Width = width();
  present.Height = height();
  present.Max = isMaximized();
  present.ScreenMode = cmbSize->currentIndex();
  present.DragFire = chkFire->isChecked();
  present.RunButton = viewOptions.RunButton;
  present.ProgramList = viewOptions.ProgramList;
  present.Status = viewOptions.Status;
  present.ToolButton = viewOptions.ToolButton;
  present.TimeBar = viewOptions.TimeBar;
  present.TextBar = viewOptions.TextBar;
  const WriteOutcome outcome = WriteEditSettings(settingsPath_, present);
  if (outcome.failed)
    prompts_->showError(this, QStringLiteral("設定ファイルに書き込めませんでした\r\r") + QStringFromSjis(outcome.file));
}

}  // namespace tv
