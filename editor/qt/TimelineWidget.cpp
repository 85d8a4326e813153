/*
 * Connects a Timeline, which holds the view's scroll, zoom and cues, to Qt's painting and input. A
 * change in the list model queues refresh(), which leads to listChanged(): the list is handed to
 * timeline_ again, the scroll bar is matched to it and a repaint is requested. Mouse and key input
 * goes the other way, through timeline_ and the window's session, and then takes the same path
 * back. Code that moves or zooms the view must call syncBar() and update() afterwards, because
 * timeline_ is a plain member that tells neither the bar nor the widget.
 */
#include "TimelineWidget.h"

#include "Bursts.h"
#include "EditorPreview.h"
#include "FGEdit.h"
#include "ListGrid.h"
#include "MusicStrip.h"
#include "TimelineInput.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr int kHeight = 112;  // the drawing area and the scroll bar below it
const QColor kGround(16, 16, 24);

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// The name is decoded before it is cut, so the result is a character and not the first byte of a
// UTF-8 sequence. An unknown type gives an empty string.
QString TypeInitial(int type) {
  const BurstTypeInfo* info = FindBurstType(type);
  return info ? QString::fromUtf8(info->listNameUtf8).left(1) : QString();
}

}  // namespace

TimelineWidget::TimelineWidget(TfrmGEdit& window) : QWidget(window.pnlScreen), window_(window) {
  setObjectName(QStringLiteral("pnlTimeline"));
  setAccessibleName(QStringLiteral("タイムライン"));
  setFixedHeight(kHeight);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kGround);
  setPalette(p);

  bar_ = new QScrollBar(Qt::Horizontal, this);
  bar_->setObjectName(QStringLiteral("slbTimeline"));
  bar_->setAccessibleName(QStringLiteral("タイムラインのスクロール"));
  connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
    // syncBar() moves the bar from code, which also fires this signal. Without the guard the bar's
    // whole-number value would be written back over the view's fractional start.
    if (syncing_) return;
    timeline_.scrollTo(v);
    update();
  });
  snap_ = new QToolButton(this);
  snap_->setObjectName(QStringLiteral("sbnTimelineSnap"));
  snap_->setText(QStringLiteral("拍に合わせる"));
  snap_->setToolTip(QStringLiteral("ドラッグした花火を拍に合わせる（Shift で逆）"));
  snap_->setCheckable(true);
  snap_->setChecked(window_.session().timeline.Snap);
  snap_->setFocusPolicy(Qt::TabFocus);
  connect(snap_, &QToolButton::toggled, this, [this](bool on) { window_.session().timeline.Snap = on; });

  if (QLayout* layout = window.pnlScreen->layout()) layout->addWidget(this);

  ProgramListModel& model = window_.listModel();
  // Each of these signals only queues a refresh, so a command that touches many rows costs one
  // rebuild. Selection and current-cell changes need just a repaint, since paintInto() asks the
  // session for the selected rows each time.
  connect(&model, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
  connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
  connect(&model, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
  connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { refresh(); });
  connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { refresh(); });
  if (QItemSelectionModel* selection = window_.sgdList->selectionModel())
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { update(); });
  connect(window_.sgdList, &ListGrid::currentCellMoved, this, [this] { update(); });
  listChanged();
}

// Also the way music is cleared, with an empty overview. The old position is dropped, and the view
// goes back to the whole extent because the former scroll and zoom belonged to another length.
void TimelineWidget::setMusic(const music::MusicOverview& overview, int32_t offsetMs) {
  overview_ = overview;
  TimelineMusic m;
  m.offsetMs = offsetMs;
  m.lengthMs = overview_.lengthMs;
  m.snapTargetsMs = overview_.snapTargets();
  m.bpm = overview_.bpm;
  timeline_.setMusic(std::move(m));
  positionMs_ = -1;
  timeline_.showWhole();
  syncBar();
  update();
}

void TimelineWidget::clearMusic() { setMusic({}, 0); }

void TimelineWidget::setPosition(int64_t ms) {
  // An unchanged position costs no repaint, and it does not pull the view back if the user has
  // scrolled away meanwhile.
  if (ms == positionMs_) return;
  positionMs_ = ms;
  if (ms >= 0) {
    timeline_.follow(static_cast<double>(ms));
    syncBar();
  }
  update();
}

// Turns the run's current row and its launch ticks into one tick on the list's axis, then into
// milliseconds. When nothing runs, the last position stays as it is.
void TimelineWidget::followRun() {
  const EditorRun& run = window_.run();
  if (!run.Running()) return;
  setPosition(static_cast<int64_t>(
      timeline_.msOfTick(RunPositionTick(timeline_.timings(), run.PlayRow(), run.LaunchTicks()))));
}

