/*
 * Builds menus from the editor's menu table, returns the created actions in one struct and ties
 * the view menu's check marks to the panes of the window. AddTableMenu() turns table items into
 * actions, and its callback lets SetMenuAction() file each one under its command. A click in the
 * view menu reads the six marks, has mnuButtonClick() work out a layout and applies that to panes
 * and menu. The menus must be built first, since the help and view functions use their actions
 * without a null test.
 */
#include "RunMenus.h"

#include "HelpViewer.h"
#include "SjisQt.h"

#include <string_view>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWidget>

namespace tv {
namespace {

void SetShown(QWidget* w, bool shown) {
  if (w) w->setVisible(shown);
}

// An unknown name gives the table's first menu, so the table must hold at least one.
const EditorMenu& TableMenu(const char* name) {
  for (const EditorMenu& menu : EditorMenuTable())
    if (std::string_view(menu.name) == name) return menu;
  return EditorMenuTable().front();
}

}  // namespace

QKeySequence KeyOf(const MenuShortcut& shortcut) {
  int key = 0;
  switch (shortcut.key) {
    case MenuShortcut::Key::None: return {};
    // Qt numbers its letter keys in sequence, as it does its function keys, so an offset is
    // enough: 'C' becomes Key_A + 2 and function 5 becomes Key_F1 + 4. The letter must be a
    // capital from A to Z, and function numbers start at 1.
    case MenuShortcut::Key::Letter: key = Qt::Key_A + (shortcut.letter - 'A'); break;
    case MenuShortcut::Key::Delete: key = Qt::Key_Delete; break;
    case MenuShortcut::Key::Function: key = Qt::Key_F1 + (shortcut.function - 1); break;
  }
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  if (shortcut.ctrl) mods |= Qt::ControlModifier;
  if (shortcut.shift) mods |= Qt::ShiftModifier;
  return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

QMenu* AddTableMenu(QMenuBar* bar, const EditorMenu& menu, bool linuxItems,
                    const std::function<void(const EditorMenuItem&, QAction*)>& made) {
  QMenu* m = bar->addMenu(QString::fromUtf8(menu.captionUtf8));
  m->setObjectName(QString::fromLatin1(menu.name));
  // A default state supplies the captions and check marks the menu starts with; later changes are
  // made on the actions themselves.
  const EditorMenuState first;
  for (const EditorMenuItem& item : menu.items) {
    if (!MenuItemOnFace(item, linuxItems)) continue;
    if (item.separator()) {
      m->addSeparator();
      continue;
    }
    QAction* a = m->addAction(QString::fromUtf8(MenuItemCaption(item, first).c_str()));
    a->setObjectName(QString::fromLatin1(item.name));
    if (!item.shortcut.empty()) {
      // The main key goes first because Qt shows the first shortcut of the list beside the
      // caption. An alternate counts only when there is a main key.
      QList<QKeySequence> keys{KeyOf(item.shortcut)};
      if (!item.alternate.empty()) keys.append(KeyOf(item.alternate));
      a->setShortcuts(keys);
    }
    if (item.checkable) {
      a->setCheckable(true);
      a->setChecked(MenuItemChecked(item, first));
    }
    // Called last, so the callback gets an action with its name, keys and check mark in place.
    // Separators and items left off the face do not reach it.
    if (made) made(item, a);
  }
  return m;
}

void SetMenuAction(EditorMenuActions& m, EditorCommand command, QAction* a) {
  using C = EditorCommand;
  switch (command) {
    case C::Begin: m.mnuBegin = a; break;
    case C::Rec: m.mnuRec = a; break;
    case C::Play: m.mnuPlay = a; break;
    case C::End: m.mnuEnd = a; break;
    case C::Stay: m.mnuStay = a; break;
    case C::Stop: m.mnuStop = a; break;
    case C::TypeP: m.mnuTypeP = a; break;
    case C::Type: m.mnuType = a; break;
    case C::ColorP: m.mnuColorP = a; break;
    case C::Color: m.mnuColor = a; break;
    case C::ViewButton: m.mnuButton = a; break;
    case C::ViewList: m.mnuList = a; break;
    case C::ViewStatus: m.mnuStatus = a; break;
    case C::ViewTool: m.mnuTool = a; break;
    case C::ViewText: m.mnuText = a; break;
    case C::ViewTime: m.mnuTime = a; break;
    case C::Contents: m.mnuContents = a; break;
    case C::HelpSeek: m.mnuHelpSeek = a; break;
    case C::About: m.mnuAbout = a; break;
    // Commands without a field here are passed over, so the callback can hand in the action of
    // whatever item the table holds.
    default: break;
  }
}

void SetMenuOf(EditorMenuActions& m, const EditorMenu& menu, QMenu* qmenu) {
  const std::string_view name = menu.name;
  if (name == "mnuPro") m.mnuPro = qmenu;
  if (name == "N2") m.N2 = qmenu;
  if (name == "mnuShow") m.mnuShow = qmenu;
  if (name == "mnuHelp") m.mnuHelp = qmenu;
}

EditorMenuActions AddEditorRunMenus(QMenuBar* bar, QMenu* optionsMenu) {
  EditorMenuActions m;
  const auto record = [&m](const EditorMenuItem& item, QAction* a) { SetMenuAction(m, item.command, a); };
  for (const char* name : {"mnuPro", "N2", "mnuShow", "mnuHelp"}) {
    const EditorMenu& menu = TableMenu(name);
    if (optionsMenu && std::string_view(name) == "N2") {  // the window's own: moved behind the run menu
      // Removing the action from the bar does not delete the menu. The run menu was appended just
      // before, so adding the action again puts the options menu between run and view.
      bar->removeAction(optionsMenu->menuAction());
      bar->addAction(optionsMenu->menuAction());
      m.N2 = optionsMenu;
      continue;
    }
    SetMenuOf(m, menu, AddTableMenu(bar, menu, false, record));
  }
  return m;
}

void ConnectHelpMenu(const EditorMenuActions& m, QWidget* window) {
  // The window is the context of these connections, so they end when it is destroyed and the
  // lambdas cannot run with a dangling pointer to it.
  QObject::connect(m.mnuContents, &QAction::triggered, window, [window] { OpenEditorHelp(window, HelpCommand::Contents); });
  QObject::connect(m.mnuHelpSeek, &QAction::triggered, window, [window] { OpenEditorHelp(window, HelpCommand::Finder); });
  QObject::connect(m.mnuAbout, &QAction::triggered, window, [window] { ShowAboutBox(window); });
}

void SetViewMenuChecks(const EditorMenuActions& m, const ViewOptions& o) {
  // setChecked() emits toggled but not triggered, so the handlers of ConnectViewMenu() do not run.
  // The panes change only when ApplyViewMenu() or ApplyViewLayout() is called afterwards.
  m.mnuButton->setChecked(o.runButton);
  m.mnuList->setChecked(o.programList);
  m.mnuStatus->setChecked(o.status);
  m.mnuTool->setChecked(o.toolButton);
  m.mnuText->setChecked(o.textBar);
  m.mnuTime->setChecked(o.timeBar);
}

void ApplyViewLayout(const EditorMenuActions& m, const ViewWidgets& w, const ViewLayout& l) {
  if (w.pnlLeft) {
    // The width decides visibility too: 0 hides the list pane, a positive value shows it at
    // exactly that many pixels.
    w.pnlLeft->setFixedWidth(l.listPaneWidth);
    w.pnlLeft->setVisible(l.listPaneWidth > 0);
  }
  m.mnuButton->setEnabled(l.buttonItemEnabled);
  m.mnuStatus->setEnabled(l.statusItemEnabled);
  SetShown(w.pnlRun, l.showRun);
  SetShown(w.pnlStatus, l.showStatus);
  SetShown(w.pnlTool, l.showTool);
  SetShown(w.pnlText, l.showText);
  SetShown(w.pnlTime, l.showTime);
}

ViewOptions ApplyViewMenu(const EditorMenuActions& m, const ViewWidgets& w) {
  ViewOptions o;
  o.runButton = m.mnuButton->isChecked();
  o.programList = m.mnuList->isChecked();
  o.status = m.mnuStatus->isChecked();
  o.toolButton = m.mnuTool->isChecked();
  o.textBar = m.mnuText->isChecked();
  o.timeBar = m.mnuTime->isChecked();
  ApplyViewLayout(m, w, mnuButtonClick(o, std::nullopt));
  // These are the marks as read from the menu; the layout worked out from them shows only on the
  // widgets and in the enabled state of two items.
  return o;
}

// Each connection keeps its own copy of the structs and the callback, so the caller's may go out
// of scope, but the widgets they point to must still exist when an item is clicked.
void ConnectViewMenu(const EditorMenuActions& m, const ViewWidgets& w, std::function<void(const ViewOptions&)> changed) {
  for (QAction* item : {m.mnuButton, m.mnuList, m.mnuStatus, m.mnuTool, m.mnuText, m.mnuTime}) {
    // The action's own toggle has flipped its mark already.
    QObject::connect(item, &QAction::triggered, item, [m, w, changed] {
      const ViewOptions o = ApplyViewMenu(m, w);
      if (changed) changed(o);
    });
  }
}

QStringList AboutLines(const QDateTime& lastWrite) {
  const QDate d = lastWrite.date();
  const QTime t = lastWrite.time();
  QStringList lines;
  // Seconds are dropped; the text is made from the date, hour and minute alone.
  for (const std::string& line : tv::AboutLines(AboutTime{d.year(), d.month(), d.day(), t.hour(), t.minute()})) {
    lines.push_back(QStringFromSjis(line));
  }
  return lines;
}

QString AboutText(const QDateTime& lastWrite) { return AboutLines(lastWrite).join(QChar(13)); }

QDateTime ExecutableLastWrite() {
  return QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

void ShowAboutBox(QWidget* parent) {
  QMessageBox box(QMessageBox::Information, QString::fromUtf8(kAboutCaption),
                  // Qt's label breaks lines at line feeds, not at carriage returns.
                  AboutLines(ExecutableLastWrite()).join(QChar('\n')), QMessageBox::Ok, parent);
  // exec() runs its own event loop and returns once the box is closed, so the box can live on the
  // stack.
  box.exec();
}

}  // namespace tv
