#include "FScreen.h"

#include "AppPaths.h"
#include "FontList.h"
#include "ListFile.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "QtSoundPort.h"
#include "RasterCanvas.h"
#include "ScreenSaverServices.h"
#include "SjisQt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QSessionManager>
#include <QWindow>

namespace tv {
namespace {

constexpr int kFrameMs = 50;  // one tick
constexpr int kGlyphFontPixels = 12;
// Where no window manager activates the window, the show starts this long after it appeared.
constexpr int kActivationFallbackMs = 300;
constexpr int kFocusAttempts = 20;
constexpr int kFocusRetryMs = 50;

QString Caption() { return QStringLiteral("Velyraスクリーンセーバー２"); }

QSize ScreenSize() {
  const QScreen* s = QGuiApplication::primaryScreen();
  const QSize size = s ? s->geometry().size() : QSize(640, 480);
  return size.isEmpty() ? QSize(640, 480) : size;
}

std::string FirstArgument() {
  const QStringList args = QCoreApplication::arguments();
  return args.size() > 1 ? SjisFromQString(args.at(1)) : std::string();
}

}  // namespace

// The password check of a close request, over the platform's screen-saver services.
class TfrmScreen::Gate : public PasswordGate {
 public:
  explicit Gate(TfrmScreen& w) : w_(w) {}
  bool passwordInUse() override { return ScreenSaverPasswordInUse(); }
  bool verifyPassword() override {
    // The platform's dialog needs the keyboard.
    w_.setKeyboardGrab(false);
    const bool ok = VerifyScreenSaverPassword(static_cast<uintptr_t>(w_.winId()));
    w_.setKeyboardGrab(true);
    return ok;
  }
  void setPointerVisible(bool visible) override {
    if (visible) {
      w_.unsetCursor();
    } else {
      w_.setCursor(Qt::BlankCursor);
    }
  }

 private:
  TfrmScreen& w_;
};

TfrmScreen::TfrmScreen(QWidget* parent) : QWidget(parent), firstArg_(FirstArgument()) {
  FormCreate(ReadShowWindowSettings(SettingsPath(), ExecutableDir()));
}

TfrmScreen::TfrmScreen(ShowSettings settings, const std::string& firstArg, QWidget* parent)
    : QWidget(parent), firstArg_(firstArg) {
  FormCreate(std::move(settings));
}

void TfrmScreen::FormCreate(ShowSettings settings) {
  setWindowTitle(Caption());
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);

  const QSize size = ScreenSize();
  if (const QScreen* s = QGuiApplication::primaryScreen()) setGeometry(QRect(s->geometry().topLeft(), size));
  else resize(size);

  SetScreenSaverRunning(true);

  cmbFont_ = ScreenFontNames();
  fontIndex_ = ChooseFontIndex(cmbFont_, settings.Font);
  const std::string glyphFont = cmbFont_.empty() ? settings.Font : cmbFont_[static_cast<size_t>(fontIndex_)];

  canvas_ = std::make_unique<RasterCanvas>(size, ShowCanvasFont());
  random_ = std::make_unique<MtRandom>();
  sound_ = std::make_unique<QtSoundPort>();
  raster_ = std::make_unique<QtGlyphRaster>(FontForName(glyphFont, kGlyphFontPixels));
  session_ = std::make_unique<ShowSession>(
      std::move(settings), ShowEnvironment{canvas_.get(), random_.get(), sound_.get(), raster_.get()},
      size.width(), size.height());
  session_->setCloseHook([this] { close(); });
  gate_ = std::make_unique<Gate>(*this);

  // Asked before the session logs off or shuts down: no, while the show holds its close lock.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (session_->CloseLocked && manager.allowsInteraction()) {
      manager.cancel();
      manager.release();
    }
  });

  TimFire.setInterval(kFrameMs);
  TimFire.setTimerType(Qt::PreciseTimer);
  connect(&TimFire, &QTimer::timeout, this, &TfrmScreen::TimFireTimer);
}

