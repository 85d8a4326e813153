// The run wired to real widgets: buttons, status panels, time bar, timer, menus and help viewer.
#include "EditorPreview.h"
#include "EditorRun.h"
#include "HelpViewer.h"
#include "ListFile.h"
#include "RunMenus.h"
#include "SjisText.h"
#include "WidgetRunView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QCheckBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tv {
namespace {

struct Window {
  Window() {
    for (QToolButton** b : {&begin, &rec, &play, &end, &stay, &stop}) *b = new QToolButton(&root);
    bar = new QScrollBar(Qt::Horizontal, &root);
    for (QLabel** l : {&now, &max, &word, &pointer, &message}) *l = new QLabel(&root);
    timer = new QTimer(&root);
    preview = new EditorPreview(&root);
    preview->resize(320, 240);
    preview->setScreenMode(1);
    banner = new QLineEdit(&root);
    drag = new QCheckBox(&root);
    drag->setChecked(true);
    menus = AddEditorRunMenus(&menuBar);

    RunWidgets w;
    w.sbnBegin = begin, w.sbnRec = rec, w.sbnPlay = play, w.sbnEnd = end, w.sbnStay = stay, w.sbnStop = stop;
    w.slbTime = bar, w.lblNow = now, w.lblMax = max;
    w.statusWord = word, w.pointer = pointer, w.message = message;
    w.timFire = timer, w.preview = preview, w.edtText = banner, w.chkFire = drag;
    RunCallbacks cb;
    cb.setCurrentRow = [this](int r) { current = r; };
    cb.selectRows = [this](int a, int b) { selected = {a, b}; };
    cb.addRow = [this] { list.rows.emplace_back(); };
    cb.insertRow = [this] { list.rows.insert(list.rows.begin() + current, ListCells{}); };
    cb.chosenType = [] { return 8; };
    cb.chosenColor = [] { return 2; };
    view = std::make_unique<WidgetRunView>(w, cb);
    run = std::make_unique<EditorRun>(list, preview->burstSlots(), preview->context(), preview->random(), *view);
    view->connect(*run, &menus);
  }

  QWidget root;
  QMenuBar menuBar;
  QToolButton *begin, *rec, *play, *end, *stay, *stop;
  QScrollBar* bar;
  QLabel *now, *max, *word, *pointer, *message;
  QTimer* timer;
  EditorPreview* preview;
  QLineEdit* banner;
  QCheckBox* drag;
  EditorMenuActions menus;
  ProgramList list;
  int current = 0;
  std::pair<int, int> selected{-1, -1};
  std::unique_ptr<WidgetRunView> view;
  std::unique_ptr<EditorRun> run;
};

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(WidgetRunView, ButtonsDriveTheRunAndShowItsState) {
  Window w;
  EXPECT_TRUE(w.stop->isChecked());
  w.play->click();
  EXPECT_TRUE(w.timer->isActive());
  EXPECT_EQ(w.timer->interval(), 50);
  EXPECT_EQ(w.word->text(), Q("再生中"));
  EXPECT_TRUE(w.play->isChecked());
  EXPECT_FALSE(w.stop->isChecked());
  w.stay->click();
  EXPECT_FALSE(w.timer->isActive());
  EXPECT_TRUE(w.stay->isChecked());
  EXPECT_TRUE(w.menus.mnuStay->isChecked());
  EXPECT_EQ(w.word->text(), Q("一時停止"));
  w.menus.mnuStay->trigger();  // the menu item flips the button too
  EXPECT_FALSE(w.stay->isChecked());
  EXPECT_TRUE(w.timer->isActive());
  w.stop->click();
  EXPECT_TRUE(w.stop->isChecked());  // clicking a down stop button leaves it down
  EXPECT_FALSE(w.play->isChecked());
  EXPECT_EQ(w.word->text(), Q("停止"));
  EXPECT_FALSE(w.run->Running());
}

TEST(WidgetRunView, ATimerTickLaunchesAndShowsMessagesAndTheTimeBar) {
  Window w;
  w.list.rows = {ListCells{"0", TypeNames()[3], "", "100", "100"}, ListCells{"5", TypeNames()[3], ColorNames()[1], "1", "1"}};
  w.run->refreshTimeBar();
  w.play->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.run->PlayRow() == 1; }, 2000));  // the first frame
  w.timer->stop();
  EXPECT_EQ(w.message->text(), Q("1発目 配色無し（白く表示されます。）"));
  EXPECT_EQ(w.bar->maximum(), 1);
  EXPECT_EQ(w.bar->value(), 0);
  EXPECT_EQ(w.now->text(), QStringLiteral("1"));
  EXPECT_EQ(w.max->text(), QStringLiteral("2"));
  EXPECT_EQ(w.selected, std::make_pair(0, 0));
  EXPECT_EQ(w.run->PlayRow(), 1);
}

