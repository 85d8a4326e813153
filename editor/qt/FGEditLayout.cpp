/*
 * Builds the main window's widget tree and wires up the text line and the grid. buildLayout calls
 * one builder for each bar, and each of these makes a named panel, keeps its widgets in members of
 * the window and returns the panel to be placed in a layout. The text bar lies on top, the list
 * pane and the preview side share the stretching middle, and the time bar lies below. The members
 * are filled as the builders run, so code that uses a widget has to come after its builder.
 * Signals go to session_, which is read only when one fires, whereas model_ is read during the
 * build and must be set before it.
 */
#include "FGEdit.h"
#include "FGEditParts.h"

#include "EditorLayout.h"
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

// The parent owns the widget and deletes it, so callers hold a plain pointer and must not delete
// it themselves.
QWidget* panel(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The position is absolute within the parent and the button joins no layout, so nothing moves it
// when the bar is resized. The caller must pick an x that keeps the buttons apart.
QToolButton* smallButton(QWidget* parent, const QString& name, int x, int y, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, editor_layout::kButtonWidth, editor_layout::kButtonHeight);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setIconSize(QSize(editor_layout::kButtonIcon, editor_layout::kButtonIcon));
  return b;
}

}  // namespace gedit

using namespace gedit;

namespace {

// QStyle offers no standard record picture, so a red disc is painted here. The disc is 10 pixels
// across and starts at 3, which leaves 3 pixels free on each side of the 16 pixel square.
QIcon recordIcon() {
  QPixmap pm(16, 16);
  // A new pixmap holds undefined pixels, so it must be cleared before painting or the area around
  // the disc would show garbage.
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
  // Only this row has a stretch factor, so extra window height goes to the list and the preview
  // while the text and time bars keep their fixed heights.
  outer->addLayout(middle, 1);

  // List pane: run bar, list area (field bar, grid, list status bar), size bar.
  pnlLeft = panel(central, "pnlLeft");
  // With the list pane fixed in width, a wider window gives all its extra width to the right side.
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
  pnlText->setFixedHeight(editor_layout::kTextBarHeight);
  auto* textLayout = new QHBoxLayout(pnlText);
  textLayout->setContentsMargins(0, 2, 0, 2);
  // The text is passed to the constructor, before textChanged is connected below, so the default
  // banner does not reach bannerEdited as a change.
  edtText = new QLineEdit(kDefaultBanner, pnlText);
  edtText->setObjectName(QStringLiteral("edtText"));
  // A pasted line end would end the banner line of the saved file early.
  edtText->setValidator(TextRuleValidator(BannerTextAcceptable, edtText));
  // Every change of the line is the banner's, a step of the history (the program's own filling
  // changes nothing).
  connect(edtText, &QLineEdit::textChanged, this, [this] { session_->bannerEdited(); });
  textLayout->addWidget(edtText);
  return pnlText;
}

// Run bar: begin, record, play, end, pause and stop.
QWidget* TfrmGEdit::buildRunBar(QWidget* parent) {
  pnlRun = panel(parent, "pnlRun");
  pnlRun->setFixedHeight(editor_layout::kRunBarHeight);
  const auto hint = [](size_t i) { return QString::fromUtf8(editor_text::kRunHints[i]); };
  // The index i picks both the tool tip and the x position, so the numbers 0 to 5 below must
  // follow the order of kRunHints and kRunButtonX.
  const auto button = [&](const char* name, size_t i) {
    return smallButton(pnlRun, QString::fromLatin1(name), editor_layout::kRunButtonX[i], editor_layout::kButtonY, hint(i));
  };
  sbnBegin = button("sbnBegin", 0);
  sbnRec = button("sbnRec", 1);
  sbnPlay = button("sbnPlay", 2);
  sbnEnd = button("sbnEnd", 3);
  sbnStay = button("sbnStay", 4);
  sbnStop = button("sbnStop", 5);
  sbnBegin->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  sbnRec->setIcon(recordIcon());
  sbnPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  sbnEnd->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  sbnStay->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  sbnStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  // Record, play, pause and stop are toggles, each on its own, that may also be up.
  for (QToolButton* b : {sbnRec, sbnPlay, sbnStay, sbnStop}) b->setCheckable(true);
  // Has effect only because the button was made checkable first: Qt ignores setChecked on a button
  // that is not. It agrees with the state word the status bar starts with.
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
  sgdList->setFont(FontForName(Sjis(editor_text::kGridFont), editor_text::kGridFontPixels));
  sgdList->setModel(model_);
  sgdList->fitColumnTo(kColType, QString::fromUtf8(editor_text::kLongestTypeName));
  // Connected after the model is set, so a cell move caused by the setup above does not reach the
  // session.
  connect(sgdList, &ListGrid::currentCellMoved, this, [this] { session_->gridCellMoved(); });
  listLayout->addWidget(sgdList, 1);

  stbList = new QStatusBar(pnlList);
  stbList->setObjectName(QStringLiteral("stbList"));
  stbList->setFixedHeight(editor_layout::kListStatusHeight);
  // This bar sits inside the pane, not at the window's corner, so a size grip here would be
  // misplaced.
  stbList->setSizeGripEnabled(false);
  stbListPanels[0] = new QLabel(QStringLiteral("1/1"), stbList);
  stbListPanels[0]->setFixedWidth(editor_layout::kRowStatusWidth);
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
  pnlStatus->setFixedHeight(editor_layout::kSizeBarHeight);
  auto* sizeLabel = new QLabel(QString::fromUtf8(editor_text::kSizeLabel), pnlStatus);
  sizeLabel->setObjectName(QStringLiteral("lblSize"));
  sizeLabel->move(editor_layout::kSizeLabel.x, editor_layout::kSizeLabel.y);
  sizeLabel->adjustSize();
  cmbSize = new QComboBox(pnlStatus);
  cmbSize->setObjectName(QStringLiteral("cmbSize"));
  cmbSize->setGeometry(editor_layout::kSizeList.x, editor_layout::kSizeList.y, editor_layout::kSizeList.width,
                       editor_layout::kSizeList.height);
  // Only the captions are used here. They are added in the order of ScreenSizes, so an index in
  // the list is also the index of its entry there.
  for (const ScreenSize& size : ScreenSizes(0, 0)) cmbSize->addItem(QString::fromUtf8(size.itemUtf8));
  chkFire = new QCheckBox(QString::fromUtf8(editor_text::kDragFire), pnlStatus);
  chkFire->setObjectName(QStringLiteral("chkFire"));
  chkFire->move(editor_layout::kDragSwitch.x, editor_layout::kDragSwitch.y);
  chkFire->adjustSize();
  return pnlStatus;
}

// The preview on black.
QWidget* TfrmGEdit::buildPreview(QWidget* parent) {
  pnlScreen = panel(parent, "pnlScreen");
  // A plain child widget does not paint its background by itself; without this the black set in
  // the palette below would not show.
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
  pnlTime->setFixedHeight(editor_layout::kTimeBarHeight);
  auto* timeLayout = gapless(new QVBoxLayout(pnlTime));
  slbTime = new QScrollBar(Qt::Horizontal, pnlTime);
  slbTime->setObjectName(QStringLiteral("slbTime"));
  slbTime->setFixedHeight(editor_layout::kTimeScrollHeight);
  // The bar starts with the single position 0, so there is nothing to scroll until a wider range
  // is set.
  slbTime->setRange(0, 0);
  slbTime->setSingleStep(1);
  // A click beside the slider moves by one, the same as an arrow click.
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
  // Equal stretch for the three columns keeps lblNow near the middle when the texts at the two
  // ends differ in length.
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
  stbMain->setFixedHeight(editor_layout::kMainStatusHeight);
  stbMainPanels[0] = new QLabel(QStringLiteral("停止"), stbMain);
  // The fixed widths of the first two panels keep the others in place when the state word or the
  // pointer position changes length; the message panel takes the rest.
  stbMainPanels[0]->setFixedWidth(editor_layout::kStateWordWidth);
  stbMainPanels[1] = new QLabel(QStringLiteral("0 x 0"), stbMain);
  stbMainPanels[1]->setFixedWidth(editor_layout::kPointerWidth);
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
  // Paints at once instead of waiting for the event loop, so the message is visible even if the
  // caller goes on with long work.
  stbMainPanels[2]->repaint();
}

// The pointers are borrowed: the window still owns the panels, and the result is useful only after
// buildLayout has run. pnlRun and pnlStatus are children of pnlLeft, so hiding pnlLeft hides them
// too, whatever their own setting.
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
