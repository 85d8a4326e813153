#include "FGEdit.h"
#include "FGEditParts.h"

#include "EditorPreview.h"
#include "FontList.h"
#include "MusicCommand.h"
#include "SjisQt.h"
#include "WidgetRunView.h"

#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QTimer>

namespace tv {

using namespace gedit;

TfrmGEdit::TfrmGEdit(QWidget* parent, std::string settingsPath, std::string exeDir)
    : QMainWindow(parent), settingsPath_(std::move(settingsPath)), exeDir_(std::move(exeDir)) {
  prompts_ = std::make_unique<QtEditorPrompts>();
  rowBuffer_ = &ProgramRowBuffer();
  model_ = new ProgramListModel(this);
  model_->setBanner(SjisFromQString(kDefaultBanner));
  TimFire = new QTimer(this);
  TimFire->setObjectName(QStringLiteral("TimFire"));
  TimFire->setInterval(EditorRun::kTimerIntervalMs);

  setObjectName(QStringLiteral("frmGEdit"));
  setWindowTitle(kCaptionNew);
  setFont(FontForName(Sjis("ＭＳ Ｐゴシック"), kDefaultFontPixels));
  buildLayout();
  buildMenus();
  readSettings();
  wireRun();
  new MusicCommand(*this);  // the window's child: music menus, strip and playback

  setCurrentCell(0, 0);
  showChosenButtons();
  applyViewOptions();
  UpdateRowStatus();
  Modified = false;
}

TfrmGEdit::~TfrmGEdit() {
  if (run_) run_->WindowClosing();
}

void TfrmGEdit::setPrompts(std::unique_ptr<EditorPrompts> prompts) {
  if (prompts) prompts_ = std::move(prompts);
}

void TfrmGEdit::setSoundPort(SoundPort* sound) {
  if (sound) pbxScreen->setSoundPort(sound);
}

bool TfrmGEdit::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !activatedOnce_) {
    activatedOnce_ = true;
    pbxScreen->random().seedFromClock();
    if (const QScreen* s = screen()) pbxScreen->setCurrentScreenSize(s->size());
    pbxScreen->setScreenMode(cmbSize->currentIndex());
    ChosenType = 1;
    ChosenColor = 1;
    showChosenButtons();
    applyViewOptions();  // also the list pane: 194 px wide, or 0 while the list is hidden
    run_->ResetRun();
    UpdateRowStatus();
    emit firstActivated();
  }
  return QMainWindow::event(e);
}

}  // namespace tv
