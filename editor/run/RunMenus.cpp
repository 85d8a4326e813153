#include "RunMenus.h"

#include "HelpViewer.h"
#include "SjisQt.h"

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

QAction* Item(QMenu* menu, const char* caption, QKeySequence key = {}) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

QAction* CheckItem(QMenu* menu, const char* caption) {
  QAction* a = Item(menu, caption);
  a->setCheckable(true);
  a->setChecked(true);
  return a;
}

void SetShown(QWidget* w, bool shown) {
  if (w) w->setVisible(shown);
}

void AddOptionsMenu(QMenuBar* bar, EditorMenuActions& m) {
  m.N2 = bar->addMenu(QString::fromUtf8("ｵﾌﾟｼｮﾝ(&O)"));
  m.mnuTypeP = Item(m.N2, "前の花火タイプへ", QKeySequence(Qt::Key_F9));
  m.mnuType = Item(m.N2, "次の花火タイプへ", QKeySequence(Qt::Key_F10));
  m.N2->addSeparator();
  m.mnuColorP = Item(m.N2, "前の花火カラーへ", QKeySequence(Qt::Key_F11));
  m.mnuColor = Item(m.N2, "次の花火カラーへ", QKeySequence(Qt::Key_F12));
}

}  // namespace

EditorMenuActions AddEditorRunMenus(QMenuBar* bar, QMenu* optionsMenu) {
  EditorMenuActions m;
  m.mnuPro = bar->addMenu(QString::fromUtf8("実行(&R)"));
  m.mnuBegin = Item(m.mnuPro, "巻き戻し(&B)");
  m.mnuRec = Item(m.mnuPro, "録画(&R)", QKeySequence(Qt::Key_F5));
  m.mnuPlay = Item(m.mnuPro, "再生(P)", QKeySequence(Qt::Key_F6));
  m.mnuEnd = Item(m.mnuPro, "早送り(&E)");
  m.mnuStay = Item(m.mnuPro, "一時停止(&T)", QKeySequence(Qt::Key_F7));
  m.mnuStay->setCheckable(true);
  m.mnuStop = Item(m.mnuPro, "停止(&S)", QKeySequence(Qt::Key_F8));

  if (optionsMenu) {  // the window's own: moved behind the run menu
    bar->removeAction(optionsMenu->menuAction());
    bar->addAction(optionsMenu->menuAction());
    m.N2 = optionsMenu;
  } else {
    AddOptionsMenu(bar, m);
  }

  m.mnuShow = bar->addMenu(QString::fromUtf8("表示(&V)"));
  m.mnuButton = CheckItem(m.mnuShow, "実行ボタン");
  m.mnuList = CheckItem(m.mnuShow, "プログラムリスト");
  m.mnuStatus = CheckItem(m.mnuShow, "ステータス");
  m.mnuTool = CheckItem(m.mnuShow, "ツールボタン");
  m.mnuText = CheckItem(m.mnuShow, "テキストバー");
  m.mnuTime = CheckItem(m.mnuShow, "タイムバー");

  m.mnuHelp = bar->addMenu(QString::fromUtf8("ヘルプ(&H)"));
  m.mnuContents = Item(m.mnuHelp, "Velyraエディタ ﾍﾙﾌﾟ(&H)", QKeySequence(Qt::Key_F1));
  m.mnuHelpSeek = Item(m.mnuHelp, "トピックの検索(&C)");
  m.mnuHelp->addSeparator();
  m.mnuAbout = Item(m.mnuHelp, "バージョン情報(&A)...");
  return m;
}

void ConnectHelpMenu(const EditorMenuActions& m, QWidget* window) {
  QObject::connect(m.mnuContents, &QAction::triggered, window, [window] { OpenEditorHelp(window, HelpCommand::Contents); });
  QObject::connect(m.mnuHelpSeek, &QAction::triggered, window, [window] { OpenEditorHelp(window, HelpCommand::Finder); });
  QObject::connect(m.mnuAbout, &QAction::triggered, window, [window] { ShowAboutBox(window); });
}

void SetViewMenuChecks(const EditorMenuActions& m, const ViewOptions& o) {
  m.mnuButton->setChecked(o.runButton);
  m.mnuList->setChecked(o.programList);
  m.mnuStatus->setChecked(o.status);
  m.mnuTool->setChecked(o.toolButton);
  m.mnuText->setChecked(o.textBar);
  m.mnuTime->setChecked(o.timeBar);
}

ViewOptions ApplyViewMenu(const EditorMenuActions& m, const ViewWidgets& w) {
  ViewOptions o;
  o.runButton = m.mnuButton->isChecked();
  o.programList = m.mnuList->isChecked();
  o.status = m.mnuStatus->isChecked();
  o.toolButton = m.mnuTool->isChecked();
  o.textBar = m.mnuText->isChecked();
  o.timeBar = m.mnuTime->isChecked();
  const ViewLayout l = mnuButtonClick(o, std::nullopt);
  if (w.pnlLeft) {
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
  return o;
}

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
  box.exec();
}

}  // namespace tv
