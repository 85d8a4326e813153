#include "FGEdit.h"
#include "FGEditParts.h"

#include "EditorPreview.h"
#include "FontList.h"
#include "MusicCommand.h"
#include "SjisQt.h"
#include "TimelineWidget.h"
#include "WidgetRunView.h"

#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QTimer>

namespace tv {

using namespace gedit;

// The constructor's work after the session is there (the constructor is in FGEditView.cpp).
void TfrmGEdit::build() {
  session_->setCompanion(&music);
  model_ = new ProgramListModel(session_->editableList(), this);
  TimFire = new QTimer(this);
  TimFire->setObjectName(QStringLiteral("TimFire"));
  TimFire->setInterval(EditorRun::kTimerIntervalMs);

  setObjectName(QStringLiteral("frmGEdit"));
  setFont(FontForName(Sjis(editor_text::kWindowFont), kDefaultFontPixels));
  buildLayout();
  buildMenus();
  readSettings();
  wireRun();
  pnlTimeline = new TimelineWidget(*this);
  new MusicCommand(*this);  // the window's child: music menus, the timeline's music and playback
  session_->opened();
}

void TfrmGEdit::setPrompts(std::unique_ptr<EditorPrompts> prompts) {
  if (!prompts) return;
  prompts_->setPrompts(std::move(prompts));
  session_->setAsk(*prompts_);
}

void TfrmGEdit::setAsk(std::unique_ptr<EditorAsk> ask) {
  if (!ask) return;
  ownAsk_ = std::move(ask);
  session_->setAsk(*ownAsk_);
}

QAction* TfrmGEdit::action(EditorCommand command) const {
  const auto i = static_cast<size_t>(command);
  return i < actions_.size() ? actions_[i] : nullptr;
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
    // Type and colour 1, the view options (also the list pane: 194 px wide, or 0 while the list
    // is hidden), the run reset.
    session_->firstActivated();
    emit firstActivated();
  }
  return QMainWindow::event(e);
}

}  // namespace tv
