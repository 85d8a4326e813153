#include "FGEdit.h"

#include "EditorPreview.h"
#include "FieldRules.h"
#include "FontList.h"
#include "ListFile.h"
#include "ListGrid.h"
#include "QtSoundPort.h"
#include "RowCommands.h"
#include "SjisQt.h"
#include "UpDownKeys.h"
#include "WidgetRunView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QConicalGradient>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {

namespace {

const QString kCaptionNew = QStringLiteral("Velyraエディタ２");
const QString kCaptionBase = QStringLiteral("Velyraエディタ");
const QString kDefaultBanner = QStringLiteral("ここに文字を入力");

// How many characters may be typed into the Time (column 0), Left and Top fields (3, 4). Only
// typing is limited: a longer text put in by the program (a cell read from a file) is shown whole.
int typedLimitOf(int column) { return column == 0 ? 3 : 4; }

// A layout whose items touch each other and its widget's edges.
template <class Layout>
Layout* gapless(Layout* layout) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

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

QIcon glyphIcon(const QString& glyph, const QColor& color) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QFont f = p.font();
  f.setPixelSize(14);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(pm.rect(), Qt::AlignCenter, glyph);
  return QIcon(pm);
}

// A swatch of colour codes 1..8, a colour wheel for 9 (rainbow), a question mark for 10 (random).
QIcon colourIcon(int code) {
  if (code == 10) return glyphIcon(QStringLiteral("?"), Qt::darkGray);
  static const QColor colours[] = {Qt::white,        QColor(255, 0, 0),   QColor(0, 255, 0),
                                   QColor(0, 0, 255), QColor(255, 255, 0), QColor(255, 0, 255),
                                   QColor(0, 255, 255), QColor(255, 255, 255), QColor(0, 0, 0)};
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QRect box(2, 2, 11, 11);
  if (code == 9) {
    QConicalGradient g(box.center(), 0);
    g.setColorAt(0.0, Qt::red);
    g.setColorAt(0.33, Qt::green);
    g.setColorAt(0.66, Qt::blue);
    g.setColorAt(1.0, Qt::red);
    p.fillRect(box, g);
  } else if (code >= 1 && code <= 8) {
    p.fillRect(box, colours[code]);
  }
  p.setPen(Qt::darkGray);
  p.drawRect(box);
  return QIcon(pm);
}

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

// ---------------------------------------------------------------- layout

