#include "FMain.h"
#include "FMainParts.h"

#include "AppPaths.h"
#include "ButtonPictures.h"
#include "FontList.h"
#include "QtSoundPort.h"
#include "SjisQt.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace tv {

namespace {

using layout::kClientHeight;
using layout::kClientWidth;
using layout::kTabWidth;
const QColor kMaroon(128, 0, 0);

}  // namespace

namespace fmain {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList QtFilters(const char* pipeFilter) {
  QStringList out;
  for (const std::string& f : NameFilters(pipeFilter)) out << QString::fromStdString(f);
  return out;
}

QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, bool maroon) {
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

}  // namespace fmain

using namespace fmain;

namespace {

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

}  // namespace

TfrmMain::TfrmMain(std::string settingsPath, std::string exeDir, QWidget* parent)
    : QWidget(parent),
      settingsPath_(settingsPath.empty() ? SettingsPath() : std::move(settingsPath)),
      exeDir_(exeDir.empty() ? DataDir() : std::move(exeDir)),
      ownSound_(std::make_unique<QtSoundPort>()),
      sound_(ownSound_.get()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kCaption);
  // Fixed single border: system menu and minimise button, no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(FontForName(Sjis(dialogtext::kDialogFont), kDefaultFontPixels));
  resize(kClientWidth, kClientHeight);

  pclMain = Named(new TabWidget(this), QStringLiteral("pclMain"));
  pclMain->setGeometry(Q(layout::pclMain));
  tbsMain = Named(new QWidget, QStringLiteral("tbsMain"));
  tbsFire = Named(new QWidget, QStringLiteral("tbsFire"));
  tbsSound = Named(new QWidget, QStringLiteral("tbsSound"));
  tbsString = Named(new QWidget, QStringLiteral("tbsString"));
  pclMain->addTab(tbsMain, U(dialogtext::kTabs[0]));
  pclMain->addTab(tbsFire, U(dialogtext::kTabs[1]));
  pclMain->addTab(tbsSound, U(dialogtext::kTabs[2]));
  pclMain->addTab(tbsString, U(dialogtext::kTabs[3]));
  buildMainTab(tbsMain);
  buildFireTab(tbsFire);
  buildSoundTab(tbsSound);
  buildStringTab(tbsString);
  pclMain->setCurrentIndex(0);

  Button1 = Named(new QPushButton(U(dialogtext::kMakeList), this), QStringLiteral("Button1"));
  Button1->setGeometry(Q(layout::Button1));
  btnScreen = Named(new QPushButton(U(dialogtext::kClose), this), QStringLiteral("btnScreen"));
  btnScreen->setGeometry(Q(layout::btnScreen));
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

void TfrmMain::FormCreate() {
  setFixedSize(kClientWidth, LongHeight(false) - (frameGeometry().height() - height()));
}

int TfrmMain::LongHeight(bool) const {
  return frameGeometry().height() - height() + btnScreen->y() + btnScreen->height() + layout::kBelowCloseButton;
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

void TfrmMain::setSoundPort(SoundPort* port) { sound_ = port ? port : ownSound_.get(); }

void TfrmMain::setEditorLauncher(std::function<void(QWidget*)> launcher) { editorLauncher_ = std::move(launcher); }

void TfrmMain::setOpenEditorHook(const OpenEditorHook& openEditor) {
  if (!openEditor) {
    editorLauncher_ = nullptr;
    return;
  }
  // The editor shares this dialog's settings file (so its Sound section is what was just written).
  editorLauncher_ = [this, openEditor](QWidget* parent) { openEditor(parent, settingsPath_, exeDir_); };
}

// The one file dialog, for the list file (General tab) and the sounds (Sound tab).
bool TfrmMain::runOpenDialog(QString& chosen) {
  if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return false;
  chosen = QDir::toNativeSeparators(OpenDialog1->selectedFiles().front());
  return true;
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
