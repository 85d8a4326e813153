#pragma once
// The editor's menus after File and Edit: run "実行(&R)", options "ｵﾌﾟｼｮﾝ(&O)", view "表示(&V)" and
// help "ヘルプ(&H)", with the plain rules behind them: the view options, the Up and Down keys in
// the row fields, and the about box's text.
#include "AboutText.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tv {

struct EditorMenuActions {
  QMenu* mnuPro = nullptr;
  QAction *mnuBegin = nullptr, *mnuRec = nullptr, *mnuPlay = nullptr, *mnuEnd = nullptr,
          *mnuStay = nullptr, *mnuStop = nullptr;
  QMenu* N2 = nullptr;
  QAction *mnuTypeP = nullptr, *mnuType = nullptr, *mnuColorP = nullptr, *mnuColor = nullptr;
  QMenu* mnuShow = nullptr;
  QAction *mnuButton = nullptr, *mnuList = nullptr, *mnuStatus = nullptr, *mnuTool = nullptr,
          *mnuText = nullptr, *mnuTime = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction *mnuContents = nullptr, *mnuHelpSeek = nullptr, *mnuAbout = nullptr;
};

// Appends the run, options, view and help menus to the bar (after whatever it holds) with
// captions and keys. The view items are checkable and checked; nothing is connected. A window
// that built its own options menu passes it: it is moved behind the run menu instead of a second
// one being made (its four items are then left null here).
EditorMenuActions AddEditorRunMenus(QMenuBar* bar, QMenu* optionsMenu = nullptr);

// Help and about items: F1 opens the help viewer on its contents, the finder item on its topic
// finder (help file "Tarvelle.hlp" beside the executable), the about item the about box.
void ConnectHelpMenu(const EditorMenuActions& menus, QWidget* window);

// --- view options ---
enum class ViewItem { Button, List, Status, Tool, Text, Time };

struct ViewOptions {  // the six check marks, all on by default
  bool runButton = true;    // "RunButton": run bar
  bool programList = true;  // "ProgramList": the whole list pane
  bool status = true;       // "Status": size bar
  bool toolButton = true;   // "ToolButton": tool bar
  bool textBar = true;      // "TextBar": text bar
  bool timeBar = true;      // "TimeBar": time bar
};

struct ViewLayout {
  int listPaneWidth = 0;  // pixels
  bool buttonItemEnabled = true, statusItemEnabled = true;
  bool showRun = true, showStatus = true, showTool = true, showText = true, showTime = true;
};

inline constexpr int kListPaneWidth = 194;  // left of edtHeight (134) + its width (35) + 25

// mnuButtonClick: flips the clicked item (none when the window becomes active) and lays out.
ViewLayout mnuButtonClick(ViewOptions& options, std::optional<ViewItem> clicked);

// The widgets the view options show and hide.
struct ViewWidgets {
  QWidget *pnlLeft = nullptr, *pnlRun = nullptr, *pnlStatus = nullptr, *pnlTool = nullptr,
          *pnlText = nullptr, *pnlTime = nullptr;
};
// Reads the six check marks from the menu, runs mnuButtonClick (the action's own toggle already
// flipped it, so no item is flipped again) and applies the layout to widgets and menu.
ViewOptions ApplyViewMenu(const EditorMenuActions& menus, const ViewWidgets& widgets);
void SetViewMenuChecks(const EditorMenuActions& menus, const ViewOptions& options);
// mnuButtonClick on each of the six items: the layout is applied, then `changed` (if any) gets
// the new check marks, for the settings written on closing.
void ConnectViewMenu(const EditorMenuActions& menus, const ViewWidgets& widgets,
                     std::function<void(const ViewOptions&)> changed = {});

// --- Up and Down in the row fields ---
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;
// Field numbers: 1 edtTime, 2 cmbType, 3 cmbColor, 4 edtWidth, 5 edtHeight; 0 none.
// FormKeyDown: remembers the focused field in keyField (if none is remembered yet) and returns
// the grid's new current row (unchanged at the first row for Up, the last for Down, other keys).
int UpDownKeyDown(int key, int rowCount, int currentRow, int focusedField, int& keyField);
// FormKeyUp: the field to enter anew (0: none) for Up and Down; keyField goes back to 0.
int UpDownKeyUp(int key, int& keyField);

// --- about box (the text: AboutText.h) ---
// The four lines of AboutLines for a time of day.
QStringList AboutLines(const QDateTime& lastWrite);
// The lines joined by carriage returns.
QString AboutText(const QDateTime& lastWrite);
// The last-write time of the running executable.
QDateTime ExecutableLastWrite();
// The information box "情報" with the about text and an OK button.
void ShowAboutBox(QWidget* parent);

}  // namespace tv