TEST(WidgetRunView, MovingTheTimeBarMovesThePlayRow) {
  Window w;
  w.list.rows.resize(4);
  w.run->refreshTimeBar();
  w.bar->setValue(3);  // as the user's drag ends up
  EXPECT_EQ(w.run->PlayRow(), 3);
  EXPECT_EQ(w.now->text(), QStringLiteral("4"));
  w.bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w.selected, std::make_pair(3, 3));  // selects where the bar stood
  EXPECT_EQ(w.run->PlayRow(), 2);
}

TEST(WidgetRunView, ReleasingTheTimeBarResumesARunningPlayback) {
  Window w;
  w.list.rows.resize(4);
  w.run->refreshTimeBar();
  w.root.show();
  w.play->click();
  w.bar->triggerAction(QAbstractSlider::SliderMove);  // the thumb is dragged: the timer waits
  EXPECT_FALSE(w.timer->isActive());
  QTest::mouseRelease(w.bar, Qt::LeftButton);
  EXPECT_TRUE(w.timer->isActive());
  w.stay->click();
  w.bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QTest::keyRelease(w.bar, Qt::Key_Right);  // paused: the end of the scroll keeps the timer off
  EXPECT_FALSE(w.timer->isActive());
}

TEST(WidgetRunView, RecordingByAClickIntoThePreview) {
  Window w;
  w.rec->click();
  QTest::mouseClick(w.preview, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
  EXPECT_EQ(w.list.rows[0], (ListCells{"0", TypeNames()[8], ColorNames()[2], "200", "80"}));
  EXPECT_EQ(w.message->text(), Q("1発目の空白行に花火を書き込みました。"));
}

TEST(WidgetRunView, BannerAndDragSettingsComeFromTheWidgets) {
  Window w;
  w.banner->setText(Q("花火"));
  EXPECT_EQ(w.view->bannerText(), Sjis("花火"));
  EXPECT_TRUE(w.view->dragFireAllowed());
  w.drag->setChecked(false);
  EXPECT_FALSE(w.view->dragFireAllowed());
}

TEST(RunMenus, CaptionsAndKeys) {
  QMenuBar bar;
  const EditorMenuActions m = AddEditorRunMenus(&bar);
  struct Item {
    QAction* action;
    const char* caption;
    QKeySequence key;
  };
  const Item items[] = {
      {m.mnuPro->menuAction(), "実行(&R)", {}},   {m.mnuBegin, "巻き戻し(&B)", {}},
      {m.mnuRec, "録画(&R)", Qt::Key_F5},         {m.mnuPlay, "再生(P)", Qt::Key_F6},
      {m.mnuEnd, "早送り(&E)", {}},               {m.mnuStay, "一時停止(&T)", Qt::Key_F7},
      {m.mnuStop, "停止(&S)", Qt::Key_F8},        {m.N2->menuAction(), "ｵﾌﾟｼｮﾝ(&O)", {}},
      {m.mnuTypeP, "前の花火タイプへ", Qt::Key_F9}, {m.mnuType, "次の花火タイプへ", Qt::Key_F10},
      {m.mnuColorP, "前の花火カラーへ", Qt::Key_F11}, {m.mnuColor, "次の花火カラーへ", Qt::Key_F12},
      {m.mnuShow->menuAction(), "表示(&V)", {}},  {m.mnuButton, "実行ボタン", {}},
      {m.mnuList, "プログラムリスト", {}},        {m.mnuStatus, "ステータス", {}},
      {m.mnuTool, "ツールボタン", {}},            {m.mnuText, "テキストバー", {}},
      {m.mnuTime, "タイムバー", {}},              {m.mnuHelp->menuAction(), "ヘルプ(&H)", {}},
      {m.mnuContents, "Velyraエディタ ﾍﾙﾌﾟ(&H)", Qt::Key_F1}, {m.mnuHelpSeek, "トピックの検索(&C)", {}},
      {m.mnuAbout, "バージョン情報(&A)...", {}}};
  for (const Item& i : items) {
    EXPECT_EQ(i.action->text(), Q(i.caption));
    EXPECT_EQ(i.action->shortcut(), i.key) << i.caption;
  }
  for (QAction* v : {m.mnuButton, m.mnuList, m.mnuStatus, m.mnuTool, m.mnuText, m.mnuTime}) {
    EXPECT_TRUE(v->isCheckable());
    EXPECT_TRUE(v->isChecked());
  }
}

QStringList MenuTitles(const QMenuBar& bar) {
  QStringList t;
  for (QAction* a : bar.actions()) t << a->text();
  return t;
}

TEST(RunMenus, TheWindowsOwnOptionsMenuMovesBehindTheRunMenu) {
  QMenuBar bar;
  bar.addMenu(Q("ファイル(&F)"));
  bar.addMenu(Q("編集(&E)"));
  QMenu* options = bar.addMenu(Q("ｵﾌﾟｼｮﾝ(&O)"));
  options->addAction(Q("前の花火タイプへ"));
  const EditorMenuActions m = AddEditorRunMenus(&bar, options);
  EXPECT_EQ(MenuTitles(bar), (QStringList{Q("ファイル(&F)"), Q("編集(&E)"), Q("実行(&R)"), Q("ｵﾌﾟｼｮﾝ(&O)"),
                                          Q("表示(&V)"), Q("ヘルプ(&H)")}));
  EXPECT_EQ(m.N2, options);
  EXPECT_EQ(options->actions().size(), 1);  // nothing added twice
}

TEST(RunMenus, UncheckingTheListHidesThePaneAndGreysItsItems) {
  QMenuBar bar;
  const EditorMenuActions m = AddEditorRunMenus(&bar);
  QWidget root;
  ViewWidgets w;
  QWidget *left = new QWidget(&root), *run = new QWidget(left), *status = new QWidget(left);
  w.pnlLeft = left, w.pnlRun = run, w.pnlStatus = status;
  root.show();
  m.mnuList->trigger();
  ApplyViewMenu(m, w);
  EXPECT_FALSE(left->isVisible());
  EXPECT_FALSE(m.mnuButton->isEnabled());
  EXPECT_FALSE(m.mnuStatus->isEnabled());
  m.mnuList->trigger();
  const ViewOptions o = ApplyViewMenu(m, w);
  EXPECT_TRUE(o.programList);
  EXPECT_EQ(left->width(), 194);
  EXPECT_TRUE(run->isVisible());
  EXPECT_TRUE(m.mnuButton->isEnabled());
}

TEST(RunMenus, EachViewItemShowsOrHidesItsBarAndReportsTheMarks) {
  QMenuBar bar;
  const EditorMenuActions m = AddEditorRunMenus(&bar);
  QWidget root;
  ViewWidgets w;
  w.pnlLeft = new QWidget(&root);
  w.pnlTime = new QWidget(&root);
  w.pnlText = new QWidget(&root);
  root.show();
  std::vector<ViewOptions> reported;
  ConnectViewMenu(m, w, [&](const ViewOptions& o) { reported.push_back(o); });
  m.mnuTime->trigger();
  EXPECT_FALSE(w.pnlTime->isVisible());
  EXPECT_TRUE(w.pnlText->isVisible());
  m.mnuTime->trigger();
  EXPECT_TRUE(w.pnlTime->isVisible());
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_FALSE(reported[0].timeBar);
  EXPECT_TRUE(reported[1].timeBar);
  EXPECT_TRUE(reported[0].textBar);
}

TEST(HelpViewer, TheHelpItemsOpenOneViewerOnItsContentsOrItsFinder) {
  QWidget window;
  QMenuBar bar(&window);
  const EditorMenuActions m = AddEditorRunMenus(&bar);
  ConnectHelpMenu(m, &window);
  m.mnuContents->trigger();
  auto* viewer = window.findChild<HelpViewer*>();
  ASSERT_NE(viewer, nullptr) << "no Tarvelle.hlp beside the test program?";
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->currentTopic(), 0);
  m.mnuHelpSeek->trigger();
  EXPECT_EQ(window.findChildren<HelpViewer*>().size(), 1);
  EXPECT_TRUE(viewer->queryField()->isVisible());
}

TEST(HelpViewer, ContentsAndFinder) {
  auto help = HelpFile::load(TARVELLE_HELP_FILE);
  ASSERT_TRUE(help.has_value());
  HelpViewer v(*help);
  v.showContents();
  EXPECT_EQ(v.currentTopic(), 0);
  EXPECT_EQ(v.contentsList()->count(), static_cast<int>(help->topics().size()));
  EXPECT_TRUE(v.page()->toPlainText().contains(Q("目次")));
  v.showFinder();
  QTest::keyClicks(v.queryField(), QStringLiteral("xss-lock"));
  ASSERT_GE(v.resultList()->count(), 1);
  EXPECT_EQ(help->topics()[static_cast<size_t>(v.currentTopic())].id, u"linux");
  EXPECT_TRUE(v.page()->toPlainText().contains(QStringLiteral("xautolock")));
}

}  // namespace
}  // namespace tv