void TfrmGEdit::buildLayout() {
  auto* central = panel(this, "pnlClient");
  auto* outer = gapless(new QVBoxLayout(central));

  // Text bar: the banner line, always as wide as the bar.
  pnlText = panel(central, "pnlText");
  pnlText->setFixedHeight(25);
  auto* textLayout = new QHBoxLayout(pnlText);
  textLayout->setContentsMargins(0, 2, 0, 2);
  edtText = new QLineEdit(kDefaultBanner, pnlText);
  edtText->setObjectName(QStringLiteral("edtText"));
  // A pasted line end would end the banner line of the saved file early.
  edtText->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\r\\n]*")), edtText));
  textLayout->addWidget(edtText);
  outer->addWidget(pnlText);

  auto* middle = gapless(new QHBoxLayout);
  outer->addLayout(middle, 1);

  // List pane: run bar, list area (field bar, grid, list status bar), size bar.
  pnlLeft = panel(central, "pnlLeft");
  pnlLeft->setFixedWidth(kListPaneWidth);
  auto* left = gapless(new QVBoxLayout(pnlLeft));
  middle->addWidget(pnlLeft);

  pnlRun = panel(pnlLeft, "pnlRun");
  pnlRun->setFixedHeight(30);
  sbnBegin = smallButton(pnlRun, QStringLiteral("sbnBegin"), 8, 4, QStringLiteral("巻き戻し"));
  sbnRec = smallButton(pnlRun, QStringLiteral("sbnRec"), 32, 4, QStringLiteral("録画"));
  sbnPlay = smallButton(pnlRun, QStringLiteral("sbnPlay"), 56, 4, QStringLiteral("再生"));
  sbnEnd = smallButton(pnlRun, QStringLiteral("sbnEnd"), 80, 4, QStringLiteral("早送り"));
  sbnStay = smallButton(pnlRun, QStringLiteral("sbnStay"), 104, 4, QStringLiteral("一時停止"));
  sbnStop = smallButton(pnlRun, QStringLiteral("sbnStop"), 128, 4, QStringLiteral("停止"));
  sbnBegin->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  sbnRec->setIcon(recordIcon());
  sbnPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  sbnEnd->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  sbnStay->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  sbnStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  // Record, play, pause and stop are toggles, each on its own, that may also be up.
  for (QToolButton* b : {sbnRec, sbnPlay, sbnStay, sbnStop}) b->setCheckable(true);
  sbnStop->setChecked(true);
  left->addWidget(pnlRun);

  pnlList = panel(pnlLeft, "pnlList");
  auto* listLayout = gapless(new QVBoxLayout(pnlList));
  left->addWidget(pnlList, 1);

  pnlTop = panel(pnlList, "pnlTop");
  pnlTop->setFixedHeight(35);
  struct FieldSpec {
    const char* heading;
    int headingX, fieldX, fieldWidth;
    const char* hint;
  };
  static const FieldSpec specs[5] = {
      {"Time", 2, 0, 33, "前回から何秒後に打ち上げるかを設定します（1/20秒単位）"},
      {"Type", 34, 32, 38, "どのタイプの花火を打ち上げるか設定します"},
      {"Color", 74, 68, 34, "花火の基本色を設定します"},
      {"Left", 106, 101, 34, "打ち上げる場所（左端からの距離）を設定します"},
      {"Top", 138, 134, 35, "打ち上げる高さを設定します"},
  };
  std::array<QLabel*, 5> headings{};
  static const char* const headingNames[5] = {"lblTime", "lblType", "lblColor", "lblLeft", "lblTop"};
  for (int c = 0; c < 5; ++c) {
    auto* heading = new QLabel(QString::fromLatin1(specs[c].heading), pnlTop);
    heading->setObjectName(QString::fromLatin1(headingNames[c]));
    heading->move(specs[c].headingX, 2);
    heading->adjustSize();
    heading->setToolTip(QString::fromUtf8(specs[c].hint));
    headings[c] = heading;
  }
  auto makeEdit = [&](const char* name, int column) {
    auto* e = new QLineEdit(pnlTop);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(specs[column].fieldX, 12, specs[column].fieldWidth, 20);
    e->setToolTip(QString::fromUtf8(specs[column].hint));
    e->setTextMargins(0, 0, 0, 0);
    // Double-byte input is refused like every other character outside "-0123456789".
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Pasted text passes no key filter: a paste holding anything else (a comma or a line end
    // would split the saved row line) is refused as a whole. A cell shown by the program is not
    // checked, so a file's "abc" still shows as it is.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), e));
    connect(e, &QLineEdit::textChanged, this, [this, column] { onFieldEdited(column); });
    return e;
  };
  auto makeCombo = [&](const char* name, int column, const std::array<std::string, 10>& names) {
    auto* box = new QComboBox(pnlTop);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(specs[column].fieldX, 12, specs[column].fieldWidth, 20);
    box->setToolTip(QString::fromUtf8(specs[column].hint));
    box->setEditable(false);
    for (const std::string& n : names) box->addItem(QStringFromSjis(n));
    box->view()->setMinimumWidth(60);
    // The field is narrow: a slim arrow leaves room for the name.
    box->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 0px 0px 2px; }"
                                      "QComboBox::drop-down { width: 11px; border: none; }"
                                      "QComboBox::down-arrow { width: 7px; height: 7px; }"));
    connect(box, &QComboBox::activated, this, [this, column](int index) { onComboChosen(column, index); });
    return box;
  };
  edtTime = makeEdit("edtTime", 0);
  cmbType = makeCombo("cmbType", 1, TypeNames());
  cmbColor = makeCombo("cmbColor", 2, ColorNames());
  edtWidth = makeEdit("edtWidth", 3);
  edtHeight = makeEdit("edtHeight", 4);
  // The headings' lower edge reaches into the fields (y 12); their text stays readable over them.
  for (QLabel* h : headings) h->raise();
  setTabOrder(edtTime, cmbType);
  setTabOrder(cmbType, cmbColor);
  setTabOrder(cmbColor, edtWidth);
  setTabOrder(edtWidth, edtHeight);
  listLayout->addWidget(pnlTop);

  sgdList = new ListGrid(pnlList);
  sgdList->setObjectName(QStringLiteral("sgdList"));
  sgdList->setFont(FontForName(Sjis("ＭＳ ゴシック"), 12));
  sgdList->setModel(model_);
  connect(sgdList, &ListGrid::currentCellMoved, this, [this] {
    if (noClickDepth_ == 0) sgdListClick();
  });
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

  pnlStatus = panel(pnlLeft, "pnlStatus");
  pnlStatus->setFixedHeight(45);
  auto* sizeLabel = new QLabel(QStringLiteral("画面サイズ"), pnlStatus);
  sizeLabel->setObjectName(QStringLiteral("lblSize"));
  sizeLabel->move(6, 6);
  sizeLabel->adjustSize();
  cmbSize = new QComboBox(pnlStatus);
  cmbSize->setObjectName(QStringLiteral("cmbSize"));
  cmbSize->setGeometry(66, 2, 122, 20);
  cmbSize->addItems({QStringLiteral("現モニタサイズ"), QStringLiteral("640 x 480"), QStringLiteral("800 x 600"),
                     QStringLiteral("1024 x 768"), QStringLiteral("1152 x 864"), QStringLiteral("1280 x 1024")});
  chkFire = new QCheckBox(QStringLiteral("ドラッグでの点火を許可"), pnlStatus);
  chkFire->setObjectName(QStringLiteral("chkFire"));
  chkFire->move(6, 24);
  chkFire->adjustSize();
  left->addWidget(pnlStatus);

  // Right side: tool bar over the preview.
  auto* right = gapless(new QVBoxLayout);
  middle->addLayout(right, 1);

  pnlTool = panel(central, "pnlTool");
  pnlTool->setFixedHeight(30);
  static const int typeX[11] = {0, 9, 33, 57, 81, 105, 129, 153, 177, 200, 224};
  static const int colourX[11] = {0, 265, 289, 313, 337, 361, 385, 409, 433, 456, 480};
  static const char* const typeHints[11] = {"",   "一尺玉", "菊",   "牡丹", "千輪",    "蝶",
                                            "柳", "火柱",   "閃光", "字",   "ランダム"};
  static const char* const typeGlyphs[11] = {"", "玉", "菊", "牡", "千", "蝶", "柳", "火", "閃", "字", "?"};
  static const char* const colourHints[11] = {"",   "赤", "緑", "青",   "黄",      "紫",
                                              "水色", "白", "黒", "虹色", "ランダム"};
  auto* typeGroup = new QButtonGroup(this);
  auto* colourGroup = new QButtonGroup(this);
  for (int code = 1; code <= 10; ++code) {
    const QString digit = QString::number(code % 10);
    sbnType[code] = smallButton(pnlTool, QStringLiteral("sbnType") + digit, typeX[code], 4,
                                QString::fromUtf8(typeHints[code]));
    sbnType[code]->setCheckable(true);
    sbnType[code]->setIcon(glyphIcon(QString::fromUtf8(typeGlyphs[code]), QColor(40, 40, 120)));
    typeGroup->addButton(sbnType[code], code);
    connect(sbnType[code], &QToolButton::clicked, this, [this, code] { sbnTypeClick(code); });

    sbnColor[code] = smallButton(pnlTool, QStringLiteral("sbnColor") + digit, colourX[code], 4,
                                 QString::fromUtf8(colourHints[code]));
    sbnColor[code]->setCheckable(true);
    sbnColor[code]->setIcon(colourIcon(code));
    colourGroup->addButton(sbnColor[code], code);
    connect(sbnColor[code], &QToolButton::clicked, this, [this, code] { sbnColorClick(code); });
  }
  typeGroup->setExclusive(true);
  colourGroup->setExclusive(true);
  right->addWidget(pnlTool);

  pnlScreen = panel(central, "pnlScreen");
  pnlScreen->setAutoFillBackground(true);
  QPalette black = pnlScreen->palette();
  black.setColor(QPalette::Window, Qt::black);
  pnlScreen->setPalette(black);
  auto* screenLayout = new QVBoxLayout(pnlScreen);
  screenLayout->setContentsMargins(0, 0, 0, 0);
  pbxScreen = new EditorPreview(pnlScreen);
  pbxScreen->setObjectName(QStringLiteral("pbxScreen"));
  screenLayout->addWidget(pbxScreen);
  right->addWidget(pnlScreen, 1);

  // Time bar: the scroll bar over the labels "1", lblNow (centred) and lblMax.
  pnlTime = panel(central, "pnlTime");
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
  outer->addWidget(pnlTime);

  setCentralWidget(central);

  // Main status bar: run state, pointer position, messages.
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

  for (QWidget* w : {static_cast<QWidget*>(edtTime), static_cast<QWidget*>(cmbType), static_cast<QWidget*>(cmbColor),
                     static_cast<QWidget*>(edtWidth), static_cast<QWidget*>(edtHeight), static_cast<QWidget*>(edtText),
                     static_cast<QWidget*>(sgdList)})
    w->installEventFilter(this);
}

