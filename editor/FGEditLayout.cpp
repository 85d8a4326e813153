#include "FGEdit.h"
#include "FGEditParts.h"

#include "EditorPreview.h"
#include "FieldRules.h"
#include "FontList.h"
#include "ListGrid.h"
#include "PreviewGeometry.h"
#include "SjisQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

namespace gedit {

QWidget* panel(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QToolButton* smallButton(QWidget* parent, const QString& name, int x, int y, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, 23, 22);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setIconSize(QSize(16, 16));
  return b;
}

}  // namespace gedit

using namespace gedit;

namespace {

QIcon recordIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(200, 0, 0));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(3, 3, 10, 10));
  return QIcon(pm);
}

}  // namespace

void TfrmGEdit::buildLayout() {
  auto* central = panel(this, "pnlClient");
  auto* outer = gapless(new QVBoxLayout(central));
  outer->addWidget(buildTextBar(central));

  auto* middle = gapless(new QHBoxLayout);
  outer->addLayout(middle, 1);

  // List pane: run bar, list area (field bar, grid, list status bar), size bar.
  pnlLeft = panel(central, "pnlLeft");
  pnlLeft->setFixedWidth(kListPaneWidth);
  auto* left = gapless(new QVBoxLayout(pnlLeft));
  middle->addWidget(pnlLeft);
  left->addWidget(buildRunBar(pnlLeft));
  left->addWidget(buildListArea(pnlLeft), 1);
  left->addWidget(buildSizeBar(pnlLeft));

  // Right side: tool bar over the preview.
  auto* right = gapless(new QVBoxLayout);
  middle->addLayout(right, 1);
  right->addWidget(buildToolBar(central));
  right->addWidget(buildPreview(central), 1);

  outer->addWidget(buildTimeBar(central));

  setCentralWidget(central);
  buildStatusBar();

  // The fields' key filter and the window's menu keys (eventFilter, FGEditFields.cpp) watch these.
  for (QWidget* w : {static_cast<QWidget*>(edtTime), static_cast<QWidget*>(cmbType), static_cast<QWidget*>(cmbColor),
                     static_cast<QWidget*>(edtWidth), static_cast<QWidget*>(edtHeight), static_cast<QWidget*>(edtText),
                     static_cast<QWidget*>(sgdList)})
    w->installEventFilter(this);
}

// Text bar: the banner line, always as wide as the bar.
QWidget* TfrmGEdit::buildTextBar(QWidget* parent) {
  pnlText = panel(parent, "pnlText");
  pnlText->setFixedHeight(25);
  auto* textLayout = new QHBoxLayout(pnlText);
  textLayout->setContentsMargins(0, 2, 0, 2);
  edtText = new QLineEdit(kDefaultBanner, pnlText);
  edtText->setObjectName(QStringLiteral("edtText"));
  // A pasted line end would end the banner line of the saved file early.
  edtText->setValidator(TextRuleValidator(BannerTextAcceptable, edtText));
  textLayout->addWidget(edtText);
  return pnlText;
}

// Run bar: begin, record, play, end, pause and stop.
QWidget* TfrmGEdit::buildRunBar(QWidget* parent) {
  pnlRun = panel(parent, "pnlRun");
  pnlRun->setFixedHeight(30);
  const auto hint = [](size_t i) { return QString::fromUtf8(editor_text::kRunHints[i]); };
  sbnBegin = smallButton(pnlRun, QStringLiteral("sbnBegin"), 8, 4, hint(0));
  sbnRec = smallButton(pnlRun, QStringLiteral("sbnRec"), 32, 4, hint(1));
  sbnPlay = smallButton(pnlRun, QStringLiteral("sbnPlay"), 56, 4, hint(2));
  sbnEnd = smallButton(pnlRun, QStringLiteral("sbnEnd"), 80, 4, hint(3));
  sbnStay = smallButton(pnlRun, QStringLiteral("sbnStay"), 104, 4, hint(4));
  sbnStop = smallButton(pnlRun, QStringLiteral("sbnStop"), 128, 4, hint(5));
  sbnBegin->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  sbnRec->setIcon(recordIcon());
  sbnPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  sbnEnd->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  sbnStay->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  sbnStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  // Record, play, pause and stop are toggles, each on its own, that may also be up.
  for (QToolButton* b : {sbnRec, sbnPlay, sbnStay, sbnStop}) b->setCheckable(true);
  sbnStop->setChecked(true);
  return pnlRun;
}

// List area: the field bar over the grid, the list status bar ("row/count") under it.
QWidget* TfrmGEdit::buildListArea(QWidget* parent) {
  pnlList = panel(parent, "pnlList");
  auto* listLayout = gapless(new QVBoxLayout(pnlList));
  listLayout->addWidget(buildFieldBar(pnlList));

  sgdList = new ListGrid(pnlList);
  sgdList->setObjectName(QStringLiteral("sgdList"));
  sgdList->setFont(FontForName(Sjis("ＭＳ ゴシック"), 12));
  sgdList->setModel(model_);
  sgdList->fitColumnTo(1, QStringLiteral("一尺玉"));  // the longest type name
  connect(sgdList, &ListGrid::currentCellMoved, this, [this] { session_->gridCellMoved(); });
  listLayout->addWidget(sgdList, 1);

  stbList = new QStatusBar(pnlList);
  stbList->setObjectName(QStringLiteral("stbList"));
  stbList->setFixedHeight(19);
  stbList->setSizeGripEnabled(false);
  stbListPanels[0] = new QLabel(QStringLiteral("1/1"), stbList);
  stbListPanels[0]->setFixedWidth(90);
  stbListPanels[0]->setAlignment(Qt::AlignCenter);
  stbListPanels[1] = new QLabel(stbList);
  stbList->addWidget(stbListPanels[0]);
  stbList->addWidget(stbListPanels[1], 1);
  listLayout->addWidget(stbList);
  return pnlList;
}

