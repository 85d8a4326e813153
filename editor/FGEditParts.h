#pragma once
// Pieces the files of TfrmGEdit share: the captions, the default banner, and the small builders
// of its bars (a layout without margins or spacing, a named panel, a small tool button).
#include <QString>

class QToolButton;
class QWidget;

namespace tv::gedit {

inline const QString kCaptionNew = QStringLiteral("Velyraエディタ２");
inline const QString kCaptionBase = QStringLiteral("Velyraエディタ");
inline const QString kDefaultBanner = QStringLiteral("ここに文字を入力");

// A layout whose items touch each other and its widget's edges.
template <class Layout>
Layout* gapless(Layout* layout) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// A plain widget named `name` (Latin-1) under parent.
QWidget* panel(QWidget* parent, const char* name);

// A 23 x 22 auto-raised button at (x, y) with a 16 px icon and the hint as its tool tip.
QToolButton* smallButton(QWidget* parent, const QString& name, int x, int y, const QString& hint);

}  // namespace tv::gedit