void TfrmGEdit::buildMenus() {
  QMenuBar* bar = menuBar();
  auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                     void (TfrmGEdit::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  mnuFile = bar->addMenu(QStringLiteral("ファイル(&F)"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuNew = item(mnuFile, "mnuNew", QStringLiteral("新規作成(&N)"), {}, &TfrmGEdit::mnuNewClick);
  mnuOpen = item(mnuFile, "mnuOpen", QStringLiteral("開く(&O)..."), {}, &TfrmGEdit::mnuOpenClick);
  mnuLoad = item(mnuFile, "mnuLoad", QStringLiteral("追加読み込み(&L)"), {}, &TfrmGEdit::mnuLoadClick);
  mnuFile->addSeparator();
  mnuSave = item(mnuFile, "mnuSave", QStringLiteral("上書き保存(&S)"), {}, &TfrmGEdit::mnuSaveClick);
  mnuSaveAs = item(mnuFile, "mnuSaveAs", QStringLiteral("名前をつけて保存(&A)..."), {}, &TfrmGEdit::mnuSaveAsClick);
  mnuFile->addSeparator();
  mnuExit = mnuFile->addAction(QStringLiteral("終了(&X)"));
  mnuExit->setObjectName(QStringLiteral("mnuExit"));
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);

  mnuEdit = bar->addMenu(QStringLiteral("編集(&E)"));
  mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
  mnuCut = item(mnuEdit, "mnuCut", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X),
                &TfrmGEdit::mnuCutClick);
  mnuCopy = item(mnuEdit, "mnuCopy", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                 &TfrmGEdit::mnuCopyClick);
  mnuPaste = item(mnuEdit, "mnuPaste", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V),
                  &TfrmGEdit::mnuPasteClick);
  mnuSelectDelete = item(mnuEdit, "mnuSelectDelete", QStringLiteral("削除(&D)"),
                         QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmGEdit::mnuSelectDeleteClick);
  mnuEdit->addSeparator();
  N1 = item(mnuEdit, "N1", QStringLiteral("行を追加(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmGEdit::mnuAddClick);
  mnuInsert = item(mnuEdit, "mnuInsert", QStringLiteral("行を挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I),
                   &TfrmGEdit::mnuInsertClick);

  N2 = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  N2->setObjectName(QStringLiteral("N2"));
  mnuTypeP = item(N2, "mnuTypeP", QStringLiteral("前の花火タイプへ"), QKeySequence(Qt::Key_F9), &TfrmGEdit::mnuTypePClick);
  mnuType = item(N2, "mnuType", QStringLiteral("次の花火タイプへ"), QKeySequence(Qt::Key_F10), &TfrmGEdit::mnuTypeClick);
  N2->addSeparator();
  mnuColorP = item(N2, "mnuColorP", QStringLiteral("前の花火カラーへ"), QKeySequence(Qt::Key_F11),
                   &TfrmGEdit::mnuColorPClick);
  mnuColor = item(N2, "mnuColor", QStringLiteral("次の花火カラーへ"), QKeySequence(Qt::Key_F12),
                  &TfrmGEdit::mnuColorClick);

  // Run, then the options menu moved behind it, view and help. F5 to F8 belong to the run items
  // alone: a second owner of the key would make Qt call it ambiguous.
  runMenus = AddEditorRunMenus(bar, N2);
  runMenus.mnuTypeP = mnuTypeP;
  runMenus.mnuType = mnuType;
  runMenus.mnuColorP = mnuColorP;
  runMenus.mnuColor = mnuColor;
  const std::pair<QAction*, const char*> names[] = {
      {runMenus.mnuBegin, "mnuBegin"},   {runMenus.mnuRec, "mnuRec"},       {runMenus.mnuPlay, "mnuPlay"},
      {runMenus.mnuEnd, "mnuEnd"},       {runMenus.mnuStay, "mnuStay"},     {runMenus.mnuStop, "mnuStop"},
      {runMenus.mnuButton, "mnuButton"}, {runMenus.mnuList, "mnuList"},     {runMenus.mnuStatus, "mnuStatus"},
      {runMenus.mnuTool, "mnuTool"},     {runMenus.mnuText, "mnuText"},     {runMenus.mnuTime, "mnuTime"},
      {runMenus.mnuContents, "mnuContents"}, {runMenus.mnuHelpSeek, "mnuHelpSeek"}, {runMenus.mnuAbout, "mnuAbout"}};
  for (const auto& [action, name] : names) action->setObjectName(QString::fromLatin1(name));
  runMenus.mnuPro->setObjectName(QStringLiteral("mnuPro"));
  runMenus.mnuShow->setObjectName(QStringLiteral("mnuShow"));
  runMenus.mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  ConnectHelpMenu(runMenus, this);
}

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

void TfrmGEdit::setSoundPort(SoundPort* sound) {
  if (sound) pbxScreen->setSoundPort(sound);
}

// ---------------------------------------------------------------- creation

void TfrmGEdit::readSettings() {
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 800, 600);
  const EditSettings s = ReadEditSettings(settingsPath_, screen.width(), screen.height());
  sounds = ReadSoundSettings(settingsPath_, exeDir_);
  SwitchOffMissingSounds(sounds);

  move(std::max(0, s.Left), std::max(0, s.Top));
  resize(std::max(1, s.Width), std::max(1, s.Height));
  // A mode outside 0..5 leaves no preset chosen; the preview then falls back to preset 0.
  cmbSize->setCurrentIndex(s.ScreenMode >= 0 && s.ScreenMode <= 5 ? s.ScreenMode : -1);
  chkFire->setChecked(s.DragFire);
  viewOptions = {s.RunButton, s.ProgramList, s.Status, s.ToolButton, s.TimeBar, s.TextBar};
  if (s.Max) setWindowState(windowState() | Qt::WindowMaximized);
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

void TfrmGEdit::applyViewOptions() {
  const ViewOptions& v = viewOptions;
  tv::ViewOptions marks;
  marks.runButton = v.RunButton;
  marks.programList = v.ProgramList;
  marks.status = v.Status;
  marks.toolButton = v.ToolButton;
  marks.textBar = v.TextBar;
  marks.timeBar = v.TimeBar;
  SetViewMenuChecks(runMenus, marks);
  ApplyViewMenu(runMenus, viewWidgets());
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

// ---------------------------------------------------------------- program list

int TfrmGEdit::currentRow() const {
  const QModelIndex i = sgdList->currentIndex();
  return i.isValid() ? std::min(i.row(), model_->rowCount() - 1) : 0;
}

int TfrmGEdit::currentColumn() const {
  const QModelIndex i = sgdList->currentIndex();
  return i.isValid() ? i.column() : 0;
}

void TfrmGEdit::setCurrentCell(int row, int column) {
  row = std::clamp(row, 0, model_->rowCount() - 1);
  column = std::clamp(column, 0, 4);
  sgdList->selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::ClearAndSelect);
}

QWidget* TfrmGEdit::fieldOf(int column) const {
  switch (column) {
    case 0: return edtTime;
    case 1: return cmbType;
    case 2: return cmbColor;
    case 3: return edtWidth;
    default: return edtHeight;
  }
}

void TfrmGEdit::selectionBounds(int& top, int& bottom) const {
  top = bottom = currentRow();
  const QItemSelection sel = sgdList->selectionModel()->selection();
  bool any = false;
  for (const QItemSelectionRange& r : sel) {
    if (!r.isValid()) continue;
    top = any ? std::min(top, r.top()) : r.top();
    bottom = any ? std::max(bottom, r.bottom()) : r.bottom();
    any = true;
  }
  const int last = model_->rowCount() - 1;
  top = std::clamp(top, 0, last);
  bottom = std::clamp(bottom, top, last);
}

void TfrmGEdit::showFields(int row) {
  // A field writes its cell only when its text differs, so filling them changes nothing.
  cmbType->setCurrentIndex(TypeCodeOf(model_->cell(row, kColType)));
  cmbColor->setCurrentIndex(ColorCodeOf(model_->cell(row, kColColor)));
  edtTime->setText(model_->cellText(row, kColTime));
  edtWidth->setText(model_->cellText(row, kColLeft));
  edtHeight->setText(model_->cellText(row, kColTop));
}

void TfrmGEdit::sgdListClick() {
  const int row = currentRow();
  const int column = currentColumn();
  showFields(row);
  fieldOf(column)->setFocus(Qt::OtherFocusReason);
  // The bar's range follows the list first, so that a row just added can be its position; the
  // position is the play row.
  run_->setTimeBarMax(model_->rowCount() - 1);
  run_->slbTimeChange(row);
  // While a run goes on unpaused the selection is the run's: the rows launched in the last tick.
  if (!run_->Running() || run_->Paused()) {
    int top = 0, bottom = 0;
    selectionBounds(top, bottom);
    SelectRows(top, bottom);
  }
  UpdateRowStatus();
}

void TfrmGEdit::UpdateRowStatus() {
  const int count = model_->rowCount();
  stbListPanels[0]->setText(QString::fromStdString(RowStatusText(currentRow(), count)));
  // Maximum := count - 1, position := PlayRow, then PlayRow and the labels follow the position.
  run_->refreshTimeBar();
}

void TfrmGEdit::SelectRows(int from, int to) {
  const int last = model_->rowCount() - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  ++noClickDepth_;
  QItemSelectionModel* sm = sgdList->selectionModel();
  sm->setCurrentIndex(model_->index(to, 4), QItemSelectionModel::NoUpdate);
  sm->select(QItemSelection(model_->index(std::min(from, to), 0), model_->index(std::max(from, to), 4)),
             QItemSelectionModel::ClearAndSelect);
  --noClickDepth_;
  const int first = sgdList->firstVisibleRow();
  const int visible = sgdList->visibleRowCount();
  if (to < first)
    sgdList->setFirstVisibleRow(to);
  else if (to >= first + visible)
    sgdList->setFirstVisibleRow(to - visible + 1);
}

void TfrmGEdit::onFieldEdited(int column) {
  const auto* field = static_cast<QLineEdit*>(fieldOf(column));
  const int row = currentRow();
  if (field->text() == model_->cellText(row, column)) return;
  model_->setCell(row, column, SjisFromQString(field->text()));
  Modified = true;
}

void TfrmGEdit::onComboChosen(int column, int index) {
  const auto& names = column == kColType ? TypeNames() : ColorNames();
  if (index < 0 || index > 9) return;
  const int row = currentRow();
  if (names[index] == model_->cell(row, column)) return;
  model_->setCell(row, column, names[index]);
  Modified = true;
}

void TfrmGEdit::onFieldEntered(int column) {
  if (auto* edit = qobject_cast<QLineEdit*>(fieldOf(column))) {
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    edit->selectAll();
  }
  if (currentColumn() != column || !sgdList->currentIndex().isValid()) setCurrentCell(currentRow(), column);
}

bool TfrmGEdit::eventFilter(QObject* watched, QEvent* e) {
  const int column = watched == edtTime    ? 0
                     : watched == cmbType   ? 1
                     : watched == cmbColor  ? 2
                     : watched == edtWidth  ? 3
                     : watched == edtHeight ? 4
                                            : -1;
  const bool numericField = column == 0 || column == 3 || column == 4;
  switch (e->type()) {
    case QEvent::ShortcutOverride: {
      // The window's menu keys act whichever control has the focus: a field may not keep them.
      const auto* key = static_cast<QKeyEvent*>(e);
      const QKeySequence pressed(key->keyCombination());
      for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuSelectDelete, N1, mnuInsert})
        if (a->shortcut() == pressed) return true;
      break;
    }
    case QEvent::KeyPress:
      if (numericField) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) break;
        const QString text = key->text();
        if (text.isEmpty()) break;
        for (QChar ch : text)
          if (!FieldKeyPasses(ch.unicode())) return true;
        const auto* field = static_cast<QLineEdit*>(watched);
        const bool control = text.size() == 1 && text[0].unicode() < 32;
        if (!control && field->text().size() - field->selectedText().size() + text.size() > typedLimitOf(column))
          return true;
      }
      break;
    case QEvent::FocusIn: {
      // Focus coming back with the window (after a message box, say) is no entering of the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      if (column >= 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        onFieldEntered(column);
      break;
    }
    default: break;
  }
  return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- tool bar

