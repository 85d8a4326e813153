#pragma once
// TfrmMain: the configuration dialog. Four tabs edit the settings of sections Status, Sound and Display of
// the settings file; the dialog reads them when it is first shown and writes them (IniRecord) when
// it closes and before it opens the list editor. The rules that map settings to control values
// live in DialogControls; this class owns the widgets and the handlers.
//
// One class, its definitions cut by tab:
//   FMain.cpp            creation, the tabs and buttons, first showing, keys, closing
//   FMainTabGeneral.cpp  "全般": saver kind, launch mode and its panels, the special character,
//                        the monitors and the display scale (section Display)
//   FMainTabColor.cpp    "色": the colour choice
//   FMainTabSound.cpp    "音": the sound per firework type, browse and listen
//   FMainTabText.cpp     "文字": the launched text, its sliders, font and colour
//   FMainSettings.cpp    the controls from the settings and back (IniRecord)
#include "ConfigEntry.h"
#include "DialogControls.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;

namespace tv {

class SoundPort;

class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  // settingsPath: the settings file (Shift-JIS path); exeDir: the program's data folder (DataDir()) with a
  // trailing separator (Shift-JIS), the home of the default sounds and the list file dialog's start.
  explicit TfrmMain(std::string settingsPath = {}, std::string exeDir = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Outer height at which the client area ends 2 pixels below btnScreen (only false is used).
  int LongHeight(bool long_) const;
  // Writes both sections from the controls. false when a key could not be written (the error box
  // naming the file has then been shown).
  bool IniRecord();

  // The controls' present values.
  DialogControls Controls() const;
  int32_t ColorChoice() const { return colorChoice_; }

  // Seams for tests: the sound port (not owned; null restores the dialog's own), the editor opener
  // (by default a modal list editor over this dialog on the same settings file).
  void setSoundPort(SoundPort* port);
  void setEditorLauncher(std::function<void(QWidget*)> launcher);
  // The dialog links no editor: the program hands it the hook that opens one (ConfigEntry.h), called
  // with this dialog's settings file and data folder.
  void setOpenEditorHook(const OpenEditorHook& openEditor);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // FMain.cpp
  void FormCreate();
  void btnScreenClick();
  void Button1Click();
  void FormCloseQuery();
  bool runOpenDialog(QString& chosen);
  // FMainTabGeneral.cpp
  void buildMainTab(QWidget* page);
  void rdoFileClick();
  void btnOpenClick();
  // FMainTabColor.cpp
  void buildFireTab(QWidget* page);
  void sbnColor0Click(int code);
  // FMainTabSound.cpp
  void buildSoundTab(QWidget* page);
  std::string soundPathOf(int row) const;
  void btnSound1Click(int row);
  void sbnSound1Click(int row);
  // FMainTabText.cpp
  void buildStringTab(QWidget* page);
  void trbTimeChange();
  void trbTextChange();
  void trbLineChange();
  void cmbFontChange();
  // FMainSettings.cpp
  void FormActivate();
  void applyControls(const DialogControls& c);
  void setFieldText(QLineEdit* field, std::string& loaded, const std::string& sjis);

  std::string settingsPath_, exeDir_;
  bool activated_ = false;
  int32_t colorChoice_ = 0;  // ColorChoice
  std::vector<std::string> fontNames_;  // cmbFont's entries, Shift-JIS
  // The bytes loaded into each text field, kept so that untouched texts are written back as read.
  std::string loadedPath_, loadedText_, loadedSpecial_;
  std::array<std::string, 10> loadedSound_{};

  std::unique_ptr<SoundPort> ownSound_;
  SoundPort* sound_ = nullptr;
  std::function<void(QWidget*)> editorLauncher_;

  QTabWidget* pclMain = nullptr;
  QWidget *tbsMain = nullptr, *tbsFire = nullptr, *tbsSound = nullptr, *tbsString = nullptr;
  QPushButton *Button1 = nullptr, *btnScreen = nullptr;
  // 全般
  QGroupBox *grpMouse = nullptr, *grpRadio = nullptr, *grpSpecial = nullptr;
  QRadioButton *rdoMouse = nullptr, *rdoNormal = nullptr;
  QRadioButton *rdoRandom = nullptr, *rdoFile = nullptr, *rdoNone = nullptr;
  QButtonGroup* launchGroup_ = nullptr;
  QWidget *pnlRandom = nullptr, *pnlFile = nullptr, *pnlNone = nullptr;
  QSlider* trbSpeed = nullptr;
  QLineEdit* edtPath = nullptr;
  QPushButton* btnOpen = nullptr;
  QLineEdit* edtSpecial = nullptr;
  QComboBox *cmbMonitors = nullptr, *cmbScale = nullptr;  // section Display
  int32_t monitorsRead_ = 0, scaleRead_ = 0;              // as read, for DialogControls
  // 色
  std::array<QToolButton*, 10> sbnColor{};
  QButtonGroup* colorGroup_ = nullptr;
  // 音
  std::array<QToolButton*, 10> sbnType{};   // index 1..9
  std::array<QLineEdit*, 10> edtSound{};
  std::array<QPushButton*, 10> btnSound{};
  std::array<QToolButton*, 10> sbnSound{};
  QCheckBox* chkSound = nullptr;
  QCheckBox* chkMusic = nullptr;  // a played list's music on or off
  // 文字
  QCheckBox* chkText = nullptr;
  QWidget* pnlText = nullptr;
  QLineEdit* edtText = nullptr;
  QSlider *trbTime = nullptr, *trbText = nullptr, *trbLine = nullptr;
  QLabel *lblTime = nullptr, *lblText = nullptr, *lblLine = nullptr;
  QComboBox *cmbFont = nullptr, *cmbTextColor = nullptr;

  QFileDialog* OpenDialog1 = nullptr;
};

}  // namespace tv
