#pragma once
// pbxScreen: the editor's black preview. It owns the canvas the editor's burst routines draw on,
// their slot table and drawing context (always erasing, points scaled to the preview) and the
// glyph raster of character bursts. The scale follows the chosen screen-size preset and the
// widget's size; pointer events are reported in preview and in preset pixels.
#include "BurstContext.h"
#include "BurstSlots.h"
#include "MtRandom.h"
#include "PreviewGeometry.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace tv {

class EditorPreview : public QWidget {
  Q_OBJECT

 public:
  explicit EditorPreview(QWidget* parent = nullptr);
  ~EditorPreview() override;

  TBurstSlots& burstSlots() { return slots_; }
  BurstContext& context() { return ctx_; }
  RasterCanvas& canvas() { return *canvas_; }
  MtRandom& random() { return random_; }

  void setSoundPort(SoundPort* sound) { ctx_.sound = sound; }
  void setSounds(const BurstSounds& sounds) { ctx_.sounds = sounds; }

  // Preset 0 takes this size (the current screen's, in pixels).
  void setCurrentScreenSize(QSize size);
  // cmbSizeChange: the chosen preset (a stored mode outside 0..5 counts as 0); the factors and
  // the font are recomputed and the preview is cleared to black.
  void setScreenMode(int mode);
  int screenMode() const { return mode_; }
  QSize presetSize() const;

  int scaleX() const { return ctx_.scaleX; }       // PreviewScaleX, percent
  int scaleY() const { return ctx_.scaleY; }       // PreviewScaleY, percent
  int glyphPointSize() const { return fontPoints_; }  // points, at most 10

  // Recomputes factors and font for the current widget size without clearing (also on resize).
  void updateScale();
  void clearToBlack();
  // Repaints the area the last frames drew on.
  void flush();

  // Pointer readout text for the main status bar, "0 x 0" until the pointer moves.
  QString pointerText() const { return pointerText_; }
  QPoint toPreset(QPoint previewPos) const;

 signals:
  void leftButtonDown(QPoint previewPos, QPoint presetPos);
  void pointerMoved(QPoint previewPos, QPoint presetPos, const QString& readout);
  void leftButtonUp(QPoint previewPos, QPoint presetPos);
  void scaleChanged(int scaleX, int scaleY, int fontPoints);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<RasterCanvas> canvas_;
  QtGlyphRaster raster_;
  MtRandom random_;
  BurstContext ctx_;
  TBurstSlots slots_;
  QSize screenSize_;
  int mode_ = 0;
  int fontPoints_ = 1;
  QString pointerText_ = QStringLiteral("0 x 0");
};

}  // namespace tv
