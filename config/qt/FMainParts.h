#pragma once
// Pieces the files of TfrmMain share: the caption, the file dialog's filters, and the small
// builders of its controls (texts are UTF-8 here, geometry in pixels at design).
#include "DialogLayout.h"
#include "DialogTexts.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QPixmap;
class QSlider;
class QToolButton;
class QWidget;

namespace tv::fmain {

inline const QString kCaption = QString::fromUtf8(dialogtext::kCaption);
using dialogtext::kListFilter;
using dialogtext::kSoundFilter;

QString U(const char* utf8);
inline QRect Q(layout::Rect r) { return {r.x, r.y, r.w, r.h}; }
QStringList QtFilters(const char* pipeFilter);

// A label at (x, y) sized to its text; maroon for the design's hint lines.
QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, bool maroon = false);
inline QLabel* MakeLabel(QWidget* parent, const char* text, layout::Point at, bool maroon = false) {
  return MakeLabel(parent, text, at.x, at.y, maroon);
}

template <class W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// A speed button: picture, hint, sunken and tinted while down.
QToolButton* SpeedButton(QWidget* parent, const QString& name, const QPixmap& picture, const char* hint, QRect at);

// A horizontal slider lo..hi at its design value, ticked at every step.
QSlider* Slider(QWidget* parent, const QString& name, int lo, int hi, int design, QRect at);

}  // namespace tv::fmain
