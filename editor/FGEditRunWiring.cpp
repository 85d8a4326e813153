#include "FGEdit.h"

#include "EditorPreview.h"
#include "ListGrid.h"
#include "QtSoundPort.h"
#include "SjisQt.h"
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
// window, the size preset, the view menu and the Up/Down keys of the fields.
void TfrmGEdit::wireRun() {
  ownSound_ = std::make_unique<QtSoundPort>();
  pbxScreen->setSoundPort(ownSound_.get());
  BurstSounds launchSounds;
  for (size_t t = 1; t <= 9; ++t) {
    launchSounds.file[t] = sounds.pyrolan[t];
    launchSounds.on[t] = sounds.play[t];
  }
  launchSounds.wait = sounds.next;
  pbxScreen->setSounds(launchSounds);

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

  RunCallbacks cb;
  cb.selectRows = [this](int from, int to) { SelectRows(from, to); };
  cb.setCurrentRow = [this](int row) { setCurrentCell(row, currentColumn()); };
  cb.showCurrentRow = [this] { sgdListClick(); };
  cb.updateRowStatus = [this] { UpdateRowStatus(); };
  cb.insertRow = [this] { mnuInsertClick(); };
  cb.addRow = [this] { mnuAddClick(); };
  cb.rowChanged = [this](int row) {
    model_->refreshRow(row);
    // The fields show the current row: a cell written under them is shown at once, so that a
    // later edit of a field starts from the cell's text.
    if (row == currentRow()) showFields(row);
  };
  cb.setModified = [this] { Modified = true; };
  cb.chosenType = [this] { return ChosenType; };
  cb.chosenColor = [this] { return ChosenColor; };
  // The banner's bytes as read from the file while the line shows them unchanged, so that a
  // character row takes the same two bytes as in the show even where a byte pair has no
  // character of its own.
  cb.bannerText = [this] {
    const std::string& stored = model_->list().banner;
    return QStringFromSjis(stored) == edtText->text() ? stored : SjisFromQString(edtText->text());
  };

  runView_ = std::make_unique<WidgetRunView>(w, std::move(cb));
  run_ = std::make_unique<EditorRun>(model_->editableList(), pbxScreen->burstSlots(), pbxScreen->context(),
                                     pbxScreen->random(), *runView_, &PlayRow);
  runView_->connect(*run_, &runMenus);
  connect(this, &TfrmGEdit::closing, this, [this] { run_->WindowClosing(); });

  // cmbSizeChange: a new preset rescales and clears the preview.
  connect(cmbSize, &QComboBox::currentIndexChanged, this, [this](int index) { pbxScreen->setScreenMode(index); });
  pbxScreen->setScreenMode(cmbSize->currentIndex());

  ConnectViewMenu(runMenus, viewWidgets(), [this](const tv::ViewOptions& o) {
    viewOptions = {o.runButton, o.programList, o.status, o.toolButton, o.timeBar, o.textBar};
  });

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
