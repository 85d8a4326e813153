/*
 * Builds the colour tab as an exclusive group of buttons whose group ids are the colour codes, and
 * keeps the last clicked code in colorChoice_, which Controls reports.
 */
#include "FMain.h"
#include "FMainParts.h"

#include "ButtonPictures.h"

#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

namespace tv {

using namespace fmain;

// Tab "色": the ten colour choices (random, eight colours, rainbow), one of them down.
void TfrmMain::buildFireTab(QWidget* page) {
  colorGroup_ = new QButtonGroup(this);
  colorGroup_->setExclusive(true);
  for (int k = 0; k < kColorCodes; ++k) {
    QToolButton* b = SpeedButton(page, QStringLiteral("sbnColor%1").arg(k), ColorSwatchPicture(k),
                                 dialogtext::kColorHints[k], Q(layout::ColorButton(k)));
    b->setCheckable(true);
    colorGroup_->addButton(b, k);
    connect(b, &QToolButton::clicked, this, [this, k] { sbnColor0Click(k); });
    MakeLabel(page, dialogtext::kColorLabels[k], layout::ColorLabel(k));
    sbnColor[k] = b;
  }
  // Matches the initial 0 of colorChoice_. setChecked emits no clicked signal, so sbnColor0Click
  // does not run, neither here nor when applyControls presses a button.
  sbnColor[0]->setChecked(true);
}

void TfrmMain::sbnColor0Click(int code) { colorChoice_ = code; }

}  // namespace tv