void TimelineWidget::refresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  // A delay of 0 runs this once control is back in the event loop, so fifty dataChanged signals in
  // a row give one listChanged(). The flag is cleared first so that a change arising during the
  // rebuild can queue another. With this as context, the call is dropped if the widget is gone.
  QTimer::singleShot(0, this, [this] {
    refreshQueued_ = false;
    listChanged();
  });
}

void TimelineWidget::listChanged() {
  timeline_.setList(window_.list());
  syncBar();
  update();
}

// Uses the bar's size hint, as resizeEvent() does, so the value holds even before the bar has been
// given its geometry.
int TimelineWidget::drawHeight() const { return height() - bar_->sizeHint().height(); }

void TimelineWidget::resizeEvent(QResizeEvent*) {
  const int barHeight = bar_->sizeHint().height();
  bar_->setGeometry(0, height() - barHeight, width(), barHeight);
  const QSize s = snap_->sizeHint();
  // The button lies over the right end of the ruler and takes no width from the drawing.
  snap_->setGeometry(width() - s.width() - 2, 0, s.width(), Timeline::kRulerHeight + 2);
  timeline_.setSize(width(), drawHeight());
  syncBar();
}

// The bar's values are milliseconds of the view's left edge. With an extent of 0 to 60000 and a
// span of 20000, the range is 0 to 40000, the page 20000 and the single step 2000. When the span
// exceeds the extent, std::max keeps the upper end from falling below the start. The steps are at
// least 1 for very close zooms.
void TimelineWidget::syncBar() {
  syncing_ = true;
  const double span = timeline_.spanMs();
  bar_->setRange(static_cast<int>(std::floor(timeline_.extentStartMs())),
                 static_cast<int>(std::ceil(std::max(timeline_.extentStartMs(), timeline_.extentEndMs() - span))));
  bar_->setPageStep(std::max(1, static_cast<int>(span)));
  bar_->setSingleStep(std::max(1, static_cast<int>(span / 10)));
  bar_->setValue(static_cast<int>(std::lround(timeline_.startMs())));
  syncing_ = false;
}

// ---- drawing

void TimelineWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintInto(p);
}

void TimelineWidget::paintInto(QPainter& p) {
  const int w = width(), h = drawHeight();
  p.fillRect(0, 0, w, h, kGround);
  // The music under the cues.
  if (timeline_.hasMusic())
    PaintMusicOverview(p, QRect(0, Timeline::kRulerHeight, w, h - Timeline::kRulerHeight), overview_,
                       timeline_.startMs(), timeline_.msPerPx());
  // The ruler.
  p.fillRect(0, 0, w, Timeline::kRulerHeight, QColor(36, 36, 48));
  QFont small = font();
  small.setPixelSize(10);
  p.setFont(small);
  for (const TimelineRulerMark& m : timeline_.ruler()) {
    p.setPen(QColor(150, 150, 170));
    const bool major = !m.label.empty();
    p.drawLine(m.x, major ? 8 : 12, m.x, Timeline::kRulerHeight - 1);
    if (major) {
      p.setPen(QColor(210, 210, 220));
      p.drawText(m.x + 2, 10, QString::fromStdString(m.label));
    }
  }
  // The list's start: tick 1 at the music's offset.
  const int startX = static_cast<int>(std::floor(timeline_.xOfTick(1)));
  p.setPen(QColor(80, 140, 255));
  p.drawLine(startX, Timeline::kRulerHeight, startX, h - 1);

  // The cues: a stem and a line from launch to break, the marker, the type's first character.
  timeline_.layout(window_.session().selectedRows(), cues_);
  const int half = Timeline::kMarkerHalf;
  for (const TimelineCueLayout& c : cues_) {
    const QColor colour = ToQColor(CueColorOf(c.color));
    p.setPen(colour.darker(140));
    p.drawLine(c.launchX, c.y + half + 2, c.launchX, c.y);
    p.drawLine(c.launchX, c.y, c.breakX, c.y);
    // The odd width puts breakX on the marker's middle column: half pixels on each side of it.
    const QRect marker(c.breakX - half, c.y - half, 2 * half + 1, 2 * half + 1);
    if (c.color == kRainbowCode) {
      const auto& stripes = RainbowStripes();
      // Each stripe's width is the difference of two rounded edges, so the three fill the marker
      // without gaps. A marker 11 wide has edges 0, 3, 7 and 11, giving widths 3, 4 and 4.
      for (int i = 0; i < 3; ++i)
        p.fillRect(marker.left() + i * marker.width() / 3, marker.top(),
                   (i + 1) * marker.width() / 3 - i * marker.width() / 3, marker.height(), ToQColor(stripes[static_cast<size_t>(i)]));
    } else {
      p.fillRect(marker, colour);
    }
    if (c.selected) {
      p.setPen(QPen(QColor(255, 255, 255), 2));
      p.drawRect(marker.adjusted(-2, -2, 1, 1));
    } else if (c.color == 8) {
      p.setPen(QColor(120, 120, 120));  // black on the dark ground
      // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and
      // height, so it is shrunk to stay on the marker.
      p.drawRect(marker.adjusted(0, 0, -1, -1));
    }
    if (c.labelled) {
      p.setPen(QColor(220, 220, 220));
      p.drawText(c.breakX + half + 3, c.y + 4, TypeInitial(c.type));
    }
  }
  // The playback position.
  if (positionMs_ >= 0) {
    const int x = static_cast<int>(std::floor(timeline_.xOfMs(static_cast<double>(positionMs_))));
    p.setPen(QPen(QColor(255, 60, 60), 2));
    p.drawLine(x, 0, x, h - 1);
  }
  if (hasFocus()) {
    p.setPen(QPen(QColor(120, 160, 255), 1, Qt::DotLine));
    p.drawRect(0, 0, w - 1, h - 1);
  }
}

