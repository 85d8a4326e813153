#include "FGEdit.h"
#include "VideoExportCommand.h"

#include <QAction>
#include <QMenuBar>

#include <string_view>

namespace tv {

// The menu bar from the editor's menu table: the file, edit and options items run the
// session's commands, the view items flip its view options; the run items are the run view's
// (WidgetRunView::connect), help and about the help menu's, the music items MusicCommand's and
// the export item the video export's.
void TfrmGEdit::buildMenus() {
  QMenuBar* bar = menuBar();
  actions_.assign(kEditorCommandCount, nullptr);
  for (const EditorMenu& menu : EditorMenuTable()) {
    QMenu* m = AddTableMenu(bar, menu, true, [this](const EditorMenuItem& item, QAction* a) {
      const EditorCommand command = item.command;
      actions_[static_cast<size_t>(command)] = a;
      SetMenuAction(runMenus, command, a);
      // A view item has flipped its own mark: the session flips the option and sets the marks.
      if (EditorSession::RunsItself(command))
        connect(a, &QAction::triggered, this, [this, command] { session_->execute(command); });
    });
    SetMenuOf(runMenus, menu, m);
    const std::string_view name = menu.name;
    if (name == "mnuFile") mnuFile = m;
    if (name == "mnuEdit") mnuEdit = m;
    if (name == "N2") N2 = m;
  }
  using C = EditorCommand;
  mnuNew = action(C::New);
  mnuOpen = action(C::Open);
  mnuLoad = action(C::Load);
  mnuSave = action(C::Save);
  mnuSaveAs = action(C::SaveAs);
  mnuExit = action(C::Exit);
  mnuCut = action(C::Cut);
  mnuCopy = action(C::Copy);
  mnuPaste = action(C::Paste);
  mnuSelectDelete = action(C::SelectDelete);
  N1 = action(C::Add);
  mnuInsert = action(C::Insert);
  mnuTypeP = action(C::TypeP);
  mnuType = action(C::Type);
  mnuColorP = action(C::ColorP);
  mnuColor = action(C::Color);
  // Exit closes the window, which asks the close question.
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);
  ConnectHelpMenu(runMenus, this);
  ConnectVideoExportItem(*this, action(C::Video), mnuFile);
  updateHistoryItems();
}

// The undo and redo items: greyed while there is no step, their captions naming the step.
void TfrmGEdit::updateHistoryItems() {
  const EditorMenuState state = session_->menuState();
  for (const EditorCommand command : {EditorCommand::Undo, EditorCommand::Redo}) {
    QAction* a = action(command);
    const EditorMenuItem* item = FindMenuItem(command);
    if (!a || !item) continue;
    a->setText(QString::fromUtf8(MenuItemCaption(*item, state).c_str()));
    a->setEnabled(MenuItemEnabled(*item, state));
  }
}

}  // namespace tv