// Size bar: the preview's screen size preset and the drag firing switch.
QWidget* TfrmGEdit::buildSizeBar(QWidget* parent) {
  pnlStatus = panel(parent, "pnlStatus");
  pnlStatus->setFixedHeight(45);
  auto* sizeLabel = new QLabel(QString::fromUtf8(editor_text::kSizeLabel), pnlStatus);
  sizeLabel->setObjectName(QStringLiteral("lblSize"));
  sizeLabel->move(6, 6);
  sizeLabel->adjustSize();
  cmbSize = new QComboBox(pnlStatus);
  cmbSize->setObjectName(QStringLiteral("cmbSize"));
  cmbSize->setGeometry(66, 2, 122, 20);
  for (const ScreenSize& size : ScreenSizes(0, 0)) cmbSize->addItem(QString::fromUtf8(size.itemUtf8));
  chkFire = new QCheckBox(QString::fromUtf8(editor_text::kDragFire), pnlStatus);
  chkFire->setObjectName(QStringLiteral("chkFire"));
  chkFire->move(6, 24);
  chkFire->adjustSize();
  return pnlStatus;
}

// The preview on black.
QWidget* TfrmGEdit::buildPreview(QWidget* parent) {
  pnlScreen = panel(parent, "pnlScreen");
  pnlScreen->setAutoFillBackground(true);
  QPalette black = pnlScreen->palette();
  black.setColor(QPalette::Window, Qt::black);
  pnlScreen->setPalette(black);
  auto* screenLayout = new QVBoxLayout(pnlScreen);
  screenLayout->setContentsMargins(0, 0, 0, 0);
  pbxScreen = new EditorPreview(pnlScreen);
  pbxScreen->setObjectName(QStringLiteral("pbxScreen"));
  screenLayout->addWidget(pbxScreen);
  return pnlScreen;
}

// Time bar: the scroll bar over the labels "1", lblNow (centred) and lblMax.
QWidget* TfrmGEdit::buildTimeBar(QWidget* parent) {
  pnlTime = panel(parent, "pnlTime");
  pnlTime->setFixedHeight(27);
  auto* timeLayout = gapless(new QVBoxLayout(pnlTime));
  slbTime = new QScrollBar(Qt::Horizontal, pnlTime);
  slbTime->setObjectName(QStringLiteral("slbTime"));
  slbTime->setFixedHeight(12);
  slbTime->setRange(0, 0);
  slbTime->setSingleStep(1);
  slbTime->setPageStep(1);
  timeLayout->addWidget(slbTime);
  auto* labels = new QWidget(pnlTime);
  auto* labelRow = new QGridLayout(labels);
  labelRow->setContentsMargins(2, 0, 2, 0);
  auto* lblFirst = new QLabel(QStringLiteral("1"), labels);
  lblFirst->setObjectName(QStringLiteral("lblFirst"));
  lblNow = new QLabel(QStringLiteral("1"), labels);
  lblNow->setObjectName(QStringLiteral("lblNow"));
  lblMax = new QLabel(QStringLiteral("1"), labels);
  lblMax->setObjectName(QStringLiteral("lblMax"));
  labelRow->addWidget(lblFirst, 0, 0, Qt::AlignLeft);
  labelRow->addWidget(lblNow, 0, 1, Qt::AlignHCenter);
  labelRow->addWidget(lblMax, 0, 2, Qt::AlignRight);
  labelRow->setColumnStretch(0, 1);
  labelRow->setColumnStretch(1, 1);
  labelRow->setColumnStretch(2, 1);
  timeLayout->addWidget(labels, 1);
  return pnlTime;
}

// Main status bar: run state, pointer position, messages.
void TfrmGEdit::buildStatusBar() {
  stbMain = new QStatusBar(this);
  stbMain->setObjectName(QStringLiteral("stbMain"));
  stbMain->setFixedHeight(19);
  stbMainPanels[0] = new QLabel(QStringLiteral("停止"), stbMain);
  stbMainPanels[0]->setFixedWidth(60);
  stbMainPanels[1] = new QLabel(QStringLiteral("0 x 0"), stbMain);
  stbMainPanels[1]->setFixedWidth(70);
  stbMainPanels[2] = new QLabel(stbMain);
  stbMainPanels[0]->setAlignment(Qt::AlignCenter);
  stbMainPanels[1]->setAlignment(Qt::AlignCenter);
  stbMain->addWidget(stbMainPanels[0]);
  stbMain->addWidget(stbMainPanels[1]);
  stbMain->addWidget(stbMainPanels[2], 1);
  setStatusBar(stbMain);
}

// ---- the bars shown and hidden, the message panel

void TfrmGEdit::showPanelMessage(const std::string& sjis) {
  stbMainPanels[2]->setText(QStringFromSjis(sjis));
  stbMainPanels[2]->repaint();
}

ViewWidgets TfrmGEdit::viewWidgets() const {
  ViewWidgets views;
  views.pnlLeft = pnlLeft;
  views.pnlRun = pnlRun;
  views.pnlStatus = pnlStatus;
  views.pnlTool = pnlTool;
  views.pnlText = pnlText;
  views.pnlTime = pnlTime;
  return views;
}

}  // namespace tv