TfrmScreen::~TfrmScreen() {
  // FormDestroy: pointer back, sounds stopped, the running flag cleared.
  TimFire.stop();
  setKeyboardGrab(false);
  unsetCursor();
  session_->FormDestroy();
  SetScreenSaverRunning(false);
}

void TfrmScreen::FormActivate() {
  if (activated_) return;
  activated_ = true;
  if (!session_->mousePlay()) setCursor(Qt::BlankCursor);
  session_->Activate(IsShowSwitch(firstArg_));
  if (session_->LoadList(&LoadShowList)) {
    // The box needs the keyboard and must stay above the show until it is answered.
    boxOpen_ = true;
    setKeyboardGrab(false);
    QMessageBox box(QMessageBox::Critical, Caption(),
                    QStringLiteral("ファイルを開くのに失敗しました！") + QStringLiteral("\r\r") +
                        QStringLiteral("ランダム再生を行います。"),
                    QMessageBox::Ok, this);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
    boxOpen_ = false;
    session_->ListLoadFailed();
    if (isVisible()) takeFocus(kFocusAttempts);
  }
  TimFire.start();
}

void TfrmScreen::TimFireTimer() {
  session_->TimFireTimer();
  repaintDirty();
}

void TfrmScreen::repaintDirty() {
  const QRegion r = canvas_->takeDirtyRegion();
  if (!r.isEmpty()) update(r);
}

// Copies the canvas into the window, rectangle by rectangle of the repainted region: the canvas is
// opaque, so nothing is filled first. Each copy gets its own rectangular clip, which keeps Qt on
// its straight image blit instead of clipping span by span against the whole region.
void TfrmScreen::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  const QRegion& region = e->region();
  for (const QRect& r : region) {
    p.setClipRect(r);
    p.drawImage(r.topLeft(), canvas_->image(), r);
  }
  // Only a window larger than the screen it was sized for shows area beyond the canvas.
  if (!canvas_->image().rect().contains(region.boundingRect())) {
    p.setClipping(false);
    for (const QRect& r : region.subtracted(QRegion(canvas_->image().rect()))) p.fillRect(r, Qt::black);
  }
}

void TfrmScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  takeFocus(kFocusAttempts);
  QTimer::singleShot(kActivationFallbackMs, this, [this] { FormActivate(); });
}

// The keyboard comes to the show even where no window manager hands out the focus.
void TfrmScreen::takeFocus(int attemptsLeft) {
  if (boxOpen_) return;
  raise();
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  setKeyboardGrab(true);
  if (!keyboardGrabbed_ && attemptsLeft > 1) {
    QTimer::singleShot(kFocusRetryMs, this, [this, attemptsLeft] { takeFocus(attemptsLeft - 1); });
  }
}

void TfrmScreen::setKeyboardGrab(bool on) {
  QWindow* w = windowHandle();
  if (!w) return;
  if (on && !keyboardGrabbed_) {
    keyboardGrabbed_ = w->isExposed() && w->setKeyboardGrabEnabled(true);
  } else if (!on && keyboardGrabbed_) {
    w->setKeyboardGrabEnabled(false);
    keyboardGrabbed_ = false;
  }
}

void TfrmScreen::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmScreen::keyPressEvent(QKeyEvent* e) {
  e->accept();
  session_->FormKeyDown();
}

namespace {
MouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Other;
  }
}
}  // namespace

void TfrmScreen::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  session_->FormMouseDown(ButtonOf(e->button()), p.x(), p.y());
}

void TfrmScreen::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  session_->FormMouseMove(p.x(), p.y());
}

void TfrmScreen::mouseReleaseEvent(QMouseEvent*) { session_->FormMouseUp(); }

void TfrmScreen::closeEvent(QCloseEvent* e) {
  if (session_->FormCloseQuery(*gate_)) {
    e->accept();
  } else {
    e->ignore();
  }
}

}  // namespace tv
