#include "FMain.h"

#include "AppPaths.h"
#include "ButtonPictures.h"
#include "EditorEntry.h"
#include "FontList.h"
#include "QtSoundPort.h"
#include "SjisQt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

namespace tv {
namespace {

const QString kCaption = QStringLiteral("Velyraスクリーンセーバー２");
constexpr int kClientWidth = 362;   // pixels, at design
constexpr int kClientHeight = 341;  // pixels, at design; corrected by LongHeight
constexpr int kTabWidth = 88;       // pixels per tab
const QColor kMaroon(128, 0, 0);

const char* const kListFilter = "花火リスト(*.fwl)|*.fwl|すべてのファイル(*.*)|*.*";
const char* const kSoundFilter = "音声ファイル(*.wav)|*.wav|すべてのファイル(*.*)|*.*";

const char* const kTypeHints[10] = {"", "一尺玉", "菊", "牡丹", "千輪", "蝶", "柳", "火柱", "閃光", "字"};
const char* const kColorHints[10] = {"ランダム", "赤", "緑", "青", "黄", "紫", "水色", "白", "黒", "虹色"};
const char* const kColorLabels[10] = {
    "おまかせ（何色で打ちかげるか分かりません）", "すべての花火を赤色一色に染めます",
    "すべての花火を緑色一色に染めます",           "すべての花火を青色一色に染めます",
    "すべての花火を黄色一色に染めます",           "すべての花火を紫色一色に染めます",
    "すべての花火を水色一色に染めます",           "すべての花火を白色一色に染めます",
    "すべての花火を黒色一色に染めます",           "すべての花火を虹色に輝かせます"};
// cmbTextColor's items; the item index is the colour code.
const char* const kColorItems[10] = {"ランダム", "赤", "緑", "青", "黄", "紫", "水色", "白", "黒", "虹色"};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList QtFilters(const char* pipeFilter) {
  QStringList out;
  for (const std::string& f : NameFilters(pipeFilter)) out << QString::fromStdString(f);
  return out;
}

// Every tab the same width, as the tab control of the design has it.
class FixedTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  QSize tabSizeHint(int index) const override { return {kTabWidth, QTabBar::tabSizeHint(index).height()}; }
};

class TabWidget : public QTabWidget {
 public:
  explicit TabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new FixedTabBar(this)); }
};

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

QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, bool maroon = false) {
  auto* l = new QLabel(U(text), parent);
  if (maroon) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kMaroon);
    l->setPalette(pal);
  }
  l->move(x, y);
  l->adjustSize();
  return l;
}

template <class W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QToolButton* SpeedButton(QWidget* parent, const QString& name, const QPixmap& picture, const char* hint, QRect at) {
  auto* b = Named(new QToolButton(parent), name);
  b->setIcon(QIcon(picture));
  b->setIconSize(QSize(kPictureSize, kPictureSize));
  b->setToolTip(U(hint));
  b->setGeometry(at);
  // A speed button that is down looks plainly sunken and tinted.
  b->setStyleSheet(QStringLiteral(
      "QToolButton { border: 1px solid #8a8a8a; border-radius: 3px; background: #f4f4f4; }"
      "QToolButton:hover { background: #e4eefa; }"
      "QToolButton:pressed, QToolButton:checked { border: 1px solid #2a5db0; background: #a9c6ee; }"));
  return b;
}

QSlider* Slider(QWidget* parent, const QString& name, int lo, int hi, int design, QRect at) {
  auto* s = Named(new QSlider(Qt::Horizontal, parent), name);
  s->setRange(lo, hi);
  s->setValue(design);
  s->setPageStep(2);
  s->setTickPosition(QSlider::TicksBelow);
  s->setTickInterval(1);
  s->setGeometry(at);
  return s;
}

}  // namespace

