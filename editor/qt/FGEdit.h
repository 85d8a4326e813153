#pragma once
// TfrmGEdit, the list editor window: the program list grid with its five fields, the banner line,
// the type and colour tool bar, the run bar and time bar driven by the run (playback and
// recording into the preview), the status bars, and the menu bar (File, Edit, Run, Options, View,
// Help) with the file and row commands, view options, Up/Down keys, help and about box. Created
// anew for each opening and shown modally over the configuration dialog.
//
// One class, its definitions cut by concern:
//   FGEdit.cpp           creation, first activation
//   FGEditLayout.cpp     the bars, grid, preview and status bars; the view options applied
//   FGEditFields.cpp     the field bar, the fields' rules and key filter
//   FGEditToolBar.cpp    the type and colour buttons and their choice
//   FGEditMenus.cpp      the menus and their keys
//   FGEditFile.cpp       the close request
//   FGEditRunWiring.cpp  the run, its sounds, the view menu and the Up/Down keys wired in
//   FGEditSettings.cpp   section Edit applied at opening
//   FGEditView.cpp       the window as the session's view (EditorSessionView), lifetime
// The window only shows and forwards: every rule is the session's (editor/EditorSession,
// with the menu table, field rules, row commands, row buffer and the run), which the Win32 face
// drives as well.
#include "AppPaths.h"
#include "EditorMenuTable.h"
#include "EditorMusic.h"
#include "EditorPrompts.h"
#include "EditorRun.h"
#include "EditorSession.h"
#include "ProgramListModel.h"
#include "RowBuffer.h"
#include "RunMenus.h"
#include "Settings.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <string>
#include <vector>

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
class TimelineWidget;
class SoundPort;
class UpDownKeys;
class WidgetRunView;

class TfrmGEdit : public QMainWindow {
  Q_OBJECT

  // Built first: the window's state below refers into the session.
  class View;
  std::unique_ptr<View> view_;
  std::unique_ptr<PromptsAsk> prompts_;
  std::unique_ptr<EditorAsk> ownAsk_;
  std::unique_ptr<EditorSession> session_;

 public:
  // settingsPath: "Tarvelle.ini" to read sections Edit and Sound from and to write Edit to on
  // closing; exeDir: the program's data folder, DataDir(), with a trailing separator (sound defaults, the open
  // dialog's initial folder). Both Shift-JIS.
  explicit TfrmGEdit(QWidget* parent = nullptr, std::string settingsPath = SettingsPath(),
                     std::string exeDir = DataDir());
  ~TfrmGEdit() override;

  // Dialogs and message boxes go through this; the real Qt ones unless a test answers instead.
  void setPrompts(std::unique_ptr<EditorPrompts> prompts);
  // Or the session's own plain questions answered by a test (the same as the Win32 face's).
  void setAsk(std::unique_ptr<EditorAsk> ask);
  // The buffer that copy, cut and paste use; the program-wide one unless given another.
  void setRowBuffer(RowBuffer* buffer) {
    if (buffer) session_->setRowBuffer(*buffer);
  }
  // The document and every rule of the window.
  EditorSession& session() { return *session_; }
  // The menu item of a command (null: none on this face).
  QAction* action(EditorCommand command) const;

  // ---- Program list (grid, fields, status) ----
  void sgdListClick() { session_->sgdListClick(); }        // show the current row in the fields
  void UpdateRowStatus() { session_->UpdateRowStatus(); }  // "row/count" and the time bar
  // whole rows from..to selected, row `to` current
  void SelectRows(int from, int to) { session_->SelectRows(from, to); }
  int currentRow() const { return session_->currentRow(); }
  int currentColumn() const { return session_->currentColumn(); }
  // Moves the grid's current cell; a move runs sgdListClick.
  void setCurrentCell(int row, int column) { session_->setCurrentCell(row, column); }
  ProgramListModel& listModel() { return *model_; }
  // The playback and recording state behind the run bar, time bar and preview.
  EditorRun& run() { return *run_; }
  // The sounds of the preview's bursts; the window's own Qt sound port unless given another
  // (which must outlive the window).
  void setSoundPort(SoundPort* sound);
  const ProgramList& list() const { return session_->list(); }

