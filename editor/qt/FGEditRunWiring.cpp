/*
 * Builds the run of the window from its parts and joins them. The sound port goes to the preview
 * first, then a bundle of widget pointers and a bundle of callbacks make the run view, and the run
 * is built on that view, the session's list and the preview's own state. Signals are connected
 * once the run exists. What the run asks of the window passes through the callbacks into the
 * session, on whose objects it relies for its whole life.
 */
#include "FGEdit.h"

#include "EditorPreview.h"
#include "ListGrid.h"
#include "QtSoundPort.h"
#include "UpDownKeys.h"
#include "WidgetRunView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace tv {

// The run behind the run bar, time bar and preview: its sounds, widgets and callbacks into the
// window, the size preset and the Up/Down keys of the fields.
void TfrmGEdit::wireRun() {
  // The window owns the port while the preview gets a bare pointer, so the port has to stay in
  // place as long as the preview may play through it.
  ownSound_ = std::make_unique<QtSoundPort>();
  pbxScreen->setSoundPort(ownSound_.get());
  pbxScreen->setSounds(session_->launchSounds());

  RunWidgets w;
  w.sbnBegin = sbnBegin;
  w.sbnRec = sbnRec;
  w.sbnPlay = sbnPlay;
  w.sbnEnd = sbnEnd;
  w.sbnStay = sbnStay;
  w.sbnStop = sbnStop;
  w.slbTime = slbTime;
  w.lblNow = lblNow;
  w.lblMax = lblMax;
  w.statusWord = stbMainPanels[0];
  w.pointer = stbMainPanels[1];
  w.message = stbMainPanels[2];
  w.mnuStay = runMenus.mnuStay;
  w.timFire = TimFire;
  w.preview = pbxScreen;
  w.edtText = edtText;
  w.chkFire = chkFire;
  w.grid = sgdList;

  // The run's window commands are the session's.
  EditorSession& e = *session_;
  // The callbacks refer to the session object itself, not to the local name e, so they stay valid
  // after this method returns for as long as the session lives.
  RunCallbacks cb;
  cb.selectRows = [&e](int from, int to) { e.SelectRows(from, to); };
  cb.setCurrentRow = [&e](int row) { e.setCurrentCell(row, e.currentColumn()); };
  cb.showCurrentRow = [&e] { e.sgdListClick(); };
  cb.updateRowStatus = [&e] { e.UpdateRowStatus(); };
  cb.insertRow = [&e] { e.mnuInsertClick(); };
  cb.addRow = [&e] { e.mnuAddClick(); };
  cb.rowChanged = [&e](int row) { e.runRowChanged(row); };
  cb.setModified = [&e] { e.Modified = true; };
  cb.listEditBegins = [&e] { e.recordingEditBegins(); };
  cb.rowWriting = [&e](int row) { e.rowChanging(row); };
  cb.listEditEnds = [&e] { e.recordingEditEnds(); };
  cb.chosenType = [&e] { return e.ChosenType; };
  cb.chosenColor = [&e] { return e.ChosenColor; };
  cb.bannerText = [&e] { return e.bannerBytes(); };

  // The order matters here: the run takes a reference to the view, and the view's connect() takes
  // the finished run.
  runView_ = std::make_unique<WidgetRunView>(w, std::move(cb));
  run_ = std::make_unique<EditorRun>(session_->editableList(), pbxScreen->burstSlots(), pbxScreen->context(),
                                     pbxScreen->random(), *runView_, &session_->PlayRow);
  session_->attachRun(run_.get());
  runView_->connect(*run_, &runMenus);
  connect(this, &TfrmGEdit::closing, this, [this] { run_->WindowClosing(); });

  // cmbSizeChange: a new preset rescales and clears the preview.
  connect(cmbSize, &QComboBox::currentIndexChanged, this, [this](int index) { pbxScreen->setScreenMode(index); });
  // The combo signals changes of its index, not its present value, so the preset already showing
  // is applied by hand.
  pbxScreen->setScreenMode(cmbSize->currentIndex());

  UpDownTargets keys;
  keys.window = this;
  keys.edtTime = edtTime;
  keys.cmbType = cmbType;
  keys.cmbColor = cmbColor;
  keys.edtWidth = edtWidth;
  keys.edtHeight = edtHeight;
  keys.chkFire = chkFire;
  keys.sgdList = sgdList;
  keys.edtText = edtText;
  keys.rowCount = [this] { return model_->rowCount(); };
  keys.currentRow = [this] { return currentRow(); };
  keys.setCurrentRow = [this](int row) { setCurrentCell(row, currentColumn()); };
  upDownKeys_ = new UpDownKeys(keys, this);
}

}  // namespace tv
