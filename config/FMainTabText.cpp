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

namespace {

// cmbTextColor's items; the item index is the colour code.
const char* const kColorItems[10] = {"ランダム", "赤", "緑", "青", "黄", "紫", "水色", "白", "黒", "虹色"};

}  // namespace

// Tab "文字": the text to launch, its wait, characters per line and lines per screen, font and colour.
void TfrmMain::buildStringTab(QWidget* page) {
  chkText = Named(new QCheckBox(U("文字を打ち上げる"), page), QStringLiteral("chkText"));
  chkText->setGeometry(8, 6, 200, 20);

  pnlText = Named(new QWidget(page), QStringLiteral("pnlText"));
  pnlText->setGeometry(0, 30, 346, 240);
  MakeLabel(pnlText, "打ち上げたい文字を記入して下さい", 8, 2, true);
  edtText = Named(new QLineEdit(pnlText), QStringLiteral("edtText"));
  edtText->setGeometry(8, 20, 330, 24);

  // Position label, "/max", slider, caption; a row is 34 pixels high.
  auto row = [this](const QString& name, const char* max, const char* caption, int lo, int hi, int design, int y,
                    QLabel*& position) {
    position = Named(new QLabel(pnlText), QStringLiteral("lbl") + name.mid(3));
    position->setGeometry(4, y + 6, 22, 16);
    position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(pnlText, max, 28, y + 6);
    QSlider* s = Slider(pnlText, name, lo, hi, design, QRect(56, y, 142, 28));
    MakeLabel(pnlText, caption, 204, y + 6);
    return s;
  };
  trbTime = row(QStringLiteral("trbTime"), "/10", "次の文字までの待ち時間", kWaitMin, kWaitMax, 5, 70, lblTime);
  MakeLabel(pnlText, "小", 58, 54);
  QLabel* large = MakeLabel(pnlText, "大", 0, 54);
  large->move(196 - large->width(), 54);
  trbText = row(QStringLiteral("trbText"), "/20", "一行あたりの文字数", kNumberMin, kNumberMax, 5, 104, lblText);
  trbLine = row(QStringLiteral("trbLine"), "/10", "一画面あたりの行数", kLineMin, kLineMax, 4, 138, lblLine);
  connect(trbTime, &QSlider::valueChanged, this, &TfrmMain::trbTimeChange);
  connect(trbText, &QSlider::valueChanged, this, &TfrmMain::trbTextChange);
  connect(trbLine, &QSlider::valueChanged, this, &TfrmMain::trbLineChange);
  trbTimeChange();
  trbTextChange();
  trbLineChange();

  QLabel* fontLabel = MakeLabel(pnlText, "フォント", 8, 188);
  cmbFont = Named(new QComboBox(pnlText), QStringLiteral("cmbFont"));
  cmbFont->setGeometry(fontLabel->x() + fontLabel->width() + 6, 184, 168, 24);
  cmbFont->setMaxVisibleItems(16);
  connect(cmbFont, &QComboBox::currentIndexChanged, this, &TfrmMain::cmbFontChange);
  QLabel* colorLabel = MakeLabel(pnlText, "色", cmbFont->geometry().right() + 10, 188);
  cmbTextColor = Named(new QComboBox(pnlText), QStringLiteral("cmbTextColor"));
  const int colorX = colorLabel->x() + colorLabel->width() + 6;
  cmbTextColor->setGeometry(colorX, 184, 338 - colorX, 24);
  for (const char* item : kColorItems) cmbTextColor->addItem(U(item));
  cmbTextColor->setCurrentIndex(0);
}

void TfrmMain::trbTimeChange() { lblTime->setText(QString::number(trbTime->value())); }
void TfrmMain::trbTextChange() { lblText->setText(QString::number(trbText->value())); }
void TfrmMain::trbLineChange() { lblLine->setText(QString::number(trbLine->value())); }

void TfrmMain::cmbFontChange() {
  const int i = cmbFont->currentIndex();
  if (i < 0 || i >= static_cast<int>(fontNames_.size())) return;
  QFont f = FontForName(fontNames_[i], kDefaultFontPixels);
  edtText->setFont(f);
}

}  // namespace tv
