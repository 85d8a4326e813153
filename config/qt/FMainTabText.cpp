/*
 * Builds the text tab and keeps its live displays current: the number beside each slider and the
 * font in which the text field shows its content. The three slider rows come from one local
 * builder, and each slider's valueChanged signal leads to a handler that rewrites its label. The
 * font box starts empty; applyControls fills it from fontNames_, the list that cmbFontChange looks
 * names up in. The labels must exist before the handlers first run.
 */
#include "FMain.h"
#include "FMainParts.h"

#include "FontList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace tv {

using namespace fmain;

// Tab "文字": the text to launch, its wait, characters per line and lines per screen, font and colour.
void TfrmMain::buildStringTab(QWidget* page) {
  chkText = Named(new QCheckBox(U(dialogtext::kLaunchText), page), QStringLiteral("chkText"));
  chkText->setGeometry(Q(layout::chkText));

  pnlText = Named(new QWidget(page), QStringLiteral("pnlText"));
  pnlText->setGeometry(Q(layout::pnlText));
  MakeLabel(pnlText, dialogtext::kWriteText, layout::lblWriteText, true);
  edtText = Named(new QLineEdit(pnlText), QStringLiteral("edtText"));
  edtText->setGeometry(Q(layout::edtText));

  // Position label, "/max", slider, caption; a row is 34 pixels high.
  auto row = [this](const QString& name, const char* max, const char* caption, int lo, int hi, int design, int y,
                    QLabel*& position) {
    // mid(3) drops the "trb" of the slider's name, so "trbTime" gives "Time" and the label is
    // named "lblTime". position is a reference to the member, which is how lblTime, lblText and
    // lblLine get set.
    position = Named(new QLabel(pnlText), QStringLiteral("lbl") + name.mid(3));
    position->setGeometry(Q(layout::RowPosition(y)));
    position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(pnlText, max, layout::RowMaximum(y));
    QSlider* s = Slider(pnlText, name, lo, hi, design, Q(layout::RowSlider(y)));
    MakeLabel(pnlText, caption, layout::RowCaption(y));
    return s;
  };
  trbTime = row(QStringLiteral("trbTime"), "/10", dialogtext::kWaitCaption, kWaitMin, kWaitMax, 5, layout::kWaitRowTop,
                lblTime);
  MakeLabel(pnlText, dialogtext::kSmall, layout::lblSmall);
  QLabel* large = MakeLabel(pnlText, dialogtext::kLarge, 0, layout::kSmallLargeY);
  // Placed by its right edge, which is possible only after the label has taken the width of its
  // text.
  large->move(layout::kLargeRight - large->width(), layout::kSmallLargeY);
  trbText = row(QStringLiteral("trbText"), "/20", dialogtext::kPerLineCaption, kNumberMin, kNumberMax, 5,
                layout::kPerLineRowTop, lblText);
  trbLine = row(QStringLiteral("trbLine"), "/10", dialogtext::kLinesCaption, kLineMin, kLineMax, 4,
                layout::kLinesRowTop, lblLine);
  connect(trbTime, &QSlider::valueChanged, this, &TfrmMain::trbTimeChange);
  connect(trbText, &QSlider::valueChanged, this, &TfrmMain::trbTextChange);
  connect(trbLine, &QSlider::valueChanged, this, &TfrmMain::trbLineChange);
  // The sliders got their design values before the signals were connected, so the labels are
  // filled once by hand; without this they would stay empty until a value changes.
  trbTimeChange();
  trbTextChange();
  trbLineChange();

  QLabel* fontLabel = MakeLabel(pnlText, dialogtext::kFontLabel, layout::lblFont);
  cmbFont = Named(new QComboBox(pnlText), QStringLiteral("cmbFont"));
  cmbFont->setGeometry(fontLabel->x() + fontLabel->width() + layout::kLabelGap, layout::kTextListsTop,
                       layout::kFontListWidth, layout::kTextListsHeight);
  cmbFont->setMaxVisibleItems(16);
  connect(cmbFont, &QComboBox::currentIndexChanged, this, &TfrmMain::cmbFontChange);
  QLabel* colorLabel = MakeLabel(pnlText, dialogtext::kColorLabel,
                                 cmbFont->x() + cmbFont->width() + layout::kColorLabelGap, layout::kTextLabelsY);
  cmbTextColor = Named(new QComboBox(pnlText), QStringLiteral("cmbTextColor"));
  const int colorX = colorLabel->x() + colorLabel->width() + layout::kLabelGap;
  // The list takes what is left of the row: it starts behind its label and its width is chosen so
  // that it ends at kListsRight, however wide the two labels before it turn out.
  cmbTextColor->setGeometry(colorX, layout::kTextListsTop, layout::kListsRight - colorX, layout::kTextListsHeight);
  // These are the texts that the colour buttons have as hints, in the same order, so an index here
  // names the same colour as a button's code there.
  for (const char* item : dialogtext::kColorHints) cmbTextColor->addItem(U(item));
  cmbTextColor->setCurrentIndex(0);
}

void TfrmMain::trbTimeChange() { lblTime->setText(QString::number(trbTime->value())); }
void TfrmMain::trbTextChange() { lblText->setText(QString::number(trbText->value())); }
void TfrmMain::trbLineChange() { lblLine->setText(QString::number(trbLine->value())); }

// Shows the text field in the chosen font as a preview. The index is -1 while the box is empty or
// has no selection, and the field then keeps the font it has. applyControls calls this directly
// after filling the box, as its signals are blocked during that.
void TfrmMain::cmbFontChange() {
  const int i = cmbFont->currentIndex();
  if (i < 0 || i >= static_cast<int>(fontNames_.size())) return;
  QFont f = FontForName(fontNames_[i], kDefaultFontPixels);
  edtText->setFont(f);
}

}  // namespace tv
