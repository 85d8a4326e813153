/*
 * Joins the editor's run logic to real widgets in both directions. connect() sends clicks, timer
 * ticks, scroll bar moves, pointer events and run menu items to the EditorRun object, while most
 * other methods are the calls by which rows, labels, buttons, time bar, timer and preview are
 * changed. Signal blockers and settingBar_ keep such changes from coming back as user input. A
 * null widget or an unset callback is skipped or replaced by a default value.
 */
#include "WidgetRunView.h"

#include "EditorPreview.h"
#include "RunMenus.h"
#include "SjisQt.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

namespace tv {
namespace {

void SetDown(QAbstractButton* b, bool down) {
  if (!b) return;
  const QSignalBlocker block(b);
  // This has to come before setChecked(), which a button that is not checkable ignores.
  b->setCheckable(true);
  b->setChecked(down);
}

// Add and Sub give the same kind, so the direction is not passed on. Jumps to the minimum or
// maximum, as by Home and End, come out as Other.
EditorRun::ScrollKind KindOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub: return EditorRun::ScrollKind::LineStep;
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub: return EditorRun::ScrollKind::PageStep;
    case QAbstractSlider::SliderMove: return EditorRun::ScrollKind::Thumb;
    default: return EditorRun::ScrollKind::Other;
  }
}

}  // namespace

WidgetRunView::WidgetRunView(const RunWidgets& widgets, RunCallbacks callbacks, QObject* parent)
    : QObject(parent), w_(widgets), cb_(std::move(callbacks)) {
  if (w_.timFire) w_.timFire->setInterval(EditorRun::kTimerIntervalMs);
  for (QAbstractButton* b : {w_.sbnRec, w_.sbnPlay, w_.sbnStay, w_.sbnStop}) {
    if (b) b->setCheckable(true);
  }
  // Stop is shown pressed until setButtons() reports another state.
  SetDown(w_.sbnStop, true);
  if (w_.slbTime) {
    w_.slbTime->setSingleStep(1);
    w_.slbTime->setPageStep(1);
  }
}

