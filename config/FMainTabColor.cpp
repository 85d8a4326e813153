#include "FMain.h"
#include "FMainParts.h"

#include "ButtonPictures.h"

#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

namespace tv {

using namespace fmain;

namespace {

const char* const kColorHints[10] = {"ランダム", "赤", "緑", "青", "黄", "紫", "水色", "白", "黒", "虹色"};
const char* const kColorLabels[10] = {
    "おまかせ（何色で打ちかげるか分かりません）", "すべての花火を赤色一色に染めます",
    "すべての花火を緑色一色に染めます",           "すべての花火を青色一色に染めます",
    "すべての花火を黄色一色に染めます",           "すべての花火を紫色一色に染めます",
    "すべての花火を水色一色に染めます",           "すべての花火を白色一色に染めます",
    "すべての花火を黒色一色に染めます",           "すべての花火を虹色に輝かせます"};

}  // namespace

// Tab "色": the ten colour choices (random, eight colours, rainbow), one of them down.
void TfrmMain::buildFireTab(QWidget* page) {
  colorGroup_ = new QButtonGroup(this);
  colorGroup_->setExclusive(true);
  for (int k = 0; k < kColorCodes; ++k) {
    const int y = 6 + k * 26;
    QToolButton* b = SpeedButton(page, QStringLiteral("sbnColor%1").arg(k), ColorSwatchPicture(k), kColorHints[k],
                                 QRect(12, y, 26, 24));
    b->setCheckable(true);
    colorGroup_->addButton(b, k);
    connect(b, &QToolButton::clicked, this, [this, k] { sbnColor0Click(k); });
    MakeLabel(page, kColorLabels[k], 46, y + 5);
    sbnColor[k] = b;
  }
  sbnColor[0]->setChecked(true);
}

void TfrmMain::sbnColor0Click(int code) { colorChoice_ = code; }

}  // namespace tv