void TfrmGEdit::showChosenButtons() {
  if (ChosenType >= 1 && ChosenType <= 10) sbnType[ChosenType]->setChecked(true);
  if (ChosenColor >= 1 && ChosenColor <= 10) sbnColor[ChosenColor]->setChecked(true);
}

void TfrmGEdit::sbnTypeClick(int code) {
  ChosenType = std::clamp(code, 1, 10);
  showChosenButtons();
}

void TfrmGEdit::sbnColorClick(int code) {
  ChosenColor = std::clamp(code, 1, 10);
  showChosenButtons();
}

void TfrmGEdit::mnuTypeClick() { sbnTypeClick(NextChoice(ChosenType)); }
void TfrmGEdit::mnuTypePClick() { sbnTypeClick(PreviousChoice(ChosenType)); }
void TfrmGEdit::mnuColorClick() { sbnColorClick(NextChoice(ChosenColor)); }
void TfrmGEdit::mnuColorPClick() { sbnColorClick(PreviousChoice(ChosenColor)); }

// ---------------------------------------------------------------- messages and captions

void TfrmGEdit::showPanelMessage(const std::string& sjis) {
  stbMainPanels[2]->setText(QStringFromSjis(sjis));
  stbMainPanels[2]->repaint();
}

void TfrmGEdit::setCaption(const QString& caption) { setWindowTitle(caption); }

