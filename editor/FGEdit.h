#pragma once
// TfrmGEdit, the list editor window: the program list grid with its five fields, the banner line,
// the type and colour tool bar, the run bar and time bar driven by the run (playback and
// recording into the preview), the status bars, and the menu bar (File, Edit, Run, Options, View,
// Help) with the file and row commands, view options, Up/Down keys, help and about box. Created
// anew for each opening and shown modally over the configuration dialog.
//
// One class, its definitions cut by concern:
//   FGEdit.cpp           creation, first activation, lifetime
//   FGEditLayout.cpp     the bars, grid, preview and status bars; the view options applied
//   FGEditFields.cpp     the field bar, the fields' rules and key filter
//   FGEditToolBar.cpp    the type and colour buttons and their choice
//   FGEditList.cpp       the grid's current cell, selection and row status
//   FGEditMenus.cpp      the menus and their keys
//   FGEditFile.cpp       new, open, append, save, save as, the unsaved-changes question, closing
//   FGEditRows.cpp       copy, cut, paste, delete, insert, add
//   FGEditRunWiring.cpp  the run, its sounds, the view menu and the Up/Down keys wired in
//   FGEditSettings.cpp   sections Edit and Sound read at opening, Edit written at closing
// The plain rules behind it live in ProgramListModel, RowCommands, FieldRules, RowBuffer and
// editor/run/ (EditorRun, RunMenus, UpDownKeys).
#include "AppPaths.h"
#include "EditorMusic.h"
#include "EditorPrompts.h"
#include "EditorRun.h"
#include "ProgramListModel.h"
#include "RowBuffer.h"
#include "RunMenus.h"
#include "Settings.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolButton;

namespace tv {

class EditorPreview;
class ListGrid;
class SoundPort;
class UpDownKeys;
class WidgetRunView;

class TfrmGEdit : public QMainWindow {
  Q_OBJECT
 public:
  // settingsPath: "Tarvelle.ini" to read sections Edit and Sound from and to write Edit to on
  // closing; exeDir: the program's data folder, DataDir(), with a trailing separator (sound defaults, the open
  // dialog's initial folder). Both Shift-JIS.
  explicit TfrmGEdit(QWidget* parent = nullptr, std::string settingsPath = SettingsPath(),
                     std::string exeDir = DataDir());
  ~TfrmGEdit() override;

  // Dialogs and message boxes go through this; the real Qt ones unless a test answers instead.
  void setPrompts(std::unique_ptr<EditorPrompts> prompts);
  // The buffer that copy, cut and paste use; the program-wide one unless given another.
  void setRowBuffer(RowBuffer* buffer) { rowBuffer_ = buffer; }

  // ---- Program list (grid, fields, status) ----
  void sgdListClick();               // show the current row in the fields
  void UpdateRowStatus();            // "row/count" and the time bar
  void SelectRows(int from, int to);  // whole rows from..to selected, row `to` current
  int currentRow() const;
  int currentColumn() const;
  // Moves the grid's current cell; a move runs sgdListClick.
  void setCurrentCell(int row, int column);
  ProgramListModel& listModel() { return *model_; }
  // The playback and recording state behind the run bar, time bar and preview.
  EditorRun& run() { return *run_; }
  // The sounds of the preview's bursts; the window's own Qt sound port unless given another
  // (which must outlive the window).
  void setSoundPort(SoundPort* sound);
  const ProgramList& list() const { return model_->list(); }

  // ---- File and row commands ----
  bool AskSaveChanges();  // true: go on; false: the calling command stops
  void mnuNewClick();
  void mnuOpenClick();
  void mnuLoadClick();
  void mnuSaveClick();
  void mnuSaveAsClick();
  void mnuCopyClick();
  void mnuCutClick();
  void mnuPasteClick();
  void mnuSelectDeleteClick();
  void mnuDeleteClick();  // removes the current row
  void mnuInsertClick();
  void mnuAddClick();
  bool FormCloseQuery();  // the close request: false refuses the close

  // ---- Type and colour choice ----
  void sbnTypeClick(int code);   // 1..9, 10 = random
  void sbnColorClick(int code);  // 1..9, 10 = random
  void mnuTypeClick();           // next type
  void mnuTypePClick();          // previous type
  void mnuColorClick();
  void mnuColorPClick();

  // ---- Music (MusicCommand.h) ----
  void selectedRows(int& top, int& bottom) const { selectionBounds(top, bottom); }
  WidgetRunView* runView() const { return runView_.get(); }

  // Message panel (panel 3 of stbMain), Shift-JIS; repainted at once.
  void showPanelMessage(const std::string& sjis);
  // Shows or hides the bars after the six view options (the list pane 194 px wide or 0).
  void applyViewOptions();

  // ---- Editor state ----
  bool Modified = false;
  int ChosenType = 1;   // 1..9, 10 = random
  int ChosenColor = 1;  // 1..9, 10 = random
  int PlayRow = 0;      // the time bar's position: the next row to launch
  std::string ListFileName;  // Shift-JIS full path, empty when there is none
  EditorMusic music;         // the list's music track, saved beside it
  SoundSettings sounds;      // the editor's own copy; switches of missing files are off
  struct ViewOptions {
    bool RunButton = true, ProgramList = true, Status = true, ToolButton = true, TimeBar = true, TextBar = true;
  } viewOptions;

