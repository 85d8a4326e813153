/*
 * Shows an in-memory canvas as a black widget and keeps the drawing context's scale factors in
 * step with the widget size and the chosen screen preset. Drawing code paints on the canvas;
 * flush() turns the canvas's dirty region into a widget update, and the paint event then copies
 * that region. Mouse events go the other way, out as signals that carry the widget position.
 * Drawing and pointer conversion both read the factors stored by updateScale(), so a new widget
 * size or preset has to pass through it.
 */
#include "EditorPreview.h"

#include "FontList.h"
#include "SjisText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>

namespace tv {
namespace {

// The window font's face ("ＭＳ Ｐゴシック") at a point size; Qt needs at least 1 point.
QFont PreviewFont(int points) {
  QFont f(FontFamilyFor(Sjis("ＭＳ Ｐゴシック")));
  f.setPointSize(std::max(1, points));
  return f;
}

QSize PrimaryScreenSize() {
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return QSize(640, 480);
}

}  // namespace

EditorPreview::EditorPreview(QWidget* parent)
    : QWidget(parent),
      canvas_(std::make_unique<RasterCanvas>(QSize(1, 1), PreviewFont(1))),
      raster_(QApplication::font()),
      slots_(ctx_),
      screenSize_(PrimaryScreenSize()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is held, and the pointer readout would
  // stand still.
  setMouseTracking(true);
  setAutoFillBackground(false);
  random_.seedFromClock();
  // The context points at members of this widget, so it is usable only while the widget lives. The
  // pointers are set before the slots, which were built on this context, are reset.
  ctx_.canvas = canvas_.get();
  ctx_.random = &random_;
  ctx_.raster = &raster_;
  ctx_.variant = EngineVariant::Editor;
  ctx_.diagnosticMode = false;
  slots_.ResetSlots();
  updateScale();
}

EditorPreview::~EditorPreview() = default;

void EditorPreview::setCurrentScreenSize(QSize size) {
  screenSize_ = size;
  // With another preset chosen the size is only stored; it takes effect once setScreenMode(0)
  // recomputes the scale.
  if (mode_ == 0) updateScale();
}

QSize EditorPreview::presetSize() const {
  const auto sizes = ScreenSizes(screenSize_.width(), screenSize_.height());
  const ScreenSize& s = sizes[static_cast<size_t>(mode_)];
  return QSize(s.width, s.height);
}

void EditorPreview::setScreenMode(int mode) {
  mode_ = ScreenModeIndex(mode);
  updateScale();
  clearToBlack();
}

void EditorPreview::updateScale() {
  // The image always matches the widget (a hidden widget gets its resize event only when shown).
  const QSize want(std::max(1, width()), std::max(1, height()));
  if (canvas_->image().size() != want) {
    canvas_->resize(want);
    (void)canvas_->takeDirtyRegion();
    update();
  }
  const QSize preset = presetSize();
  const PreviewScale s = ComputePreviewScale(width(), height(), preset.width(), preset.height());
  ctx_.scaleX = s.scaleX;
  ctx_.scaleY = s.scaleY;
  // Both comparisons guard a font rebuild. PreviewFont() raises 0 points to 1, so the canvas font
  // is compared with the raised value; against a plain 0 it would be rebuilt on each call.
  if (s.fontPoints != fontPoints_ || canvas_->font().pointSize() != std::max(1, s.fontPoints)) {
    fontPoints_ = s.fontPoints;
    canvas_->setFont(PreviewFont(fontPoints_));
  }
  emit scaleChanged(ctx_.scaleX, ctx_.scaleY, fontPoints_);
}

void EditorPreview::clearToBlack() {
  canvas_->image().fill(Qt::black);
  (void)canvas_->takeDirtyRegion();
  update();
}

void EditorPreview::flush() {
  const QRegion dirty = canvas_->takeDirtyRegion();
  if (!dirty.isEmpty()) update(dirty);
}

QPoint EditorPreview::toPreset(QPoint p) const {
  return QPoint(ToPresetCoordinate(p.x(), ctx_.scaleX), ToPresetCoordinate(p.y(), ctx_.scaleY));
}

void EditorPreview::paintEvent(QPaintEvent* event) {
  // The canvas is opaque: the region is copied as it stands, and only what lies beyond it is filled.
  QPainter p(this);
  const QRegion& region = event->region();
  PaintCanvasRegion(p, canvas_->image(), region);
  if (!canvas_->image().rect().contains(region.boundingRect())) {
    // With an image 300 pixels wide and a region reaching x = 319, the strip from 300 to 319 is
    // filled here.
    for (const QRect& outside : region.subtracted(QRegion(canvas_->image().rect()))) p.fillRect(outside, Qt::black);
  }
}

void EditorPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateScale();
}

void EditorPreview::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  emit leftButtonDown(pos, toPreset(pos));
}

void EditorPreview::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  pointerText_ = QString::fromStdString(PointerReadout(pos.x(), pos.y(), ctx_.scaleX, ctx_.scaleY));
  emit pointerMoved(pos, toPreset(pos), pointerText_);
}

void EditorPreview::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  emit leftButtonUp(pos, toPreset(pos));
}

}  // namespace tv