TfrmMain::TfrmMain(std::string settingsPath, std::string exeDir, QWidget* parent)
    : QWidget(parent),
      settingsPath_(settingsPath.empty() ? SettingsPath() : std::move(settingsPath)),
      exeDir_(exeDir.empty() ? ExecutableDir() : std::move(exeDir)),
      ownSound_(std::make_unique<QtSoundPort>()),
      sound_(ownSound_.get()),
      // The editor shares this dialog's settings file (so its Sound section is what was just written).
      editorLauncher_([this](QWidget* parent) { RunListEditorWith(parent, settingsPath_, exeDir_); }) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kCaption);
  // Fixed single border: system menu and minimise button, no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(FontForName(Sjis("ＭＳ Ｐゴシック"), kDefaultFontPixels));
  resize(kClientWidth, kClientHeight);

  pclMain = Named(new TabWidget(this), QStringLiteral("pclMain"));
  pclMain->setGeometry(4, 4, kClientWidth - 8, 302);
  tbsMain = Named(new QWidget, QStringLiteral("tbsMain"));
  tbsFire = Named(new QWidget, QStringLiteral("tbsFire"));
  tbsSound = Named(new QWidget, QStringLiteral("tbsSound"));
  tbsString = Named(new QWidget, QStringLiteral("tbsString"));
  pclMain->addTab(tbsMain, U("全般"));
  pclMain->addTab(tbsFire, U("色"));
  pclMain->addTab(tbsSound, U("音"));
  pclMain->addTab(tbsString, U("文字"));
  buildMainTab(tbsMain);
  buildFireTab(tbsFire);
  buildSoundTab(tbsSound);
  buildStringTab(tbsString);
  pclMain->setCurrentIndex(0);

  Button1 = Named(new QPushButton(U("花火ファイルを作る"), this), QStringLiteral("Button1"));
  Button1->setGeometry(8, 311, 136, 25);
  btnScreen = Named(new QPushButton(U("閉じる"), this), QStringLiteral("btnScreen"));
  btnScreen->setGeometry(kClientWidth - 8 - 84, 311, 84, 25);
  connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
  connect(btnScreen, &QPushButton::clicked, this, &TfrmMain::btnScreenClick);

  OpenDialog1 = Named(new QFileDialog(this), QStringLiteral("OpenDialog1"));
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setNameFilters(QtFilters(kListFilter));

  FormCreate();
}

TfrmMain::~TfrmMain() = default;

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

  rdoFileClick();
}

void TfrmMain::buildFireTab(QWidget* page) {
  colorGroup_ = new QButtonGroup(this);
  colorGroup_->setExclusive(true);
  for (int k = 0; k < kColorCodes; ++k) {
    const int y = 6 + k * 26;
    QToolButton* b = SpeedButton(page, QStringLiteral("sbnColor%1").arg(k), ColorSwatchPicture(k), kColorHints[k],
                                 QRect(12, y, 26, 24));
    b->setCheckable(true);
    colorGroup_->addButton(b, k);
    connect(b, &QToolButton::clicked, this, [this, k] { sbnColor0Click(k); });
    MakeLabel(page, kColorLabels[k], 46, y + 5);
    sbnColor[k] = b;
  }
  sbnColor[0]->setChecked(true);
}

