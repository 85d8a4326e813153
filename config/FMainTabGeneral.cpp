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
  grpMouse->setGeometry(6, 4, 336, 38);
  rdoMouse = Named(new QRadioButton(U("マウスで遊べるｽｸﾘｰﾝｾｰﾊﾞｰ"), grpMouse), QStringLiteral("rdoMouse"));
  rdoMouse->setGeometry(10, 9, 170, 22);
  rdoNormal = Named(new QRadioButton(U("普通のｽｸﾘｰﾝｾｰﾊﾞｰ"), grpMouse), QStringLiteral("rdoNormal"));
  rdoNormal->setGeometry(190, 9, 140, 22);
  rdoMouse->setChecked(true);

  grpRadio = Named(new QGroupBox(page), QStringLiteral("grpRadio"));
  grpRadio->setGeometry(6, 46, 336, 148);
  rdoRandom = Named(new QRadioButton(U("ランダム打ち上げ"), grpRadio), QStringLiteral("rdoRandom"));
  rdoRandom->setGeometry(6, 9, 116, 22);
  rdoFile = Named(new QRadioButton(U("ファイル打ち上げ"), grpRadio), QStringLiteral("rdoFile"));
  rdoFile->setGeometry(122, 9, 116, 22);
  rdoNone = Named(new QRadioButton(U("打ち上げ無し"), grpRadio), QStringLiteral("rdoNone"));
  rdoNone->setGeometry(238, 9, 96, 22);
  // Exclusive while the user clicks; FormActivate may leave all three clear.
  launchGroup_ = new QButtonGroup(this);
  launchGroup_->addButton(rdoRandom);
  launchGroup_->addButton(rdoFile);
  launchGroup_->addButton(rdoNone);
  rdoRandom->setChecked(true);
  for (QRadioButton* r : {rdoRandom, rdoFile, rdoNone}) connect(r, &QRadioButton::clicked, this, &TfrmMain::rdoFileClick);

  const QRect panel(6, 36, 324, 104);
  pnlRandom = Named(new QWidget(grpRadio), QStringLiteral("pnlRandom"));
  pnlRandom->setGeometry(panel);
  trbSpeed = Slider(pnlRandom, QStringLiteral("trbSpeed"), kSpeedMin, kSpeedMax, 6, QRect(8, 18, 308, 30));
  MakeLabel(pnlRandom, "派手", 8, 52);
  QLabel* calm = MakeLabel(pnlRandom, "風情", 0, 52);
  calm->move(316 - calm->width(), 52);

  pnlFile = Named(new QWidget(grpRadio), QStringLiteral("pnlFile"));
  pnlFile->setGeometry(panel);
  MakeLabel(pnlFile, "打ち上げる花火ファイルを選択して下さい", 6, 14, true);
  edtPath = Named(new QLineEdit(pnlFile), QStringLiteral("edtPath"));
  edtPath->setGeometry(6, 36, 250, 24);
  edtPath->installEventFilter(this);
  btnOpen = Named(new QPushButton(U("参照"), pnlFile), QStringLiteral("btnOpen"));
  btnOpen->setToolTip(U("参照"));
  btnOpen->setGeometry(262, 35, 58, 26);
  connect(btnOpen, &QPushButton::clicked, this, &TfrmMain::btnOpenClick);

  pnlNone = Named(new QWidget(grpRadio), QStringLiteral("pnlNone"));
  pnlNone->setGeometry(panel);
  pnlNone->setFocusPolicy(Qt::StrongFocus);
  MakeLabel(pnlNone, "何も打ち上げません", 6, 10);
  MakeLabel(pnlNone, "マウスのクリック、ドラッグだけで打ち上げる時", 6, 42, true);
  MakeLabel(pnlNone, "文字だけを打ち上げる時　　　などに使います。", 6, 62, true);

  grpSpecial = Named(new QGroupBox(page), QStringLiteral("grpSpecial"));
  grpSpecial->setGeometry(6, 198, 336, 44);
  edtSpecial = Named(new QLineEdit(grpSpecial), QStringLiteral("edtSpecial"));
  edtSpecial->setGeometry(10, 12, 36, 24);
  edtSpecial->setAlignment(Qt::AlignCenter);
  edtSpecial->setValidator(new SjisBytesValidator(2, edtSpecial));
  MakeLabel(grpSpecial, "スペシャル花火（絵文字、記号などを１文字入力）", 52, 17);

  // Section Display, in the free strip below the special character: how the show uses several
  // monitors and its display scale.
  MakeLabel(page, "モニタ", 10, 251);
  cmbMonitors = Named(new QComboBox(page), QStringLiteral("cmbMonitors"));
  cmbMonitors->addItems({U("各モニタ"), U("全体で一つ"), U("メインのみ")});
  cmbMonitors->setGeometry(52, 247, 112, 22);
  QLabel* scaleLabel = MakeLabel(page, "表示倍率", 182, 251);
  cmbScale = Named(new QComboBox(page), QStringLiteral("cmbScale"));
  cmbScale->addItems({U("自動"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  cmbScale->setGeometry(scaleLabel->x() + scaleLabel->width() + 6, 247, 72, 22);

  rdoFileClick();
}

void TfrmMain::rdoFileClick() {
  const LaunchPanel shown =
      LaunchPanelFor({rdoRandom->isChecked(), rdoFile->isChecked(), rdoNone->isChecked()});
  pnlRandom->setVisible(shown == LaunchPanel::Random);
  pnlFile->setVisible(shown == LaunchPanel::File);
  pnlNone->setVisible(shown == LaunchPanel::None);
  if (!activated_) return;  // during construction there is nothing to focus yet
  if (shown == LaunchPanel::File) edtPath->setFocus();
  if (shown == LaunchPanel::None) pnlNone->setFocus();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* e) {
  // edtPathEnter: the whole path is selected when the field gets the focus, also by a click
  // (deferred, so that the click's own cursor placement does not undo it).
  if (watched == edtPath && e->type() == QEvent::FocusIn) QTimer::singleShot(0, edtPath, &QLineEdit::selectAll);
  return QWidget::eventFilter(watched, e);
}

void TfrmMain::btnOpenClick() {
  OpenDialog1->setDirectory(DialogStartFolder(QStringFromSjis(exeDir_)));
  QString chosen;
  if (runOpenDialog(chosen)) {
    RememberDialogFolder(chosen);
    edtPath->setText(chosen);
  }
}

}  // namespace tv