void TfrmGEdit::showListCaption() { setCaption(kCaptionBase + QStringLiteral(" - ") + QStringFromSjis(ListFileName)); }

// ---------------------------------------------------------------- file commands

bool TfrmGEdit::AskSaveChanges() {
  if (!Modified) return true;
  switch (prompts_->ask(this, QStringLiteral("内容が変更されています\r\r内容を保存しますか？"))) {
    case EditorPrompts::Answer::Yes:
      // A save that failed or was cancelled keeps the list: the command does not go on over it.
      return saveList();
    case EditorPrompts::Answer::No: return true;
    case EditorPrompts::Answer::Cancel: break;
  }
  return false;
}

void TfrmGEdit::syncBannerIn() {
  // The banner's bytes stay as read unless the user has changed the line.
  if (QStringFromSjis(model_->list().banner) != edtText->text()) model_->setBanner(SjisFromQString(edtText->text()));
}

void TfrmGEdit::showBanner() {
  const QString banner = QStringFromSjis(model_->list().banner);
  if (edtText->text() != banner) edtText->setText(banner);
}

std::string TfrmGEdit::chosenPathToSjis(const QString& path) const {
  return SjisFromQString(QDir::toNativeSeparators(path));
}

void TfrmGEdit::mnuNewClick() {
  if (!AskSaveChanges()) return;
  const int column = currentColumn();
  model_->replaceWith([](ProgramList& list) {
    list.rows.assign(1, ListCells{});
    return true;
  });
  setCurrentCell(0, column);  // shows row 0
  ListFileName.clear();
  edtText->setText(kDefaultBanner);
  model_->setBanner(SjisFromQString(kDefaultBanner));
  UpdateRowStatus();
  setCaption(kCaptionBase);
  Modified = false;
}