void TfrmMain::buildSoundTab(QWidget* page) {
  MakeLabel(page, "↓音声ファイル(*.wav)を指定して下さい", 8, 5, true);
  for (int k = 1; k <= 9; ++k) {
    const int y = 22 + (k - 1) * 24;
    sbnType[k] = SpeedButton(page, QStringLiteral("sbnType%1").arg(k), FireworkPicture(k), kTypeHints[k],
                             QRect(8, y, 26, 23));
    sbnType[k]->setCheckable(true);
    // Down (switch on): the bright picture; up: the picture greyed, so the state reads at a glance.
    QIcon icon;
    icon.addPixmap(FireworkPicture(k), QIcon::Normal, QIcon::On);
    icon.addPixmap(DimmedPicture(FireworkPicture(k)), QIcon::Normal, QIcon::Off);
    sbnType[k]->setIcon(icon);
    sbnType[k]->setChecked(true);
    edtSound[k] = Named(new QLineEdit(page), QStringLiteral("edtSound%1").arg(k));
    edtSound[k]->setToolTip(U("音声ファイル(*.wav)を指定して下さい"));
    edtSound[k]->setGeometry(38, y, 222, 23);
    btnSound[k] = Named(new QPushButton(U("参照"), page), QStringLiteral("btnSound%1").arg(k));
    btnSound[k]->setToolTip(U("ファイルを探します"));
    btnSound[k]->setGeometry(264, y, 44, 23);
    sbnSound[k] = SpeedButton(page, QStringLiteral("sbnSound%1").arg(k), SpeakerPicture(), "試聴",
                              QRect(312, y, 26, 23));
    connect(btnSound[k], &QPushButton::clicked, this, [this, k] { btnSound1Click(k); });
    connect(sbnSound[k], &QToolButton::clicked, this, [this, k] { sbnSound1Click(k); });
  }
  MakeLabel(page, "↑押された状態にすると音が鳴るようになります", 8, 240, true);
  chkSound = Named(new QCheckBox(U("再生中の音が鳴り終わるまで、次の音を鳴らさない"), page), QStringLiteral("chkSound"));
  chkSound->setGeometry(8, 256, 330, 20);
}

void TfrmMain::buildStringTab(QWidget* page) {
  chkText = Named(new QCheckBox(U("文字を打ち上げる"), page), QStringLiteral("chkText"));
  chkText->setGeometry(8, 6, 200, 20);

  pnlText = Named(new QWidget(page), QStringLiteral("pnlText"));
  pnlText->setGeometry(0, 30, 346, 240);
  MakeLabel(pnlText, "打ち上げたい文字を記入して下さい", 8, 2, true);
  edtText = Named(new QLineEdit(pnlText), QStringLiteral("edtText"));
  edtText->setGeometry(8, 20, 330, 24);

  // Position label, "/max", slider, caption; a row is 34 pixels high.
  auto row = [this](const QString& name, const char* max, const char* caption, int lo, int hi, int design, int y,
                    QLabel*& position) {
    position = Named(new QLabel(pnlText), QStringLiteral("lbl") + name.mid(3));
    position->setGeometry(4, y + 6, 22, 16);
    position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(pnlText, max, 28, y + 6);
    QSlider* s = Slider(pnlText, name, lo, hi, design, QRect(56, y, 142, 28));
    MakeLabel(pnlText, caption, 204, y + 6);
    return s;
  };
  trbTime = row(QStringLiteral("trbTime"), "/10", "次の文字までの待ち時間", kWaitMin, kWaitMax, 5, 70, lblTime);
  MakeLabel(pnlText, "小", 58, 54);
  QLabel* large = MakeLabel(pnlText, "大", 0, 54);
  large->move(196 - large->width(), 54);
  trbText = row(QStringLiteral("trbText"), "/20", "一行あたりの文字数", kNumberMin, kNumberMax, 5, 104, lblText);
  trbLine = row(QStringLiteral("trbLine"), "/10", "一画面あたりの行数", kLineMin, kLineMax, 4, 138, lblLine);
  connect(trbTime, &QSlider::valueChanged, this, &TfrmMain::trbTimeChange);
  connect(trbText, &QSlider::valueChanged, this, &TfrmMain::trbTextChange);
  connect(trbLine, &QSlider::valueChanged, this, &TfrmMain::trbLineChange);
  trbTimeChange();
  trbTextChange();
  trbLineChange();

  QLabel* fontLabel = MakeLabel(pnlText, "フォント", 8, 188);
  cmbFont = Named(new QComboBox(pnlText), QStringLiteral("cmbFont"));
  cmbFont->setGeometry(fontLabel->x() + fontLabel->width() + 6, 184, 168, 24);
  cmbFont->setMaxVisibleItems(16);
  connect(cmbFont, &QComboBox::currentIndexChanged, this, &TfrmMain::cmbFontChange);
  QLabel* colorLabel = MakeLabel(pnlText, "色", cmbFont->geometry().right() + 10, 188);
  cmbTextColor = Named(new QComboBox(pnlText), QStringLiteral("cmbTextColor"));
  const int colorX = colorLabel->x() + colorLabel->width() + 6;
  cmbTextColor->setGeometry(colorX, 184, 338 - colorX, 24);
  for (const char* item : kColorItems) cmbTextColor->addItem(U(item));
  cmbTextColor->setCurrentIndex(0);
}

