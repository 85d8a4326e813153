/*
 * Builds the tool bar and keeps its pressed buttons in step with the chosen type and colour. One
 * loop makes a type and a colour button per code from 1 to 10, with icons painted at run time
 * instead of loaded. A click goes to the window's click handlers with the code, and
 * showChosenButtons() carries the choice back to the buttons. It needs the button arrays that
 * buildToolBar() fills, so the bar has to be built first.
 */
#include "FGEdit.h"
#include "FGEditParts.h"

#include "EditorLayout.h"
#include "EditorTexts.h"
#include "SjisQt.h"

#include <QButtonGroup>
#include <QConicalGradient>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace tv {

using namespace gedit;

namespace {

QIcon glyphIcon(const QString& glyph, const QColor& color) {
  QPixmap pm(16, 16);
  // A new pixmap has undefined contents, so it is cleared before the glyph is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QFont f = p.font();
  f.setPixelSize(14);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(pm.rect(), Qt::AlignCenter, glyph);
  return QIcon(pm);
}

// A swatch of colour codes 1..8, a colour wheel for 9 (rainbow), a question mark for 10 (random).
QIcon colourIcon(int code) {
  if (code == 10) return glyphIcon(QStringLiteral("?"), Qt::darkGray);
  // Indexed directly by colour code: code 2 takes the third entry, green. Entry 0 is a filler that
  // the range test below keeps from being used.
  static const QColor colours[] = {Qt::white,        QColor(255, 0, 0),   QColor(0, 255, 0),
                                   QColor(0, 0, 255), QColor(255, 255, 0), QColor(255, 0, 255),
                                   QColor(0, 255, 255), QColor(255, 255, 255), QColor(0, 0, 0)};
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QRect box(2, 2, 11, 11);
  if (code == 9) {
    // Red stands at both 0.0 and 1.0 so that the wheel closes without a seam.
    QConicalGradient g(box.center(), 0);
    g.setColorAt(0.0, Qt::red);
    g.setColorAt(0.33, Qt::green);
    g.setColorAt(0.66, Qt::blue);
    g.setColorAt(1.0, Qt::red);
    p.fillRect(box, g);
  } else if (code >= 1 && code <= 8) {
    p.fillRect(box, colours[code]);
  }
  // The frame is drawn after the fill, so that a white swatch still shows its edge.
  p.setPen(Qt::darkGray);
  p.drawRect(box);
  return QIcon(pm);
}

}  // namespace

// Tool bar: the ten type buttons (nine types and random), then the ten colour buttons; one of
// each group is down, the type and colour the run launches with.
QWidget* TfrmGEdit::buildToolBar(QWidget* parent) {
  pnlTool = panel(parent, "pnlTool");
  pnlTool->setFixedHeight(editor_layout::kToolBarHeight);
  static const char* const typeGlyphs[11] = {"", "玉", "菊", "牡", "千", "蝶", "柳", "火", "閃", "字", "?"};
  auto* typeGroup = new QButtonGroup(this);
  auto* colourGroup = new QButtonGroup(this);
  for (int code = 1; code <= 10; ++code) {
    // The tenth button gets the digit 0 in its object name, as in sbnType0.
    const QString digit = QString::number(code % 10);
    sbnType[code] = smallButton(pnlTool, QStringLiteral("sbnType") + digit, editor_layout::kTypeButtonX[static_cast<size_t>(code)], editor_layout::kButtonY,
                                QString::fromUtf8(editor_text::kTypeHints[static_cast<size_t>(code)]));
    sbnType[code]->setCheckable(true);
    sbnType[code]->setIcon(glyphIcon(QString::fromUtf8(typeGlyphs[code]), QColor(40, 40, 120)));
    typeGroup->addButton(sbnType[code], code);
    // The code is captured by value because the loop variable is gone by the time of a click.
    connect(sbnType[code], &QToolButton::clicked, this, [this, code] { sbnTypeClick(code); });

    sbnColor[code] = smallButton(pnlTool, QStringLiteral("sbnColor") + digit, editor_layout::kColorButtonX[static_cast<size_t>(code)], editor_layout::kButtonY,
                                 QString::fromUtf8(editor_text::kColorHints[static_cast<size_t>(code)]));
    sbnColor[code]->setCheckable(true);
    sbnColor[code]->setIcon(colourIcon(code));
    colourGroup->addButton(sbnColor[code], code);
    connect(sbnColor[code], &QToolButton::clicked, this, [this, code] { sbnColorClick(code); });
  }
  typeGroup->setExclusive(true);
  colourGroup->setExclusive(true);
  return pnlTool;
}

// setChecked() does not emit clicked, so showing a choice does not run the click handlers again. A
// code outside 1 to 10 leaves its group as it was.
void TfrmGEdit::showChosenButtons(int type, int color) {
  if (type >= 1 && type <= 10) sbnType[type]->setChecked(true);
  if (color >= 1 && color <= 10) sbnColor[color]->setChecked(true);
}

}  // namespace tv