void WidgetRunView::connect(EditorRun& run, const EditorMenuActions* menus) {
  // Only the pointer is kept, so the run object must outlive the signals connected below. Call
  // this once: a second call would connect the signals again, and one click would run its handler
  // twice.
  run_ = &run;
  auto click = [this](QAbstractButton* b, void (EditorRun::*handler)()) {
    if (b) QObject::connect(b, &QAbstractButton::clicked, this, [this, handler] { (run_->*handler)(); });
  };
  click(w_.sbnBegin, &EditorRun::sbnBeginClick);
  click(w_.sbnRec, &EditorRun::sbnRecClick);
  click(w_.sbnPlay, &EditorRun::sbnPlayClick);
  click(w_.sbnEnd, &EditorRun::sbnEndClick);
  click(w_.sbnStay, &EditorRun::sbnStayClick);
  click(w_.sbnStop, &EditorRun::sbnStopClick);

  if (w_.timFire) {
    QObject::connect(w_.timFire, &QTimer::timeout, this, [this] {
      // The first tick runs whatever TimerOn() says, the later ones only while it is true: with 3
      // ticks and a run that ends in the first, the other two are dropped. A count of 0 runs none.
      const int ticks = ticksPerEvent_ ? ticksPerEvent_() : 1;
      // A tick may end the run (the playback's end): the rest is not run then.
      for (int k = 0; k < ticks && (k == 0 || run_->TimerOn()); ++k) run_->TimFireTimer();
    });
  }

  if (QScrollBar* bar = w_.slbTime) {
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
      // One step of the bar therefore arrives as two calls, slbTimeScroll() with the old value and
      // then slbTimeChange() with the new one.
      run_->slbTimeScroll(KindOf(action), bar->value());  // value() has not moved yet
    });
    QObject::connect(bar, &QAbstractSlider::valueChanged, this, [this](int value) {
      // showTimeBar() sets the flag while it moves the bar; without this test the run's own update
      // would return to it as a change by the user.
      if (!settingBar_) run_->slbTimeChange(value);
    });
    bar->installEventFilter(this);  // the end of a scroll: button or key released
  }

  if (EditorPreview* p = w_.preview) {
    QObject::connect(p, &EditorPreview::leftButtonDown, this,
                     [this](QPoint pos, QPoint) { run_->pbxScreenMouseDown(pos.x(), pos.y()); });
    QObject::connect(p, &EditorPreview::pointerMoved, this, [this](QPoint pos, QPoint, const QString& readout) {
      if (w_.pointer) w_.pointer->setText(readout);
      run_->pbxScreenMouseMove(pos.x(), pos.y());
    });
    QObject::connect(p, &EditorPreview::leftButtonUp, this, [this](QPoint, QPoint) { run_->pbxScreenMouseUp(); });
  }

  if (menus) {
    auto item = [this](QAction* a, void (EditorRun::*handler)()) {
      if (a) QObject::connect(a, &QAction::triggered, this, [this, handler] { (run_->*handler)(); });
    };
    item(menus->mnuBegin, &EditorRun::sbnBeginClick);
    item(menus->mnuRec, &EditorRun::sbnRecClick);
    item(menus->mnuPlay, &EditorRun::sbnPlayClick);
    item(menus->mnuEnd, &EditorRun::sbnEndClick);
    item(menus->mnuStay, &EditorRun::sbnStayClick);
    item(menus->mnuStop, &EditorRun::sbnStopClick);
    // A pause item given with the widgets takes precedence over the one in the menu struct.
    if (!w_.mnuStay) w_.mnuStay = menus->mnuStay;
    // mnuProClick: each item is enabled exactly when its button is.
    const std::array<std::pair<QAction*, QAbstractButton*>, 6> pairs = {{{menus->mnuBegin, w_.sbnBegin},
                                                                        {menus->mnuRec, w_.sbnRec},
                                                                        {menus->mnuPlay, w_.sbnPlay},
                                                                        {menus->mnuEnd, w_.sbnEnd},
                                                                        {menus->mnuStay, w_.sbnStay},
                                                                        {menus->mnuStop, w_.sbnStop}}};
    if (menus->mnuPro) {
      // The pairs are copied into the lambda, so the caller's menu struct is not needed after
      // connect(). The states are brought up to date each time the menu opens, and a pair lacking
      // its item or button is left alone.
      QObject::connect(menus->mnuPro, &QMenu::aboutToShow, this, [pairs] {
        for (const auto& [action, button] : pairs) {
          if (action && button) action->setEnabled(button->isEnabled());
        }
      });
    }
  }
}

bool WidgetRunView::eventFilter(QObject* watched, QEvent* event) {
  if (run_ && watched == w_.slbTime) {
    bool endOfScroll = event->type() == QEvent::MouseButtonRelease;
    if (event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
          // A held key sends releases marked as auto-repeat between its presses. Only the real
          // release ends the scroll, so holding Right through ten repeats reports a single
          // EndScroll.
          endOfScroll = !key->isAutoRepeat();
          break;
        default: break;
      }
    }
    // The filter runs before the bar handles the event, so value() is the position reached up to
    // then.
    if (endOfScroll) run_->slbTimeScroll(EditorRun::ScrollKind::EndScroll, w_.slbTime->value());
  }
  return QObject::eventFilter(watched, event);
}

// A selectRows callback replaces the grid handling entirely. Otherwise the rows are selected over
// all columns and the cell at row `to` becomes current, so from 7 to 3 selects rows 3 to 7 with
// row 3 current.
void WidgetRunView::selectRows(int from, int to) {
  if (cb_.selectRows) {
    cb_.selectRows(from, to);
    return;
  }
  QTableView* grid = w_.grid;
  if (!grid || !grid->model() || !grid->selectionModel()) return;
  QAbstractItemModel* model = grid->model();
  const int lastColumn = model->columnCount() - 1;
  if (from < 0 || to < 0 || to >= model->rowCount() || lastColumn < 0) return;
  const QModelIndex current = model->index(to, lastColumn);
  // NoUpdate moves only the current cell; the selection is replaced as a whole by the select()
  // call that follows.
  grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  grid->selectionModel()->select(QItemSelection(model->index(std::min(from, to), 0),
                                                model->index(std::max(from, to), lastColumn)),
                                 QItemSelectionModel::ClearAndSelect);
  grid->scrollTo(current);
}