  // ---- File and row commands (the session's) ----
  bool AskSaveChanges() { return session_->AskSaveChanges(); }  // true: go on; false: the command stops
  void mnuNewClick() { session_->mnuNewClick(); }
  void mnuOpenClick() { session_->mnuOpenClick(); }
  void mnuLoadClick() { session_->mnuLoadClick(); }
  void mnuSaveClick() { session_->mnuSaveClick(); }
  void mnuSaveAsClick() { session_->mnuSaveAsClick(); }
  void mnuCopyClick() { session_->mnuCopyClick(); }
  void mnuCutClick() { session_->mnuCutClick(); }
  void mnuPasteClick() { session_->mnuPasteClick(); }
  void mnuSelectDeleteClick() { session_->mnuSelectDeleteClick(); }
  void mnuDeleteClick() { session_->mnuDeleteClick(); }  // removes the current row
  void mnuInsertClick() { session_->mnuInsertClick(); }
  void mnuAddClick() { session_->mnuAddClick(); }
  bool FormCloseQuery();  // the close request: false refuses the close

  // ---- Type and colour choice ----
  void sbnTypeClick(int code) { session_->sbnTypeClick(code); }    // 1..9, 10 = random
  void sbnColorClick(int code) { session_->sbnColorClick(code); }  // 1..9, 10 = random
  void mnuTypeClick() { session_->mnuTypeClick(); }                // next type
  void mnuTypePClick() { session_->mnuTypePClick(); }              // previous type
  void mnuColorClick() { session_->mnuColorClick(); }
  void mnuColorPClick() { session_->mnuColorPClick(); }

  // ---- Music (MusicCommand.h) ----
  void selectedRows(int& top, int& bottom) const {
    const EditorRowRange range = session_->selectedRows();
    top = range.top;
    bottom = range.bottom;
  }
  WidgetRunView* runView() const { return runView_.get(); }

  // Message panel (panel 3 of stbMain), Shift-JIS; repainted at once.
  void showPanelMessage(const std::string& sjis);
  // The undo and redo items after the session's history.
  void updateHistoryItems();
  // Shows or hides the bars after the six view options (the list pane 194 px wide or 0).
  void applyViewOptions() { session_->applyViewOptions(); }

  // ---- Editor state: the session's ----
  bool& Modified = session_->Modified;
  int& ChosenType = session_->ChosenType;    // 1..9, 10 = random
  int& ChosenColor = session_->ChosenColor;  // 1..9, 10 = random
  int& PlayRow = session_->PlayRow;          // the time bar's position: the next row to launch
  std::string& ListFileName = session_->ListFileName;  // Shift-JIS full path, empty when there is none
  EditorMusic music;                                   // the list's music track, saved beside it
  SoundSettings& sounds = session_->sounds;  // the editor's own copy; switches of missing files are off
  ViewOptions& viewOptions = session_->viewOptions;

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
  TimelineWidget* pnlTimeline = nullptr;  // the show on its time axis, under the preview
  QWidget* pnlTime = nullptr;
  QScrollBar* slbTime = nullptr;
  QLabel* lblNow = nullptr;
  QLabel* lblMax = nullptr;
  QStatusBar* stbMain = nullptr;
  std::array<QLabel*, 3> stbMainPanels{};  // run state word, pointer position, messages
  QTimer* TimFire = nullptr;               // frame timer, 50 ms when on; off at opening

  QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *N2 = nullptr;  // the menus, built from EditorMenuTable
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
  void build();  // FGEdit.cpp: the window's parts, after the session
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
  // Fields (FGEditFields.cpp).
  void onFieldEntered(int column);
  QWidget* fieldOf(int column) const;
  // Tool bar (FGEditToolBar.cpp).
  void showChosenButtons(int type, int color);

  ProgramListModel* model_ = nullptr;
  std::vector<QAction*> actions_;  // by EditorCommand
  bool activatedOnce_ = false;
  // Destroyed in reverse order: the run before its view, both before the sound port.
  std::unique_ptr<SoundPort> ownSound_;
  std::unique_ptr<WidgetRunView> runView_;
  std::unique_ptr<EditorRun> run_;
  UpDownKeys* upDownKeys_ = nullptr;
};

}  // namespace tv
