#include "ShowDesk.h"

#include "AppPaths.h"
#include "DeskRules.h"
#include "ScreenSaverServices.h"
#include "ShowTexts.h"
#include "SjisQt.h"
#include "TickInput.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>

#include <algorithm>

namespace tv {
namespace {

constexpr int kFrameMs = 50;  // one tick, for every show of the desk

QString Caption() { return QString::fromUtf8(kProgramCaption); }

std::string FirstArgument() {
  const QStringList args = QCoreApplication::arguments();
  return args.size() > 1 ? SjisFromQString(args.at(1)) : std::string();
}

QScreen* ScreenAt(int index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

}  // namespace

// A monitor without a show (section Display's primary-only mode): black, pointer as the show
// has it, and its input counts as input on the show.
class ShowDesk::BlackScreen : public QWidget {
 public:
  BlackScreen(ShowDesk& desk, bool mousePlay) : desk_(desk) {
    setWindowTitle(Caption());
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (!mousePlay) setCursor(Qt::BlankCursor);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
  }
  void keyPressEvent(QKeyEvent* e) override {
    e->accept();
    if (ShowSession* s = desk_.keyboardSession()) input_.key(*s);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (ShowSession* s = desk_.keyboardSession()) input_.mouseDown(*s, MouseButtonOf(e->button()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    if (ShowSession* s = desk_.keyboardSession()) input_.mouseMove(*s, p.x(), p.y());
  }
  void closeEvent(QCloseEvent* e) override {
    if (desk_.closing_) {
      e->accept();
    } else {
      e->ignore();
    }
  }

 private:
  ShowDesk& desk_;
  BlackWindowInput input_;
};

ShowDesk::ShowDesk() : ShowDesk(ReadShowWindowSettings(SettingsPath(), DataDir()), FirstArgument()) {}

ShowDesk::ShowDesk(ShowSettings settings, std::string firstArg)
    : settings_(std::move(settings)), firstArg_(std::move(firstArg)) {
  TimFire.setInterval(kFrameMs);
  TimFire.setTimerType(Qt::PreciseTimer);
  connect(&TimFire, &QTimer::timeout, this, &ShowDesk::TimFireTimer);
  relayoutTimer_.setSingleShot(true);
  relayoutTimer_.setInterval(0);
  connect(&relayoutTimer_, &QTimer::timeout, this, &ShowDesk::relayout);
}

ShowDesk::~ShowDesk() {
  TimFire.stop();
  for (Entry& e : entries_) delete e.window.data();
  entries_.clear();
  if (started_) SetScreenSaverRunning(false);
}

void ShowDesk::start() {
  if (started_) return;
  started_ = true;
  SetScreenSaverRunning(true);
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
    watch(s);
    scheduleRelayout();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, &ShowDesk::scheduleRelayout);
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, &ShowDesk::scheduleRelayout);
  for (QScreen* s : QGuiApplication::screens()) watch(s);
  sight_ = OpenSightWatchForToolkitWindows();
  connect(sight_.get(), &SightWatch::seenChanged, this, &ShowDesk::sightChanged);
  relayout();
}

void ShowDesk::watchShowWindows() {
  if (!sight_) return;
  std::vector<uint64_t> ids;
  for (TfrmScreen* w : shows()) ids.push_back(static_cast<uint64_t>(w->winId()));
  sight_->setWindows(ids);
}

void ShowDesk::sightChanged() {
  if (!activated_ || closing_) return;
  if (!sight_->seen()) {
    TimFire.stop();
  } else if (!TimFire.isActive()) {
    TimFire.start();  // a late tick is not made up: the frame loop starts again
  }
}

void ShowDesk::watch(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, &ShowDesk::scheduleRelayout);
}

void ShowDesk::scheduleRelayout() {
  if (started_ && !closing_) relayoutTimer_.start();
}

ShowDesk::Entry ShowDesk::create(const ShowWindowPlan& plan, bool keyboard) {
  Entry e;
  e.plan = plan;
  if (plan.black()) {
    auto* w = new BlackScreen(*this, settings_.MouseFlag);
    w->setGeometry(plan.geometry);
    e.window = w;
  } else {
    e.show = new TfrmScreen(settings_, firstArg_, plan, this, keyboard);
    e.window = e.show;
  }
  if (QScreen* s = ScreenAt(plan.screen)) e.window->setScreen(s);
  e.window->setGeometry(plan.geometry);
  return e;
}

void ShowDesk::relayout() {
  if (closing_) return;
  const MonitorLayout layout(CurrentScreens(), settings_.display);
  if (layout.windows().empty()) return;  // no screen for now: keep what there is

  std::vector<Entry> old = std::move(entries_);
  entries_.clear();
  std::vector<size_t> created;
  for (const ShowWindowPlan& plan : layout.windows()) {
    auto same = std::find_if(old.begin(), old.end(), [&](const Entry& e) { return e.window && e.plan == plan; });
    if (same != old.end()) {
      entries_.push_back(*same);
      old.erase(same);
    } else {
      entries_.push_back(create(plan, false));
      created.push_back(entries_.size() - 1);
    }
  }
  for (Entry& e : old) {
    if (!e.window) continue;
    e.window->hide();
    e.window->deleteLater();
  }

  TfrmScreen* keyboard = keyboardShow();
  for (TfrmScreen* w : shows()) w->setKeyboardWindow(w == keyboard);
  for (size_t i : created) {
    Entry& e = entries_[i];
    if (e.plan.fullScreen) {
      e.window->showFullScreen();
    } else {
      e.window->show();
    }
    // A window that comes while the show runs starts at once, without the list's error box.
    if (activated_ && e.show && e.show->activateShow()) e.show->listLoadFailed();
    if (activated_ && e.show) music_.follow(e.show->session());
  }
  if (keyboard && created.empty()) keyboard->takeFocusNow();
  watchShowWindows();
}

TfrmScreen* ShowDesk::keyboardShow() const {
  for (const Entry& e : entries_)
    if (e.show && e.window) return e.show;
  return nullptr;
}

std::vector<TfrmScreen*> ShowDesk::shows() const {
  std::vector<TfrmScreen*> out;
  for (const Entry& e : entries_)
    if (e.show && e.window) out.push_back(e.show);
  return out;
}

std::vector<ShowWindowPlan> ShowDesk::plans() const {
  std::vector<ShowWindowPlan> out;
  for (const Entry& e : entries_) out.push_back(e.plan);
  return out;
}

QWidget* ShowDesk::windowAt(size_t index) const {
  return index < entries_.size() ? entries_[index].window.data() : nullptr;
}

void ShowDesk::raiseAll() {
  for (const Entry& e : entries_)
    if (e.window) e.window->raise();
  if (TfrmScreen* k = keyboardShow()) k->takeFocusNow();
}

void ShowDesk::activateAll() {
  if (activated_ || closing_) return;
  activated_ = true;
  std::vector<QPointer<TfrmScreen>> failed;
  for (TfrmScreen* w : shows())
    if (w->activateShow()) failed.emplace_back(w);
  if (!failed.empty()) {
    // One box for every show that plays the same list.
    listFailed_ = true;
    if (TfrmScreen* k = keyboardShow()) k->showListError();
    for (const QPointer<TfrmScreen>& w : failed)
      if (w) w->listLoadFailed();
  }
  if (!listFailed_ && !closing_) {
    // Decoded off the GUI thread; the shows keep to their frame timer until it plays.
    music_.start(settings_, this, [this] {
      for (TfrmScreen* w : shows()) music_.follow(w->session());
    });
  }
  if (!closing_ && (!sight_ || sight_->seen())) TimFire.start();
}

void ShowDesk::TimFireTimer() {
  std::vector<QPointer<TfrmScreen>> all;
  for (TfrmScreen* w : shows()) all.emplace_back(w);
  for (const QPointer<TfrmScreen>& w : all) {
    if (closing_) return;
    if (w) w->TimFireTimer();
  }
}

bool ShowDesk::queryClose(TfrmScreen& asking) {
  if (closing_) return true;
  TfrmScreen* keyboard = keyboardShow();
  if (PasswordGate* gate = gate_ ? gate_ : keyboard ? &keyboard->passwordGate() : nullptr) {
    std::vector<ShowSession*> sessions;
    for (TfrmScreen* w : shows()) sessions.push_back(&w->session());
    if (!QueryDeskClose(asking.session(), *gate, sessions)) return false;
  }
  closeAll(&asking);
  return true;
}

void ShowDesk::closeAll(QWidget* except) {
  closing_ = true;
  TimFire.stop();
  music_.stop();
  relayoutTimer_.stop();
  for (const Entry& e : entries_)
    if (e.window && e.window != except) e.window->close();
  emit finished();
}

ShowSession* ShowDesk::keyboardSession() const {
  TfrmScreen* k = keyboardShow();
  return k ? &k->session() : nullptr;
}

}  // namespace tv
