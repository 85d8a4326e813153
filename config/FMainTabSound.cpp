#include "FMain.h"
#include "FMainParts.h"

#include "ButtonPictures.h"
#include "SjisQt.h"
#include "SoundPort.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tv {

using namespace fmain;

namespace {

const char* const kTypeHints[10] = {"", "一尺玉", "菊", "牡丹", "千輪", "蝶", "柳", "火柱", "閃光", "字"};

}  // namespace

// Tab "音": per firework type a switch, its sound file, a browse button and a listen button; and
// whether a sound waits for the one playing; whether a played list's music plays.
void TfrmMain::buildSoundTab(QWidget* page) {
  MakeLabel(page, "↓音声ファイル(*.wav)を指定して下さい", 8, 5, true);
  for (int k = 1; k <= 9; ++k) {
    const int y = 22 + (k - 1) * 24;
    sbnType[k] = SpeedButton(page, QStringLiteral("sbnType%1").arg(k), FireworkPicture(k), kTypeHints[k],
                             QRect(8, y, 26, 23));
    sbnType[k]->setCheckable(true);
    // Down (switch on): the bright picture; up: the picture greyed, so the state reads at a glance.
    QIcon icon;
    icon.addPixmap(FireworkPicture(k), QIcon::Normal, QIcon::On);
    icon.addPixmap(DimmedPicture(FireworkPicture(k)), QIcon::Normal, QIcon::Off);
    sbnType[k]->setIcon(icon);
    sbnType[k]->setChecked(true);
    edtSound[k] = Named(new QLineEdit(page), QStringLiteral("edtSound%1").arg(k));
    edtSound[k]->setToolTip(U("音声ファイル(*.wav)を指定して下さい"));
    edtSound[k]->setGeometry(38, y, 222, 23);
    btnSound[k] = Named(new QPushButton(U("参照"), page), QStringLiteral("btnSound%1").arg(k));
    btnSound[k]->setToolTip(U("ファイルを探します"));
    btnSound[k]->setGeometry(264, y, 44, 23);
    sbnSound[k] = SpeedButton(page, QStringLiteral("sbnSound%1").arg(k), SpeakerPicture(), "試聴",
                              QRect(312, y, 26, 23));
    connect(btnSound[k], &QPushButton::clicked, this, [this, k] { btnSound1Click(k); });
    connect(sbnSound[k], &QToolButton::clicked, this, [this, k] { sbnSound1Click(k); });
  }
  MakeLabel(page, "↑押された状態にすると音が鳴るようになります", 8, 240, true);
  chkSound = Named(new QCheckBox(U("再生中の音が鳴り終わるまで、次の音を鳴らさない"), page), QStringLiteral("chkSound"));
  // The page has no room below: the music switch sits at the end of the same line, its meaning
  // in its hint.
  chkSound->setGeometry(8, 256, 280, 20);
  chkMusic = Named(new QCheckBox(U("音楽"), page), QStringLiteral("chkMusic"));
  chkMusic->setToolTip(U("ファイル打ち上げで、花火リストに付いている音楽をリストと一緒に鳴らします"));
  chkMusic->setGeometry(288, 256, 54, 20);
}

std::string TfrmMain::soundPathOf(int row) const {
  return FieldBytes(loadedSound_[row], edtSound[row]->text().toStdU16String());
}

void TfrmMain::btnSound1Click(int row) {
  OpenDialog1->setNameFilters(QtFilters(kSoundFilter));
  QString chosen;
  if (runOpenDialog(chosen)) edtSound[row]->setText(chosen);
  OpenDialog1->setNameFilters(QtFilters(kListFilter));
}

void TfrmMain::sbnSound1Click(int row) {
  const std::string path = soundPathOf(row);
  if (path.empty() || !QFileInfo::exists(QStringFromSjis(path))) return;
  sound_->play(path, false);
}

}  // namespace tv
