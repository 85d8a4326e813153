#pragma once
// The editor's menus after File and Edit: run "実行(&R)", options "ｵﾌﾟｼｮﾝ(&O)", view "表示(&V)" and
// help "ヘルプ(&H)" built from the editor's menu table, the view options applied to the widgets,
// and the about box's text. The rules of the view options and the Up and Down keys are
// EditorViewRules; the about text is AboutText.
#include "AboutText.h"
#include "EditorMenuTable.h"
#include "EditorViewRules.h"

#include <QDateTime>
#include <QKeySequence>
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

// The Qt key of a menu table shortcut.
QKeySequence KeyOf(const MenuShortcut& shortcut);
// Appends a menu of the editor's menu table to the bar: its items with captions, keys and first
// check marks (objects named as the table names them), only those of both faces unless
// linuxItems; `made` (if any) gets every item's action. Nothing is connected.
QMenu* AddTableMenu(QMenuBar* bar, const EditorMenu& menu, bool linuxItems,
                    const std::function<void(const EditorMenuItem&, QAction*)>& made = {});
// The field of menus that holds a command's action, or a menu of the table by its name.
void SetMenuAction(EditorMenuActions& menus, EditorCommand command, QAction* action);
void SetMenuOf(EditorMenuActions& menus, const EditorMenu& menu, QMenu* qmenu);

// Appends the run, options, view and help menus to the bar (after whatever it holds) with
// captions and keys, the items of both faces. The view items are checkable and checked; nothing is connected. A window
// that built its own options menu passes it: it is moved behind the run menu instead of a second
// one being made (its four items are then left null here).
EditorMenuActions AddEditorRunMenus(QMenuBar* bar, QMenu* optionsMenu = nullptr);

// Help and about items: F1 opens the help viewer on its contents, the finder item on its topic
// finder (help file "Tarvelle.hlp" beside the executable), the about item the about box.
void ConnectHelpMenu(const EditorMenuActions& menus, QWidget* window);

// The widgets the view options show and hide.
struct ViewWidgets {
  QWidget *pnlLeft = nullptr, *pnlRun = nullptr, *pnlStatus = nullptr, *pnlTool = nullptr,
          *pnlText = nullptr, *pnlTime = nullptr;
};
// The layout applied to the widgets and the view menu's two items that follow the list pane.
void ApplyViewLayout(const EditorMenuActions& menus, const ViewWidgets& widgets, const ViewLayout& layout);
// Reads the six check marks from the menu, runs mnuButtonClick (the action's own toggle already
// flipped it, so no item is flipped again) and applies the layout to widgets and menu.
ViewOptions ApplyViewMenu(const EditorMenuActions& menus, const ViewWidgets& widgets);
void SetViewMenuChecks(const EditorMenuActions& menus, const ViewOptions& options);
// mnuButtonClick on each of the six items: the layout is applied, then `changed` (if any) gets
// the new check marks, for the settings written on closing.
void ConnectViewMenu(const EditorMenuActions& menus, const ViewWidgets& widgets,
                     std::function<void(const ViewOptions&)> changed = {});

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