// ---- input

void TimelineWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  const QPoint at = e->position().toPoint();
  // The strip below drawHeight() belongs to the scroll bar and holds no cues.
  if (at.y() >= drawHeight()) return;
  const bool extend = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (!TimelinePress(timeline_, window_.session(), window_.run(), at.x(), at.y(), extend)) return;
  setFocus(Qt::MouseFocusReason);  // showing the row gave the focus to its field
  update();
}

void TimelineWidget::mouseMoveEvent(QMouseEvent* e) {
  // Shift inverts the toggle: with Snap on, holding it gives false; with Snap off, true. It is
  // read on every move, so it can be pressed or let go in mid-drag. Mouse tracking is off, so
  // moves arrive only while a button is held.
  const bool snap = window_.session().timeline.Snap != static_cast<bool>(e->modifiers() & Qt::ShiftModifier);
  if (TimelineDragTo(timeline_, window_.session(), e->position().x(), snap)) listChanged();  // shown live
}

void TimelineWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const bool extend = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (TimelineRelease(timeline_, window_.session(), extend)) setFocus(Qt::MouseFocusReason);
}

void TimelineWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint at = e->position().toPoint();
  // Only a double click on empty ground adds a row; a hit on an existing cue gives an index of 0
  // or more.
  if (at.y() >= drawHeight() || timeline_.hitTest(at.x(), at.y()) >= 0) return;
  // The new row takes its time from the click but its place from the centre of the preview,
  // converted to list coordinates by the run.
  const QPoint centre = window_.pbxScreen->rect().center();
  EditorRun& run = window_.run();
  window_.session().AddRowAtTick(timeline_.tickAtX(at.x()), run.ListLeftOf(centre.x()), run.ListTopOf(centre.y()));
  listChanged();
}

void TimelineWidget::wheelEvent(QWheelEvent* e) {
  const QPoint delta = e->angleDelta();
  // A sideways wheel or a touchpad counts only when there is no vertical movement.
  const int steps = delta.y() != 0 ? delta.y() : delta.x();
  if (steps == 0) return;
  if (e->modifiers() & Qt::ControlModifier) {
    // Qt reports 120 for one notch of a common wheel. One notch zooms by 1.25, and a fine step of
    // 60 by about 1.12, so small steps add up to the same zoom.
    timeline_.zoomBy(std::pow(1.25, steps / 120.0), e->position().x());
  } else {
    // One notch up moves by an eighth of the width towards earlier times: -100 pixels in a widget
    // 800 wide.
    timeline_.scrollByPx(-steps / 120.0 * width() / 8.0);
  }
  syncBar();
  update();
  e->accept();
}

// Rebuilds at once instead of waiting for the queued refresh, so the next key press works from the
// moved rows.
void TimelineWidget::moveSelection(int64_t ticks) {
  window_.session().MoveRows(window_.session().selectedRows(), ticks);
  listChanged();
}

void TimelineWidget::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      moveSelection(timeline_.nudgeTicks(e->key() == Qt::Key_Left ? -1 : 1, e->modifiers() & Qt::ShiftModifier));
      return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      timeline_.zoomIn();
      break;
    case Qt::Key_Minus:
      timeline_.zoomOut();
      break;
    case Qt::Key_Delete:
      window_.session().mnuSelectDeleteClick();
      listChanged();
      return;
    default:
      // Other keys go to the base class, which ignores them so that the parent can have them.
      return QWidget::keyPressEvent(e);
  }
  // Only the zoom keys get here. The keys that edit rows have already done this through
  // listChanged().
  syncBar();
  update();
}

}  // namespace tv