bool TfrmGEdit::openInto(bool append) {
  QString folder = QStringFromSjis(exeDir_);
  while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
    folder.chop(1);
  const QString chosen = prompts_->chooseOpenFile(this, folder);
  if (chosen.isEmpty()) return false;
  const std::string path = chosenPathToSjis(chosen);
  const int row = currentRow();
  const int column = currentColumn();
  syncBannerIn();
  const ProgressSink progress = [this](const std::string& text) { showPanelMessage(text); };
  const bool failed = model_->replaceWith([&](ProgramList& list) {
    return append ? AppendListFile(path, list, progress) : ReadListFile(path, list, progress);
  });
  showPanelMessage({});
  showBanner();
  // The current row keeps its index where the list still has it, else it is the last row.
  ++noClickDepth_;
  setCurrentCell(row, column);
  --noClickDepth_;
  if (failed) {
    UpdateRowStatus();
    prompts_->showError(this, QStringLiteral("ファイルを開くのに失敗しました"));
    return false;
  }
  if (!append) ListFileName = path;
  sgdListClick();
  UpdateRowStatus();
  if (append) {
    Modified = true;
  } else {
    showListCaption();
    Modified = false;
  }
  return true;
}

void TfrmGEdit::mnuOpenClick() {
  if (!AskSaveChanges()) return;
  openInto(false);
}

