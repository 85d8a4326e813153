/*
 * Builds the general tab and runs its launch mode choice, its path field and the browse button for
 * the list file. The launch buttons choose which of three stacked panels is visible, and
 * rdoFileClick is the one place that switches them, for user clicks as well as after construction
 * and loading. The focus follows the panel only once activated_ is set. The path field is watched
 * through eventFilter, and the file dialog is shared with the sound tab, which has to leave the
 * list filter set for this one.
 */
#include "FMain.h"
#include "FMainParts.h"

#include "AppPaths.h"
#include "SjisQt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QValidator>

namespace tv {

using namespace fmain;

namespace {

// Accepts what fits into a number of Shift-JIS bytes.
class SjisBytesValidator : public QValidator {
 public:
  SjisBytesValidator(std::size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
  // Answering Invalid rather than Intermediate makes the line edit refuse the keystroke or paste
  // outright, so an overlong text never appears while typing.
  State validate(QString& input, int&) const override {
    return FitsSjisBytes(input.toStdU16String(), maxBytes_) ? Acceptable : Invalid;
  }

 private:
  std::size_t maxBytes_;
};

}  // namespace

// Tab "全般": mouse or plain saver, the launch mode (random at a speed, a list file, none) and the
// special firework's character.
void TfrmMain::buildMainTab(QWidget* page) {
  grpMouse = Named(new QGroupBox(page), QStringLiteral("grpMouse"));
  grpMouse->setGeometry(Q(layout::grpMouse));
  rdoMouse = Named(new QRadioButton(U(dialogtext::kMouse), grpMouse), QStringLiteral("rdoMouse"));
  rdoMouse->setGeometry(Q(layout::rdoMouse));
  rdoNormal = Named(new QRadioButton(U(dialogtext::kNormal), grpMouse), QStringLiteral("rdoNormal"));
  rdoNormal->setGeometry(Q(layout::rdoNormal));
  // These two have the same parent, so Qt keeps them exclusive without a button group. The launch
  // buttons below do get a group, because applyControls must be able to suspend their exclusivity.
  rdoMouse->setChecked(true);

  grpRadio = Named(new QGroupBox(page), QStringLiteral("grpRadio"));
  grpRadio->setGeometry(Q(layout::grpRadio));
  rdoRandom = Named(new QRadioButton(U(dialogtext::kRandom), grpRadio), QStringLiteral("rdoRandom"));
  rdoRandom->setGeometry(Q(layout::rdoRandom));
  rdoFile = Named(new QRadioButton(U(dialogtext::kFile), grpRadio), QStringLiteral("rdoFile"));
  rdoFile->setGeometry(Q(layout::rdoFile));
  rdoNone = Named(new QRadioButton(U(dialogtext::kNone), grpRadio), QStringLiteral("rdoNone"));
  rdoNone->setGeometry(Q(layout::rdoNone));
  // Exclusive while the user clicks; FormActivate may leave all three clear.
  launchGroup_ = new QButtonGroup(this);
  launchGroup_->addButton(rdoRandom);
  launchGroup_->addButton(rdoFile);
  launchGroup_->addButton(rdoNone);
  rdoRandom->setChecked(true);
  // clicked comes from user action and not from setChecked, so code that sets these buttons itself
  // has to call rdoFileClick afterwards.
  for (QRadioButton* r : {rdoRandom, rdoFile, rdoNone}) connect(r, &QRadioButton::clicked, this, &TfrmMain::rdoFileClick);

  // The three panels lie on the same rectangle, so no more than one of them may be visible at a
  // time; rdoFileClick sees to that.
  const QRect panel = Q(layout::launchPanel);
  pnlRandom = Named(new QWidget(grpRadio), QStringLiteral("pnlRandom"));
  pnlRandom->setGeometry(panel);
  trbSpeed = Slider(pnlRandom, QStringLiteral("trbSpeed"), kSpeedMin, kSpeedMax, 6, Q(layout::trbSpeed));
  MakeLabel(pnlRandom, dialogtext::kFlashy, layout::lblFlashy);
  QLabel* calm = MakeLabel(pnlRandom, dialogtext::kTasteful, 0, layout::kSliderLabelsY);
  // The label is sized to its text, so its width is known only once it exists; moving it then puts
  // its right edge at kTastefulRight whatever the font.
  calm->move(layout::kTastefulRight - calm->width(), layout::kSliderLabelsY);

  pnlFile = Named(new QWidget(grpRadio), QStringLiteral("pnlFile"));
  pnlFile->setGeometry(panel);
  MakeLabel(pnlFile, dialogtext::kChooseList, layout::lblChooseList, true);
  edtPath = Named(new QLineEdit(pnlFile), QStringLiteral("edtPath"));
  edtPath->setGeometry(Q(layout::edtPath));
  // Lets this object see the field's focus events without a subclass of QLineEdit; eventFilter
  // below acts on them.
  edtPath->installEventFilter(this);
  btnOpen = Named(new QPushButton(U(dialogtext::kBrowse), pnlFile), QStringLiteral("btnOpen"));
  btnOpen->setToolTip(U(dialogtext::kBrowse));
  btnOpen->setGeometry(Q(layout::btnOpen));
  connect(btnOpen, &QPushButton::clicked, this, &TfrmMain::btnOpenClick);

  pnlNone = Named(new QWidget(grpRadio), QStringLiteral("pnlNone"));
  pnlNone->setGeometry(panel);
  // A plain QWidget takes no focus by click or Tab by default; this makes the panel a regular
  // focus target, as it holds only labels and rdoFileClick gives it the focus.
  pnlNone->setFocusPolicy(Qt::StrongFocus);
  MakeLabel(pnlNone, dialogtext::kNothing, layout::lblNothing);
  MakeLabel(pnlNone, dialogtext::kMouseOnly, layout::lblMouseOnly, true);
  MakeLabel(pnlNone, dialogtext::kTextOnly, layout::lblTextOnly, true);

  grpSpecial = Named(new QGroupBox(page), QStringLiteral("grpSpecial"));
  grpSpecial->setGeometry(Q(layout::grpSpecial));
  edtSpecial = Named(new QLineEdit(grpSpecial), QStringLiteral("edtSpecial"));
  edtSpecial->setGeometry(Q(layout::edtSpecial));
  edtSpecial->setAlignment(Qt::AlignCenter);
  // Two bytes hold one double-byte character or two single-byte ones: a kanji fits, "ab" fits,
  // "abc" is refused. The validator limits typing only; setText, which loading uses, is not
  // checked by it.
  edtSpecial->setValidator(new SjisBytesValidator(2, edtSpecial));
  MakeLabel(grpSpecial, dialogtext::kSpecial, layout::lblSpecial);

  // Section Display, in the free strip below the special character: how the show uses several
  // monitors and its display scale.
  MakeLabel(page, dialogtext::kMonitors, layout::lblMonitors);
  cmbMonitors = Named(new QComboBox(page), QStringLiteral("cmbMonitors"));
  // Controls reports the index of the chosen item and not its text, so the order of the items
  // carries the meaning; the same holds for the scale list below.
  for (const char* item : dialogtext::kMonitorItems) cmbMonitors->addItem(U(item));
  cmbMonitors->setGeometry(Q(layout::cmbMonitors));
  QLabel* scaleLabel = MakeLabel(page, dialogtext::kScale, layout::lblScale);
  cmbScale = Named(new QComboBox(page), QStringLiteral("cmbScale"));
  for (const char* item : dialogtext::kScaleItems) cmbScale->addItem(U(item));
  cmbScale->setGeometry(scaleLabel->x() + scaleLabel->width() + layout::kLabelGap, layout::kListTop,
                        layout::kScaleListWidth, layout::kListHeight);

  // Brings the panels in line with the button checked above. activated_ is still false, so no
  // focus is moved.
  rdoFileClick();
}

// Serves all three launch buttons, not just rdoFile: it derives the panel from their present
// states, including the case that all are clear, so it can be called at any time after the panels
// exist.
void TfrmMain::rdoFileClick() {
  const LaunchPanel shown =
      LaunchPanelFor({rdoRandom->isChecked(), rdoFile->isChecked(), rdoNone->isChecked()});
  pnlRandom->setVisible(shown == LaunchPanel::Random);
  pnlFile->setVisible(shown == LaunchPanel::File);
  pnlNone->setVisible(shown == LaunchPanel::None);
  if (!activated_) return;  // during construction there is nothing to focus yet
  // Giving the field the focus also passes through eventFilter, so the path is selected and can be
  // typed over at once. For the random panel the focus stays where it is.
  if (shown == LaunchPanel::File) edtPath->setFocus();
  if (shown == LaunchPanel::None) pnlNone->setFocus();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* e) {
  // edtPathEnter: the whole path is selected when the field gets the focus, also by a click
  // (deferred, so that the click's own cursor placement does not undo it).
  if (watched == edtPath && e->type() == QEvent::FocusIn) QTimer::singleShot(0, edtPath, &QLineEdit::selectAll);
  // The filter only watches: the base result lets the event go on to the field, which still
  // handles its focus as usual.
  return QWidget::eventFilter(watched, e);
}

// Sets the folder but no name filter, and so depends on btnSound1Click putting the list filter
// back after its own use of the shared dialog. If runOpenDialog returns false, the path and the
// remembered folder stay as they were.
void TfrmMain::btnOpenClick() {
  OpenDialog1->setDirectory(DialogStartFolder(QStringFromSjis(exeDir_)));
  QString chosen;
  if (runOpenDialog(chosen)) {
    RememberDialogFolder(chosen);
    edtPath->setText(chosen);
  }
}

}  // namespace tv
