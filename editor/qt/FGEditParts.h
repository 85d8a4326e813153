#pragma once
// Pieces the files of TfrmGEdit share: the default banner, a validator over a text rule, and the small builders
// of its bars (a layout without margins or spacing, a named panel, a small tool button).
#include "EditorTexts.h"

#include <QString>

#include <string_view>

class QObject;
class QToolButton;
class QValidator;
class QWidget;

namespace tv::gedit {

inline const QString kDefaultBanner = QString::fromUtf8(editor_text::kDefaultBanner);

// A layout whose items touch each other and its widget's edges.
template <class Layout>
Layout* gapless(Layout* layout) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// A plain widget named `name` (Latin-1) under parent.
QWidget* panel(QWidget* parent, const char* name);

// A validator that accepts a text the rule takes, else refuses it whole (FGEditFields.cpp).
QValidator* TextRuleValidator(bool (*rule)(std::u16string_view), QObject* parent);

// A 23 x 22 auto-raised button at (x, y) with a 16 px icon and the hint as its tool tip.
QToolButton* smallButton(QWidget* parent, const QString& name, int x, int y, const QString& hint);

}  // namespace tv::gedit