void TfrmMain::FormCreate() {
  setFixedSize(kClientWidth, LongHeight(false) - (frameGeometry().height() - height()));
}

int TfrmMain::LongHeight(bool) const {
  return frameGeometry().height() - height() + btnScreen->y() + btnScreen->height() + 2;
}

void TfrmMain::showEvent(QShowEvent* e) {
  if (!activated_) {
    activated_ = true;
    FormActivate();
    // The dialog asks for the keyboard once it is mapped, so that Esc and the launch mode's focus
    // work also where no window manager hands out the focus (a bare X server).
    QTimer::singleShot(0, this, [this] {
      raise();
      activateWindow();
    });
  }
  QWidget::showEvent(e);
}

void TfrmMain::FormActivate() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QSize outer = frameGeometry().size();
  const int32_t centredLeft = (area.width() - outer.width()) / 2;
  const int32_t centredTop = (area.height() - outer.height()) / 2;
  const DialogSettings s = ReadDialogSettings(settingsPath_, exeDir_, centredLeft, centredTop);
  fontNames_ = ScreenFontNames();
  applyControls(ControlsFromSettings(s, fontNames_));
}

void TfrmMain::setFieldText(QLineEdit* field, std::string& loaded, const std::string& sjis) {
  loaded = sjis;
  field->setText(QStringFromSjis(sjis));
  field->setCursorPosition(0);  // show the start of a long path
}

void TfrmMain::applyControls(const DialogControls& c) {
  move(c.left, c.top);
  setFieldText(edtPath, loadedPath_, c.path);
  setFieldText(edtText, loadedText_, c.text);
  setFieldText(edtSpecial, loadedSpecial_, c.special);
  // All three clear is a legal state here, which an exclusive group would not allow.
  launchGroup_->setExclusive(false);
  rdoRandom->setChecked(c.launch.random);
  rdoFile->setChecked(c.launch.file);
  rdoNone->setChecked(c.launch.none);
  launchGroup_->setExclusive(true);
  chkText->setChecked(c.chkText);
  (c.rdoMouse ? rdoMouse : rdoNormal)->setChecked(true);
  trbSpeed->setValue(c.trbSpeed);
  colorChoice_ = c.colorChoice;
  trbTime->setValue(c.trbTime);
  trbText->setValue(c.trbText);
  trbLine->setValue(c.trbLine);
  cmbTextColor->setCurrentIndex(c.cmbTextColor);
  for (int k = 1; k <= 9; ++k) {
    setFieldText(edtSound[k], loadedSound_[k], c.sound[k]);
    sbnType[k]->setChecked(c.typeDown[k]);
  }
  chkSound->setChecked(c.chkSound);

  {
    const QSignalBlocker block(cmbFont);
    cmbFont->clear();
    for (const std::string& name : fontNames_) cmbFont->addItem(QStringFromSjis(name));
    cmbFont->setCurrentIndex(c.cmbFont);
  }
  if (c.pressedColor >= 0 && c.pressedColor < kColorCodes) sbnColor[c.pressedColor]->setChecked(true);
  cmbFontChange();
  rdoFileClick();
}