  // ---- Controls, named as the window's parts ----
  QWidget* pnlText = nullptr;
  QLineEdit* edtText = nullptr;
  QWidget* pnlLeft = nullptr;
  QWidget* pnlRun = nullptr;
  QToolButton *sbnBegin = nullptr, *sbnRec = nullptr, *sbnPlay = nullptr, *sbnEnd = nullptr, *sbnStay = nullptr,
              *sbnStop = nullptr;
  QWidget* pnlList = nullptr;
  QWidget* pnlTop = nullptr;
  QLineEdit* edtTime = nullptr;
  QComboBox* cmbType = nullptr;
  QComboBox* cmbColor = nullptr;
  QLineEdit* edtWidth = nullptr;
  QLineEdit* edtHeight = nullptr;
  ListGrid* sgdList = nullptr;
  QStatusBar* stbList = nullptr;
  std::array<QLabel*, 2> stbListPanels{};
  QWidget* pnlStatus = nullptr;
  QComboBox* cmbSize = nullptr;
  QCheckBox* chkFire = nullptr;
  QWidget* pnlTool = nullptr;
  std::array<QToolButton*, 11> sbnType{};   // by code: [1]..[9] sbnType1..sbnType9, [10] sbnType0 (random)
  std::array<QToolButton*, 11> sbnColor{};  // likewise sbnColor1..sbnColor9, [10] sbnColor0
  QWidget* pnlScreen = nullptr;
  EditorPreview* pbxScreen = nullptr;  // the preview the bursts draw into
  QWidget* pnlTime = nullptr;
  QScrollBar* slbTime = nullptr;
  QLabel* lblNow = nullptr;
  QLabel* lblMax = nullptr;
  QStatusBar* stbMain = nullptr;
  std::array<QLabel*, 3> stbMainPanels{};  // run state word, pointer position, messages
  QTimer* TimFire = nullptr;               // frame timer, 50 ms when on; off at opening

  QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *N2 = nullptr;
  QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuLoad = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr,
          *mnuExit = nullptr;
  QAction *mnuCut = nullptr, *mnuCopy = nullptr, *mnuPaste = nullptr, *mnuSelectDelete = nullptr, *N1 = nullptr,
          *mnuInsert = nullptr;
  QAction *mnuTypeP = nullptr, *mnuType = nullptr, *mnuColorP = nullptr, *mnuColor = nullptr;
  // Run, options (N2 again), view and help menus with their items.
  EditorMenuActions runMenus;

 signals:
  // The first activation of the window (once): the run logic seeds its generator, takes the
  // screen size for preset 0 and resets the run here.
  void firstActivated();
  // The close has been allowed and section Edit written: the run logic stops its sounds.
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout (FGEditLayout.cpp; the field bar in FGEditFields.cpp, the tool bar in
  // FGEditToolBar.cpp): each bar is built under parent and returned for its place in the layout.
  void buildLayout();
  QWidget* buildTextBar(QWidget* parent);
  QWidget* buildRunBar(QWidget* parent);
  QWidget* buildListArea(QWidget* parent);  // field bar, grid, list status bar
  QWidget* buildFieldBar(QWidget* parent);
  QWidget* buildSizeBar(QWidget* parent);
  QWidget* buildToolBar(QWidget* parent);
  QWidget* buildPreview(QWidget* parent);
  QWidget* buildTimeBar(QWidget* parent);
  void buildStatusBar();
  ViewWidgets viewWidgets() const;  // the bars the view options show and hide
  // Menus and their keys (FGEditMenus.cpp).
  void buildMenus();
  // The run behind the run bar, time bar and preview (FGEditRunWiring.cpp).
  void wireRun();
  // Section Edit and Sound (FGEditSettings.cpp).
  void readSettings();
  void writeSettings();  // section Edit; a failure is shown, the close goes on
  // Fields (FGEditFields.cpp).
  void showFields(int row);
  void onFieldEdited(int column);
  void onComboChosen(int column, int index);
  void onFieldEntered(int column);
  QWidget* fieldOf(int column) const;
  // Tool bar (FGEditToolBar.cpp).
  void showChosenButtons();
  // File commands and captions (FGEditFile.cpp).
  void setCaption(const QString& caption);
  void showListCaption();  // the base caption with ListFileName
  bool saveList();    // save: false when it failed or was cancelled
  bool saveListAs();  // save as: likewise
  bool writeList();   // writes ListFileName; false (error shown) when that failed
  bool openInto(bool append);
  void syncBannerIn();
  void showBanner();
  std::string chosenPathToSjis(const QString& path) const;
  // Grid (FGEditList.cpp).
  void selectionBounds(int& top, int& bottom) const;
  // Row commands (FGEditRows.cpp): runs a row operation of the model that answers the row to
  // stand on, and moves there in the column the cursor had, with the grid's click reaction held
  // off; the caller then shows the row.
  template <class RowEdit>
  void editRows(RowEdit edit);

  std::string settingsPath_;
  std::string exeDir_;
  ProgramListModel* model_ = nullptr;
  std::unique_ptr<EditorPrompts> prompts_;
  RowBuffer* rowBuffer_ = nullptr;
  QString saveName_ = QStringLiteral("*.fwl");  // the save dialog's name field
  bool activatedOnce_ = false;
  int noClickDepth_ = 0;  // > 0 while SelectRows moves the current cell
  // Destroyed in reverse order: the run before its view, both before the sound port.
  std::unique_ptr<SoundPort> ownSound_;
  std::unique_ptr<WidgetRunView> runView_;
  std::unique_ptr<EditorRun> run_;
  UpDownKeys* upDownKeys_ = nullptr;
};

}  // namespace tv
