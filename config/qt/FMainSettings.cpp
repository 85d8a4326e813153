/*
 * Carries the dialog's state between the settings file and the widgets, in both directions.
 * FormActivate reads the file into a DialogSettings, turns that into a DialogControls with the
 * help of the font list, and applyControls puts it on the widgets. Controls gathers the widgets
 * into a DialogControls again, which IniRecord converts and writes. Both directions share the
 * loaded bytes of the text fields, fontNames_ and the monitors and scale values as read, so a
 * write relies on an earlier load to give unchanged values back.
 */
#include "FMain.h"
#include "FMainParts.h"

#include "FontList.h"
#include "SjisQt.h"
#include "WindowPlacement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

namespace tv {

using namespace fmain;

// Sections Status and Sound to the controls (at the first showing) and back (IniRecord), through
// the plain rules of DialogControls.
void TfrmMain::FormActivate() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QSize outer = frameGeometry().size();
  const int32_t centredLeft = CentredEdge(area.width(), outer.width());
  const int32_t centredTop = CentredEdge(area.height(), outer.height());
  const DialogSettings s = ReadDialogSettings(settingsPath_, exeDir_, centredLeft, centredTop);
  // Must be filled before applyControls: the font box gets its entries from this list in this
  // order, and an index into one is used as an index into the other.
  fontNames_ = SortedFontNames(ScreenFontNames());
  applyControls(ControlsFromSettings(s, fontNames_));
}

// Keeps the bytes next to the shown text, since FieldBytes needs both later. A text set elsewhere
// with a plain setText, as the browse buttons do, leaves the loaded bytes alone and so counts as
// an edit.
void TfrmMain::setFieldText(QLineEdit* field, std::string& loaded, const std::string& sjis) {
  loaded = sjis;
  field->setText(QStringFromSjis(sjis));
  field->setCursorPosition(0);  // show the start of a long path
}

void TfrmMain::applyControls(const DialogControls& c) {
  const QSize outer = frameGeometry().size();
  // Only the position of the result is used; the size goes in so that the whole window can be
  // placed.
  const WindowRect shown = PlaceOnScreens({c.left, c.top, outer.width(), outer.height()}, AvailableScreenAreas(), false);
  move(shown.left, shown.top);
  setFieldText(edtPath, loadedPath_, c.path);
  setFieldText(edtText, loadedText_, c.text);
  setFieldText(edtSpecial, loadedSpecial_, c.special);
  // All three clear is a legal state here, which an exclusive group would not allow.
  launchGroup_->setExclusive(false);
  rdoRandom->setChecked(c.launch.random);
  rdoFile->setChecked(c.launch.file);
  rdoNone->setChecked(c.launch.none);
  // Switching this back on checks nothing by itself, so three clear buttons stay clear until the
  // user clicks one.
  launchGroup_->setExclusive(true);
  chkText->setChecked(c.chkText);
  (c.rdoMouse ? rdoMouse : rdoNormal)->setChecked(true);
  trbSpeed->setValue(c.trbSpeed);
  colorChoice_ = c.colorChoice;
  // A changed value emits valueChanged, which refreshes the number beside the slider; an equal one
  // needs no refresh, as buildStringTab has already filled the labels.
  trbTime->setValue(c.trbTime);
  trbText->setValue(c.trbText);
  trbLine->setValue(c.trbLine);
  cmbTextColor->setCurrentIndex(c.cmbTextColor);
  for (int k = 1; k <= 9; ++k) {
    setFieldText(edtSound[k], loadedSound_[k], c.sound[k]);
    sbnType[k]->setChecked(c.typeDown[k]);
  }
  chkSound->setChecked(c.chkSound);
  chkMusic->setChecked(c.chkMusic);
  monitorsRead_ = c.monitorsRead;
  scaleRead_ = c.scaleRead;
  cmbMonitors->setCurrentIndex(c.cmbMonitors);
  cmbScale->setCurrentIndex(c.cmbScale);

  {
    // Clearing the box and adding its first item both move the current index, which would run
    // cmbFontChange halfway through the filling; hence the explicit call further down.
    const QSignalBlocker block(cmbFont);
    cmbFont->clear();
    for (const std::string& name : fontNames_) cmbFont->addItem(QStringFromSjis(name));
    cmbFont->setCurrentIndex(c.cmbFont);
  }
  if (c.pressedColor >= 0 && c.pressedColor < kColorCodes) sbnColor[c.pressedColor]->setChecked(true);
  cmbFontChange();
  // setChecked emits no clicked signal, so the panels have to be switched by hand here.
  rdoFileClick();
}

DialogControls TfrmMain::Controls() const {
  DialogControls c;
  // pos() is the corner of the window frame, the same point that move() sets in applyControls, so
  // the position does not drift by the frame's width from one session to the next.
  c.left = pos().x();
  c.top = pos().y();
  c.path = FieldBytes(loadedPath_, edtPath->text().toStdU16String());
  c.text = FieldBytes(loadedText_, edtText->text().toStdU16String());
  c.special = FieldBytes(loadedSpecial_, edtSpecial->text().toStdU16String());
  c.launch = {rdoRandom->isChecked(), rdoFile->isChecked(), rdoNone->isChecked()};
  c.chkText = chkText->isChecked();
  c.rdoMouse = rdoMouse->isChecked();
  c.trbSpeed = trbSpeed->value();
  c.trbTime = trbTime->value();
  c.trbText = trbText->value();
  c.trbLine = trbLine->value();
  c.colorChoice = colorChoice_;
  c.pressedColor = colorGroup_->checkedId();
  c.cmbTextColor = cmbTextColor->currentIndex();
  c.cmbFont = cmbFont->currentIndex();
  // With nothing selected the index is -1 and fontName keeps its default value.
  if (c.cmbFont >= 0 && c.cmbFont < static_cast<int>(fontNames_.size())) c.fontName = fontNames_[c.cmbFont];
  for (int k = 1; k <= 9; ++k) {
    c.sound[k] = soundPathOf(k);
    c.typeDown[k] = sbnType[k]->isChecked();
  }
  c.chkSound = chkSound->isChecked();
  c.chkMusic = chkMusic->isChecked();
  c.cmbMonitors = cmbMonitors->currentIndex();
  c.cmbScale = cmbScale->currentIndex();
  c.monitorsRead = monitorsRead_;
  c.scaleRead = scaleRead_;
  return c;
}

bool TfrmMain::IniRecord() {
  const WriteOutcome out = WriteDialogSettings(settingsPath_, SettingsFromControls(Controls()));
  if (!out.failed) return true;
  QMessageBox::critical(this, kCaption, QStringFromSjis(WriteFailedMessage(out, settingsPath_)));
  return false;
}

}  // namespace tv