void WidgetRunView::setCurrentRow(int row) {
  if (cb_.setCurrentRow) {
    cb_.setCurrentRow(row);
  } else if (w_.grid && w_.grid->model() && w_.grid->selectionModel()) {
    // The column is kept while the row changes. Without a current cell column() is -1, which
    // becomes column 0.
    const int column = std::max(0, w_.grid->currentIndex().column());
    w_.grid->selectionModel()->setCurrentIndex(w_.grid->model()->index(row, column), QItemSelectionModel::NoUpdate);
  }
}

// This and the calls down to listEditEnds() only pass on to the window's callbacks; where one is
// unset, the call has no effect.
void WidgetRunView::showCurrentRow() {
  if (cb_.showCurrentRow) cb_.showCurrentRow();
}
void WidgetRunView::updateRowStatus() {
  if (cb_.updateRowStatus) cb_.updateRowStatus();
}
void WidgetRunView::insertRow() {
  if (cb_.insertRow) cb_.insertRow();
}
void WidgetRunView::addRow() {
  if (cb_.addRow) cb_.addRow();
}
void WidgetRunView::rowChanged(int row) {
  if (cb_.rowChanged) cb_.rowChanged(row);
}
void WidgetRunView::setModified() {
  if (cb_.setModified) cb_.setModified();
}
void WidgetRunView::listEditBegins() {
  if (cb_.listEditBegins) cb_.listEditBegins();
}
void WidgetRunView::rowWriting(int row) {
  if (cb_.rowWriting) cb_.rowWriting(row);
}
void WidgetRunView::listEditEnds() {
  if (cb_.listEditEnds) cb_.listEditEnds();
}

std::string WidgetRunView::bannerText() const {
  // The callback wins over the line edit. With neither, the banner is an empty string.
  if (cb_.bannerText) return cb_.bannerText();
  return w_.edtText ? SjisFromQString(w_.edtText->text()) : std::string();
}
bool WidgetRunView::dragFireAllowed() const { return w_.chkFire && w_.chkFire->isChecked(); }
// Without a callback the choice is 1, for the type here and for the colour below.
int WidgetRunView::chosenType() const { return cb_.chosenType ? cb_.chosenType() : 1; }
int WidgetRunView::chosenColor() const { return cb_.chosenColor ? cb_.chosenColor() : 1; }

void WidgetRunView::setStatusWord(const std::string& sjis) {
  if (w_.statusWord) w_.statusWord->setText(QStringFromSjis(sjis));
}
void WidgetRunView::setMessage(const std::string& sjis) {
  if (w_.message) w_.message->setText(QStringFromSjis(sjis));
}

void WidgetRunView::showTimeBar(int maximum, int position, const std::string& now, const std::string& max) {
  if (QScrollBar* bar = w_.slbTime) {
    // The flag covers setRange() as well as setValue(), since a smaller range also changes the
    // value: at 50, a new maximum of 30 makes the bar report 30.
    settingBar_ = true;
    bar->setRange(0, maximum);
    bar->setValue(position);
    settingBar_ = false;
  }
  if (w_.lblNow) w_.lblNow->setText(QString::fromStdString(now));
  if (w_.lblMax) w_.lblMax->setText(QString::fromStdString(max));
}

void WidgetRunView::setButtons(const RunButtons& down) {
  SetDown(w_.sbnRec, down.rec);
  SetDown(w_.sbnPlay, down.play);
  SetDown(w_.sbnStay, down.stay);
  SetDown(w_.sbnStop, down.stop);
}

void WidgetRunView::setPauseChecked(bool checked) {
  // connect() may supply this item from the menus, so a call made before it can find none.
  if (!w_.mnuStay) return;
  const QSignalBlocker block(w_.mnuStay);
  w_.mnuStay->setCheckable(true);
  w_.mnuStay->setChecked(checked);
}

void WidgetRunView::setTimerOn(bool on) {
  // The listener is told first, and also when there is no timer object to switch.
  if (timerChanged_) timerChanged_(on);
  if (!w_.timFire) return;
  if (on) {
    // Starting a timer that is already running begins its interval anew.
    w_.timFire->start(EditorRun::kTimerIntervalMs);
  } else {
    w_.timFire->stop();
  }
}

void WidgetRunView::clearPreview() {
  if (w_.preview) w_.preview->clearToBlack();
}
void WidgetRunView::framePainted() {
  // flush() repaints just the region drawn on since it was last taken, so a frame does not cost a
  // repaint of the whole preview.
  if (w_.preview) w_.preview->flush();
}

}  // namespace tv
