#include "FScreen.h"

#include "AppPaths.h"
#include "CanvasBlit.h"
#include "DirectPresenter.h"
#include "FontList.h"
#include "ListFile.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "QtSoundPort.h"
#include "RasterCanvas.h"
#include "ScreenSaverServices.h"
#include "ShowTexts.h"
#include "SjisQt.h"
#include "TickInput.h"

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
constexpr int kFocusRetryMs = 50;

QString Caption() { return QString::fromUtf8(kProgramCaption); }

// A window alone covers the primary screen.
ShowWindowPlan PrimaryScreenPlan(const DisplaySettings& display) {
  const QScreen* s = QGuiApplication::primaryScreen();
  const QRect g = s && !s->geometry().isEmpty() ? s->geometry() : QRect(0, 0, 640, 480);
  return MonitorLayout::showWindow(g, s ? s->devicePixelRatio() : 1.0, display.Scale);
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
  ShowSettings settings = ReadShowWindowSettings(SettingsPath(), DataDir());
  plan_ = PrimaryScreenPlan(settings.display);
  FormCreate(std::move(settings));
}

TfrmScreen::TfrmScreen(ShowSettings settings, const std::string& firstArg, QWidget* parent)
    : QWidget(parent), firstArg_(firstArg), plan_(PrimaryScreenPlan(settings.display)) {
  FormCreate(std::move(settings));
}

TfrmScreen::TfrmScreen(ShowSettings settings, const std::string& firstArg, const ShowWindowPlan& plan,
                       ScreenDesk* desk, bool keyboard)
    : QWidget(nullptr), firstArg_(firstArg), plan_(plan), desk_(desk), keyboard_(keyboard) {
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

  setGeometry(plan_.geometry);
  const QSize size = plan_.canvas;

  if (!desk_) SetScreenSaverRunning(true);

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
  session_->setTickInterrupt([] { return TickInput::instance().stopRequested(); });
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
  if (!desk_) SetScreenSaverRunning(false);
}

void TfrmScreen::FormActivate() {
  if (desk_) {
    desk_->activateAll();
    return;
  }
  if (activated_) return;
  if (activateShow()) {
    showListError();
    listLoadFailed();
  }
  TimFire.start();
}

bool TfrmScreen::activateShow() {
  if (activated_) return false;
  activated_ = true;
  if (!session_->mousePlay()) setCursor(Qt::BlankCursor);
  session_->Activate(IsShowSwitch(firstArg_));
  return session_->LoadList(&LoadShowList);
}

void TfrmScreen::showListError() {
  // The box needs the keyboard and must stay above the show until it is answered.
  boxOpen_ = true;
  setKeyboardGrab(false);
  QMessageBox box(QMessageBox::Critical, Caption(),
                  QString::fromUtf8(kListOpenFailedText),
                  QMessageBox::Ok, this);
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.exec();
  boxOpen_ = false;
  if (isVisible()) takeFocus(kFocusAttempts);
}

void TfrmScreen::setKeyboardWindow(bool on) {
  if (on == keyboard_) return;
  keyboard_ = on;
  if (on) {
    if (isVisible()) takeFocus(kFocusAttempts);
  } else {
    setKeyboardGrab(false);
  }
}

PasswordGate& TfrmScreen::passwordGate() { return *gate_; }

void TfrmScreen::TimFireTimer() {
  if (presenter_) presenter_->beginDrawing();
  TickInput& input = TickInput::instance();
  input.beginTick(*session_);
  session_->TimFireTimer();
  input.endTick();
  repaintDirty();
}

void TfrmScreen::repaintDirty() {
  const QRegion r = canvas_->takeDirtyRegion();
  if (r.isEmpty() || presentDirectly(r)) return;
  const double dpr = devicePixelRatioF();
  if (plan_.scale == 1 && dpr == 1.0) {
    update(r);
    return;
  }
  QRegion shown;
  for (const QRect& c : r) shown += WindowRectOf(c, plan_.scale, dpr);
  update(shown);
}

// On X11 the changed tiles go to the screen from memory shared with the server: unscaled the
// canvas's own, scaled an enlarged copy of it; the toolkit then paints the window only when it is
// exposed. Anything else, or a presenter that stops working, paints through the toolkit below.
// Whatever the device pixel ratio, a canvas pixel is scale x scale device pixels.
bool TfrmScreen::presentDirectly(const QRegion& region) {
  if (!presenter_) {
    if (presenterTried_ || !isWindow()) return false;
    QWindow* window = windowHandle();
    if (!window || !window->isExposed()) return false;  // tried again at a later tick
    presenterTried_ = true;
    presenter_ = OpenDirectPresenter(*this, scaledPresenting_);
    if (!presenter_) return false;
    window->installEventFilter(this);
  }
  if (presenter_->present(*canvas_, region, plan_.scale)) return true;
  presenter_.reset();
  update();  // what the toolkit last painted is out of date everywhere
  return false;
}

bool TfrmScreen::serverEnlarges() const { return presenter_ && presenter_->serverEnlarges(); }

// An exposed part of the window is shown by the toolkit from its backing store, which the direct
// presenter leaves behind: the whole window is painted afresh from the canvas first.
bool TfrmScreen::eventFilter(QObject* watched, QEvent* e) {
  if (presenter_ && watched == windowHandle() && e->type() == QEvent::Expose) update();
  return QWidget::eventFilter(watched, e);
}

// Copies the canvas into the window, rectangle by rectangle of the repainted region: the canvas is
// opaque, so nothing is filled first. Unscaled, the rows go straight into the backing store (a
// clip per rectangle would make Qt intersect the whole region once per rectangle); scaled, each
// rectangle gets its own clip for the blit.
void TfrmScreen::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  const QRegion& region = e->region();
  const double dpr = devicePixelRatioF();
  if (plan_.scale == 1 && dpr == 1.0) {
    PaintCanvasRegion(p, canvas_->image(), region);
  } else {
    for (const QRect& r : region) {
      p.setClipRect(r);
      BlitCanvas(p, canvas_->image(), CanvasRectOf(r, plan_.scale, dpr), plan_.scale, dpr);
    }
  }
  // Beyond the canvas: a window larger than the screen it was sized for, or the remainder of a
  // side that the display scale does not divide.
  const QRect canvasShown = WindowRectOf(canvas_->image().rect(), plan_.scale, dpr);
  if (!canvasShown.contains(region.boundingRect())) {
    p.setClipping(false);
    for (const QRect& r : region.subtracted(QRegion(canvasShown))) p.fillRect(r, Qt::black);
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
  if (!keyboard_) return;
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

void TfrmScreen::mousePressEvent(QMouseEvent* e) {
  const QPoint p = CanvasPointOf(e->position(), plan_.scale, devicePixelRatioF());
  session_->FormMouseDown(MouseButtonOf(e->button()), p.x(), p.y());
}

void TfrmScreen::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = CanvasPointOf(e->position(), plan_.scale, devicePixelRatioF());
  session_->FormMouseMove(p.x(), p.y());
}

void TfrmScreen::mouseReleaseEvent(QMouseEvent*) { session_->FormMouseUp(); }

void TfrmScreen::closeEvent(QCloseEvent* e) {
  if (desk_ ? desk_->queryClose(*this) : session_->FormCloseQuery(*gate_)) {
    e->accept();
  } else {
    e->ignore();
  }
}

}  // namespace tv
