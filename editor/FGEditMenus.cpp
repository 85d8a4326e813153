#include "FGEdit.h"
#include "VideoExportCommand.h"

#include <QAction>
#include <QMenuBar>

#include <utility>

namespace tv {

// File, Edit and options menus with their keys here; run, view and help from the run's menus.
void TfrmGEdit::buildMenus() {
  QMenuBar* bar = menuBar();
  auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                     void (TfrmGEdit::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  mnuFile = bar->addMenu(QStringLiteral("ファイル(&F)"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuNew = item(mnuFile, "mnuNew", QStringLiteral("新規作成(&N)"), {}, &TfrmGEdit::mnuNewClick);
  mnuOpen = item(mnuFile, "mnuOpen", QStringLiteral("開く(&O)..."), {}, &TfrmGEdit::mnuOpenClick);
  mnuLoad = item(mnuFile, "mnuLoad", QStringLiteral("追加読み込み(&L)"), {}, &TfrmGEdit::mnuLoadClick);
  mnuFile->addSeparator();
  mnuSave = item(mnuFile, "mnuSave", QStringLiteral("上書き保存(&S)"), {}, &TfrmGEdit::mnuSaveClick);
  mnuSaveAs = item(mnuFile, "mnuSaveAs", QStringLiteral("名前をつけて保存(&A)..."), {}, &TfrmGEdit::mnuSaveAsClick);
  AddVideoExportItem(*this, mnuFile);
  mnuFile->addSeparator();
  mnuExit = mnuFile->addAction(QStringLiteral("終了(&X)"));
  mnuExit->setObjectName(QStringLiteral("mnuExit"));
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);

  mnuEdit = bar->addMenu(QStringLiteral("編集(&E)"));
  mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
  mnuCut = item(mnuEdit, "mnuCut", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X),
                &TfrmGEdit::mnuCutClick);
  mnuCopy = item(mnuEdit, "mnuCopy", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                 &TfrmGEdit::mnuCopyClick);
  mnuPaste = item(mnuEdit, "mnuPaste", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V),
                  &TfrmGEdit::mnuPasteClick);
  mnuSelectDelete = item(mnuEdit, "mnuSelectDelete", QStringLiteral("削除(&D)"),
                         QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmGEdit::mnuSelectDeleteClick);
  mnuEdit->addSeparator();
  N1 = item(mnuEdit, "N1", QStringLiteral("行を追加(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmGEdit::mnuAddClick);
  mnuInsert = item(mnuEdit, "mnuInsert", QStringLiteral("行を挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I),
                   &TfrmGEdit::mnuInsertClick);

  N2 = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  N2->setObjectName(QStringLiteral("N2"));
  mnuTypeP = item(N2, "mnuTypeP", QStringLiteral("前の花火タイプへ"), QKeySequence(Qt::Key_F9), &TfrmGEdit::mnuTypePClick);
  mnuType = item(N2, "mnuType", QStringLiteral("次の花火タイプへ"), QKeySequence(Qt::Key_F10), &TfrmGEdit::mnuTypeClick);
  N2->addSeparator();
  mnuColorP = item(N2, "mnuColorP", QStringLiteral("前の花火カラーへ"), QKeySequence(Qt::Key_F11),
                   &TfrmGEdit::mnuColorPClick);
  mnuColor = item(N2, "mnuColor", QStringLiteral("次の花火カラーへ"), QKeySequence(Qt::Key_F12),
                  &TfrmGEdit::mnuColorClick);

  // Run, then the options menu moved behind it, view and help. F5 to F8 belong to the run items
  // alone: a second owner of the key would make Qt call it ambiguous.
  runMenus = AddEditorRunMenus(bar, N2);
  runMenus.mnuTypeP = mnuTypeP;
  runMenus.mnuType = mnuType;
  runMenus.mnuColorP = mnuColorP;
  runMenus.mnuColor = mnuColor;
  const std::pair<QAction*, const char*> names[] = {
      {runMenus.mnuBegin, "mnuBegin"},   {runMenus.mnuRec, "mnuRec"},       {runMenus.mnuPlay, "mnuPlay"},
      {runMenus.mnuEnd, "mnuEnd"},       {runMenus.mnuStay, "mnuStay"},     {runMenus.mnuStop, "mnuStop"},
      {runMenus.mnuButton, "mnuButton"}, {runMenus.mnuList, "mnuList"},     {runMenus.mnuStatus, "mnuStatus"},
      {runMenus.mnuTool, "mnuTool"},     {runMenus.mnuText, "mnuText"},     {runMenus.mnuTime, "mnuTime"},
      {runMenus.mnuContents, "mnuContents"}, {runMenus.mnuHelpSeek, "mnuHelpSeek"}, {runMenus.mnuAbout, "mnuAbout"}};
  for (const auto& [action, name] : names) action->setObjectName(QString::fromLatin1(name));
  runMenus.mnuPro->setObjectName(QStringLiteral("mnuPro"));
  runMenus.mnuShow->setObjectName(QStringLiteral("mnuShow"));
  runMenus.mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  ConnectHelpMenu(runMenus, this);
}

}  // namespace tv