DialogControls TfrmMain::Controls() const {
  DialogControls c;
  c.left = pos().x();
  c.top = pos().y();
  c.path = FieldBytes(loadedPath_, edtPath->text().toStdU16String());
  c.text = FieldBytes(loadedText_, edtText->text().toStdU16String());
  c.special = FieldBytes(loadedSpecial_, edtSpecial->text().toStdU16String());
  c.launch = {rdoRandom->isChecked(), rdoFile->isChecked(), rdoNone->isChecked()};
  c.chkText = chkText->isChecked();
  c.rdoMouse = rdoMouse->isChecked();
  c.trbSpeed = trbSpeed->value();
  c.trbTime = trbTime->value();
  c.trbText = trbText->value();
  c.trbLine = trbLine->value();
  c.colorChoice = colorChoice_;
  c.pressedColor = colorGroup_->checkedId();
  c.cmbTextColor = cmbTextColor->currentIndex();
  c.cmbFont = cmbFont->currentIndex();
  if (c.cmbFont >= 0 && c.cmbFont < static_cast<int>(fontNames_.size())) c.fontName = fontNames_[c.cmbFont];
  for (int k = 1; k <= 9; ++k) {
    c.sound[k] = soundPathOf(k);
    c.typeDown[k] = sbnType[k]->isChecked();
  }
  c.chkSound = chkSound->isChecked();
  return c;
}

std::string TfrmMain::soundPathOf(int row) const {
  return FieldBytes(loadedSound_[row], edtSound[row]->text().toStdU16String());
}

bool TfrmMain::IniRecord() {
  const WriteOutcome out = WriteDialogSettings(settingsPath_, SettingsFromControls(Controls()));
  if (!out.failed) return true;
  const std::string file = out.file.empty() ? settingsPath_ : out.file;
  QMessageBox::critical(this, kCaption,
                        U("設定ファイルに書き込めませんでした。") + QStringLiteral("\n\n") + QStringFromSjis(file));
  return false;
}

void TfrmMain::setSoundPort(SoundPort* port) { sound_ = port ? port : ownSound_.get(); }

void TfrmMain::setEditorLauncher(std::function<void(QWidget*)> launcher) { editorLauncher_ = std::move(launcher); }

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

bool TfrmMain::runOpenDialog(QString& chosen) {
  if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return false;
  chosen = QDir::toNativeSeparators(OpenDialog1->selectedFiles().front());
  return true;
}

void TfrmMain::btnOpenClick() {
  QString dir = QStringFromSjis(exeDir_);
  while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QDir::separator()))) dir.chop(1);
  OpenDialog1->setDirectory(dir);
  QString chosen;
  if (runOpenDialog(chosen)) edtPath->setText(chosen);
}

void TfrmMain::btnSound1Click(int row) {
  OpenDialog1->setNameFilters(QtFilters(kSoundFilter));
  QString chosen;
  if (runOpenDialog(chosen)) edtSound[row]->setText(chosen);
  OpenDialog1->setNameFilters(QtFilters(kListFilter));
}

void TfrmMain::sbnSound1Click(int row) {
  const std::string path = soundPathOf(row);
  if (path.empty() || !QFileInfo::exists(QStringFromSjis(path))) return;
  sound_->play(path, false);
}

void TfrmMain::sbnColor0Click(int code) { colorChoice_ = code; }

void TfrmMain::trbTimeChange() { lblTime->setText(QString::number(trbTime->value())); }
void TfrmMain::trbTextChange() { lblText->setText(QString::number(trbText->value())); }
void TfrmMain::trbLineChange() { lblLine->setText(QString::number(trbLine->value())); }

void TfrmMain::cmbFontChange() {
  const int i = cmbFont->currentIndex();
  if (i < 0 || i >= static_cast<int>(fontNames_.size())) return;
  QFont f = FontForName(fontNames_[i], kDefaultFontPixels);
  edtText->setFont(f);
}

void TfrmMain::btnScreenClick() { close(); }

void TfrmMain::keyPressEvent(QKeyEvent* e) {
  // Esc presses the close button wherever the focus is (controls that use Esc themselves, such as
  // an open drop-down list, take it first).
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    btnScreen->click();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TfrmMain::Button1Click() {
  IniRecord();
  if (editorLauncher_) editorLauncher_(this);
}

void TfrmMain::FormCloseQuery() {
  sound_->stopAll();
  // A dialog closed before it was ever shown holds only its design values, not the user's settings.
  if (activated_) IniRecord();
}

void TfrmMain::closeEvent(QCloseEvent* e) {
  // The close always goes ahead, also after a failed write (the error box has named the file).
  FormCloseQuery();
  e->accept();
}

}  // namespace tv