void TfrmGEdit::mnuLoadClick() {
  if (!AskSaveChanges()) return;
  openInto(true);
}

bool TfrmGEdit::writeList() {
  syncBannerIn();
  const bool failed = WriteListFile(ListFileName, model_->list(), [this](const std::string& t) { showPanelMessage(t); });
  showPanelMessage({});
  if (failed) prompts_->showError(this, QStringLiteral("保存に失敗しました"));
  return !failed;
}

bool TfrmGEdit::saveList() {
  if (ListFileName.empty()) return saveListAs();
  if (!writeList()) return false;
  Modified = false;
  return true;
}

bool TfrmGEdit::saveListAs() {
  QString chosen;
  for (;;) {
    chosen = prompts_->chooseSaveFile(this, saveName_);
    if (chosen.isEmpty()) return false;
    saveName_ = chosen;
    if (!QFileInfo::exists(chosen)) break;
    const auto answer = prompts_->ask(this, QStringLiteral("このファイル名はすでに存在します\r\r上書きしてよろしいですか？"));
    if (answer == EditorPrompts::Answer::Cancel) return false;
    if (answer == EditorPrompts::Answer::Yes) break;
  }
  ListFileName = chosenPathToSjis(chosen);
  if (!writeList()) return false;
  showListCaption();
  Modified = false;
  return true;
}

