/*
 * Builds the sound tab, one row of switch, path field, browse and listen button per firework type,
 * and handles the two buttons of each row. Rows are numbered from 1 to 9 and element 0 of the
 * arrays stays null, so loops over them must start at 1. Browsing writes into the row's field, and
 * listening plays what the field holds at that moment, saved or not.
 */
#include "FMain.h"
#include "FMainParts.h"

#include "ButtonPictures.h"
#include "SjisQt.h"
#include "SoundPort.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tv {

using namespace fmain;

// Tab "音": per firework type a switch, its sound file, a browse button and a listen button; and
// whether a sound waits for the one playing; whether a played list's music plays.
void TfrmMain::buildSoundTab(QWidget* page) {
  MakeLabel(page, dialogtext::kSoundsAbove, layout::lblSoundsAbove, true);
  for (int k = 1; k <= 9; ++k) {
    sbnType[k] = SpeedButton(page, QStringLiteral("sbnType%1").arg(k), FireworkPicture(k), dialogtext::kTypeHints[k],
                             Q(layout::TypeButton(k)));
    sbnType[k]->setCheckable(true);
    // Down (switch on): the bright picture; up: the picture greyed, so the state reads at a glance.
    QIcon icon;
    icon.addPixmap(FireworkPicture(k), QIcon::Normal, QIcon::On);
    icon.addPixmap(DimmedPicture(FireworkPicture(k)), QIcon::Normal, QIcon::Off);
    sbnType[k]->setIcon(icon);
    sbnType[k]->setChecked(true);
    edtSound[k] = Named(new QLineEdit(page), QStringLiteral("edtSound%1").arg(k));
    edtSound[k]->setToolTip(U(dialogtext::kSoundHint));
    edtSound[k]->setGeometry(Q(layout::SoundField(k)));
    btnSound[k] = Named(new QPushButton(U(dialogtext::kBrowse), page), QStringLiteral("btnSound%1").arg(k));
    btnSound[k]->setToolTip(U(dialogtext::kSoundBrowseHint));
    btnSound[k]->setGeometry(Q(layout::SoundBrowse(k)));
    sbnSound[k] = SpeedButton(page, QStringLiteral("sbnSound%1").arg(k), SpeakerPicture(), dialogtext::kListenHint,
                              Q(layout::ListenButton(k)));
    // k is captured by value, so each button keeps its own row number after the loop has moved on.
    connect(btnSound[k], &QPushButton::clicked, this, [this, k] { btnSound1Click(k); });
    connect(sbnSound[k], &QToolButton::clicked, this, [this, k] { sbnSound1Click(k); });
  }
  MakeLabel(page, dialogtext::kSoundsBelow, layout::lblSoundsBelow, true);
  chkSound = Named(new QCheckBox(U(dialogtext::kWaitForSound), page), QStringLiteral("chkSound"));
  chkSound->setGeometry(Q(layout::chkSound));
  chkMusic = Named(new QCheckBox(U(dialogtext::kMusic), page), QStringLiteral("chkMusic"));
  chkMusic->setToolTip(U(dialogtext::kMusicHint));
  chkMusic->setGeometry(Q(layout::chkMusic));
}

// The one way to a row's path, used both for saving and for listening: it pairs the bytes as
// loaded with the present text, so both work with the same Shift-JIS path.
std::string TfrmMain::soundPathOf(int row) const {
  return FieldBytes(loadedSound_[row], edtSound[row]->text().toStdU16String());
}

// Borrows the file dialog that btnOpenClick also uses, so the sound filter is set just for this
// call.
void TfrmMain::btnSound1Click(int row) {
  OpenDialog1->setNameFilters(QtFilters(kSoundFilter));
  QString chosen;
  if (runOpenDialog(chosen)) edtSound[row]->setText(chosen);
  // Runs whether or not a file was chosen; otherwise the next browse for a list file would offer
  // sound files.
  OpenDialog1->setNameFilters(QtFilters(kListFilter));
}

void TfrmMain::sbnSound1Click(int row) {
  const std::string path = soundPathOf(row);
  // A path that ListenPlays turns down ends the click silently, without a message.
  if (!ListenPlays(path)) return;
  sound_->play(path, false);
}

}  // namespace tv