void TfrmGEdit::mnuSaveClick() { saveList(); }
void TfrmGEdit::mnuSaveAsClick() { saveListAs(); }

bool TfrmGEdit::FormCloseQuery() {
  if (!AskSaveChanges()) return false;
  TimFire->stop();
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
  emit closing();
  return true;
}

void TfrmGEdit::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery())
    e->accept();
  else
    e->ignore();
}

// ---------------------------------------------------------------- row commands

template <class RowEdit>
void TfrmGEdit::editRows(RowEdit edit) {
  const int column = currentColumn();
  ++noClickDepth_;
  const int current = edit();
  setCurrentCell(current, column);
  --noClickDepth_;
}

void TfrmGEdit::mnuCopyClick() {
  int top = 0, bottom = 0;
  selectionBounds(top, bottom);
  rowBuffer_->assign(CopyRows(model_->list(), top, bottom));
}

void TfrmGEdit::mnuCutClick() {
  mnuCopyClick();
  mnuSelectDeleteClick();
}

void TfrmGEdit::mnuPasteClick() {
  if (rowBuffer_->empty()) {
    prompts_->showMessage(this, QStringLiteral("貼り付けるデータがありません"));
    return;
  }
  editRows([&] { return model_->pasteRows(currentRow(), rowBuffer_->rows()); });
  sgdListClick();
  Modified = true;
}

void TfrmGEdit::mnuSelectDeleteClick() {
  int top = 0, bottom = 0;
  selectionBounds(top, bottom);
  editRows([&] { return model_->deleteRows(top, bottom - top + 1); });
  UpdateRowStatus();
  sgdListClick();
  Modified = true;
}

void TfrmGEdit::mnuDeleteClick() {
  editRows([&] { return model_->deleteRows(currentRow(), 1); });
  UpdateRowStatus();
  sgdListClick();
  Modified = true;
}

void TfrmGEdit::mnuInsertClick() {
  editRows([&] { return model_->insertRow(currentRow()); });
  sgdListClick();
  UpdateRowStatus();
  Modified = true;
}

void TfrmGEdit::mnuAddClick() {
  ++noClickDepth_;
  const int last = model_->addRow();
  --noClickDepth_;
  // Row first, then column 0: each move shows the row, so the Time field ends with the focus.
  setCurrentCell(last, currentColumn());
  setCurrentCell(last, 0);
  UpdateRowStatus();
  Modified = true;
}

}  // namespace tv
