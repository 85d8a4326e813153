// The editor window with its run wired in: keys and buttons of the run bar, recording by clicks
// and drags into the real preview, playback selecting rows, view options and their settings,
// Up/Down in the fields. Offscreen; ticks are driven by hand so that every run is the same.
#include "EditorPreview.h"
#include "FGEdit.h"
#include "HelpFile.h"
#include "HelpViewer.h"
#include "ListGrid.h"
#include "ScriptedPrompts.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tv {
namespace {

// The list holds its cells as Shift-JIS bytes while the literals here are UTF-8, so Japanese cell
// text has to pass through this before it is loaded or compared.
std::string S(const char* utf8) { return Sjis(utf8); }

// Scans row by row and stops at the first pixel whose colour is not black. The mask drops the
// alpha byte, so an opaque black pixel, 0xFF000000, counts as dark. The cast to QRgb needs an
// image of 32 bits per pixel. An empty image gives false.
bool AnyLitPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) != 0) return true;
  }
  return false;
}

// Each test has its own temporary folder, so the settings file does not exist until an editor of
// that test writes it. A test calls open(), usually fills the list with load(), starts a run by
// key or button, and then moves time forward with tick().
class EditorWiring : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  std::string iniPath() const { return Utf16ToSjis(dir_.filePath(QStringLiteral("Tarvelle.ini")).toStdU16String()); }

  // The prompts, row buffer and sound double go in before the window is shown, so nothing the test
  // does can reach the real ones. The wait for activation matters because key and focus checks
  // depend on an active window. It is an EXPECT because a gtest ASSERT cannot be used in a
  // function that returns a value.
  TfrmGEdit& open() {
    editor_ = std::make_unique<TfrmGEdit>(nullptr, iniPath(), "");
    editor_->setPrompts(std::make_unique<ScriptedPrompts>(log_));
    editor_->setRowBuffer(&buffer_);
    editor_->setSoundPort(&sound_);
    editor_->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
    return *editor_;
  }

  // Replaces the whole list through the model, then puts the cursor on the first cell. Two tests
  // expect Modified to be false after this, so loading must not count as a change by the user.
  void load(TfrmGEdit& e, const std::vector<ListCells>& rows, const std::string& banner = {}) {
    e.listModel().replaceWith([&](ProgramList& l) {
      l.rows = rows;
      l.banner = banner;
      return true;
    });
    e.setCurrentCell(0, 0);
  }

  // The frame timer is kept off: the test runs the ticks itself.
  void tick(TfrmGEdit& e, int n = 1) {
    // Calls the tick handler directly, so n ticks pass however slow the machine is. The stop
    // afterwards keeps a timer event from slipping in an extra tick when events are next
    // processed.
    for (int i = 0; i < n; ++i) e.run().TimFireTimer();
    e.TimFire->stop();
  }

  // A press at `from`, one move to `to` with the left button held, the release there.
  static void dragInPreview(TfrmGEdit& e, QPoint from, QPoint to) {
    // The move is built by hand because it must report the left button as held while naming no
    // button as its cause, which is how Qt describes a drag. sendEvent delivers it at once, so it
    // is handled before the release.
    QTest::mousePress(e.pbxScreen, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), e.pbxScreen->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(e.pbxScreen, &move);
    QTest::mouseRelease(e.pbxScreen, Qt::LeftButton, {}, to);
  }

  // Sends the key to the window, not to the focused control, then stops the timer that a run key
  // may have started.
  void key(TfrmGEdit& e, Qt::Key k) {
    QTest::keyClick(&e, k);
    e.TimFire->stop();
  }

  QTemporaryDir dir_;
  PromptLog log_;
  RowBuffer buffer_;
  test::FakeSoundPort sound_;
  // Declared last so that it is destroyed first: the editor has been handed the log, the buffer
  // and the sound port above, and they must outlive it.
  std::unique_ptr<TfrmGEdit> editor_;
};

TEST_F(EditorWiring, MenuBarRunsFromFileToHelpWithTheRunKeysOnTheRunItems) {
  TfrmGEdit& e = open();
  QStringList captions;
  for (QAction* a : e.menuBar()->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("実行(&R)"),
                                   QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"), QStringLiteral("表示(&V)"), QStringLiteral("ヘルプ(&H)")}));
  EXPECT_EQ(e.runMenus.mnuRec->shortcut(), QKeySequence(Qt::Key_F5));
  // The keys belong to the menu actions alone. If a button carried the same key, Qt would see an
  // ambiguous shortcut and run neither.
  for (QToolButton* b : {e.sbnBegin, e.sbnRec, e.sbnPlay, e.sbnEnd, e.sbnStay, e.sbnStop})
    EXPECT_TRUE(b->shortcut().isEmpty()) << b->objectName().toStdString();
  EXPECT_EQ(e.runMenus.mnuContents->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(EditorWiring, RunKeysPlayPauseAndStopThroughTheWindow) {
  TfrmGEdit& e = open();
  load(e, {{"0", S("牡丹"), S("赤"), "100", "100"}, {"30", S("菊"), S("青"), "200", "100"}});
  e.edtTime->setFocus();  // the keys act whichever control has the focus

  // Sent without key(), which would stop the timer before its state and its 50 ms interval could
  // be checked.
  QTest::keyClick(&e, Qt::Key_F6);
  EXPECT_TRUE(e.TimFire->isActive());
  EXPECT_EQ(e.TimFire->interval(), 50);
  e.TimFire->stop();
  EXPECT_EQ(e.stbMainPanels[0]->text(), QStringLiteral("再生中"));
  EXPECT_TRUE(e.sbnPlay->isChecked());
  EXPECT_FALSE(e.sbnStop->isChecked());
  EXPECT_TRUE(e.run().Running());

  key(e, Qt::Key_F7);
  EXPECT_EQ(e.stbMainPanels[0]->text(), QStringLiteral("一時停止"));
  EXPECT_TRUE(e.runMenus.mnuStay->isChecked());
  EXPECT_TRUE(e.sbnStay->isChecked());

  // The same key resumes: F7 is a toggle, and the menu item's check mark has to follow it both
  // ways.
  key(e, Qt::Key_F7);
  EXPECT_EQ(e.stbMainPanels[0]->text(), QStringLiteral("再生中"));
  EXPECT_FALSE(e.runMenus.mnuStay->isChecked());

  // Recording is entered straight from playback, with no stop in between.
  key(e, Qt::Key_F5);
  EXPECT_EQ(e.stbMainPanels[0]->text(), QStringLiteral("録画中"));
  EXPECT_TRUE(e.run().Recording());
  EXPECT_TRUE(e.sbnRec->isChecked());

  // The ticks let the row at time 0 launch, so that stopping has something to undo: F8 must bring
  // PlayRow back to 0 and leave the canvas black.
  tick(e, 3);
  key(e, Qt::Key_F8);
  EXPECT_EQ(e.stbMainPanels[0]->text(), QStringLiteral("停止"));
  EXPECT_FALSE(e.TimFire->isActive());
  EXPECT_FALSE(e.run().Running());
  EXPECT_TRUE(e.sbnStop->isChecked());
  EXPECT_EQ(e.PlayRow, 0);
  EXPECT_FALSE(AnyLitPixel(e.pbxScreen->canvas().image()));
}

TEST_F(EditorWiring, TwoClicksRecordedIntoANewListWriteRowsOneAndTwo) {
  TfrmGEdit& e = open();
  e.sbnTypeClick(3);   // 牡丹
  e.sbnColorClick(2);  // 緑
  QTest::mouseClick(e.sbnRec, Qt::LeftButton);
  e.TimFire->stop();
  // The scales are percentages from screen to preview, so a click is converted back with pixel *
  // 100 / scale in whole numbers. At a scale of 50, a click at x = 120 would be stored as 240. The
  // two assertions keep the divisions below from dividing by zero.
  const int sx = e.pbxScreen->scaleX(), sy = e.pbxScreen->scaleY();
  ASSERT_GT(sx, 0);
  ASSERT_GT(sy, 0);

  QTest::mouseClick(e.pbxScreen, Qt::LeftButton, {}, QPoint(120, 60));
  EXPECT_EQ(e.stbMainPanels[2]->text(), QStringLiteral("1発目の空白行に花火を書き込みました。"));
  EXPECT_TRUE(e.Modified);
  tick(e, 5);  // the first launches row 1; LaunchTicks counts every one of them
  QTest::mouseClick(e.pbxScreen, Qt::LeftButton, {}, QPoint(40, 90));
  tick(e);

  const ProgramList& l = e.list();
  ASSERT_EQ(l.rowCount(), 2);
  EXPECT_EQ(l.rows[0], (ListCells{"0", S("牡丹"), S("緑"), std::to_string(120 * 100 / sx), std::to_string(60 * 100 / sy)}));
  // The time cell holds the ticks since the row before, not since the start: five ticks passed
  // after the first click, hence 5.
  EXPECT_EQ(l.rows[1], (ListCells{"5", S("牡丹"), S("緑"), std::to_string(40 * 100 / sx), std::to_string(90 * 100 / sy)}));
  // Column 3 is the left position. Reading it through the model shows that the grid sees the
  // recorded row, not just the list behind it.
  EXPECT_EQ(e.listModel().data(e.listModel().index(1, 3)).toString(), QString::number(40 * 100 / sx));
  EXPECT_EQ(e.stbListPanels[0]->text(), QStringLiteral("2/2"));
  EXPECT_EQ(e.lblMax->text(), QStringLiteral("2"));
  EXPECT_TRUE(AnyLitPixel(e.pbxScreen->canvas().image()));
  // Recording never stops by itself.
  tick(e, 200);
  EXPECT_TRUE(e.run().Running());
}

TEST_F(EditorWiring, ClicksWhilePlayingOrStoppedWriteNothing) {
  TfrmGEdit& e = open();
  load(e, {{"0", S("菊"), S("赤"), "50", "50"}});
  // The first click comes while stopped, the second while playing. Checking both the row count and
  // the old cell catches an appended row as well as an overwritten one.
  QTest::mouseClick(e.pbxScreen, Qt::LeftButton, {}, QPoint(30, 30));
  QTest::mouseClick(e.sbnPlay, Qt::LeftButton);
  e.TimFire->stop();
  QTest::mouseClick(e.pbxScreen, Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_EQ(e.list().rowCount(), 1);
  EXPECT_EQ(e.list().rows[0][kColLeft], "50");
  EXPECT_FALSE(e.Modified);
}

TEST_F(EditorWiring, DraggingWhileRecordingWritesARowPerMoveAndLaunchesIt) {
  TfrmGEdit& e = open();
  e.chkFire->setChecked(true);
  QTest::mouseClick(e.sbnRec, Qt::LeftButton);
  e.TimFire->stop();
  dragInPreview(e, QPoint(20, 20), QPoint(30, 25));
  e.TimFire->stop();
  const int sx = e.pbxScreen->scaleX();
  ASSERT_EQ(e.list().rowCount(), 2);
  // The move's row goes in before the press's row (both due at once); the move then ran one
  // tick, which launched both.
  EXPECT_EQ(e.list().rows[0][kColLeft], std::to_string(30 * 100 / sx));
  // A press at x = 20 and a move to x = 30 leave the later point on top. The expected values are
  // rounded down by the whole-number division, just as the recorded ones are.
  EXPECT_EQ(e.list().rows[1][kColLeft], std::to_string(20 * 100 / sx));
  EXPECT_EQ(e.list().rows[0][kColTime], "0");
  EXPECT_EQ(e.list().rows[1][kColTime], "0");
  EXPECT_EQ(e.PlayRow, 2);
  // The timer is stopped and tick() is not called here, so the one tick counted was run by the
  // move itself.
  EXPECT_EQ(e.run().LaunchTicks(), 1);
  EXPECT_FALSE(e.run().Dragging());
  // This panel gives the pointer position in screen coordinates, converted from the preview point
  // (30, 25) with the separate scales for x and y.
  EXPECT_EQ(e.stbMainPanels[1]->text(), QString::fromStdString(std::to_string(30 * 100 / e.pbxScreen->scaleX()) + " x " +
                                                                std::to_string(25 * 100 / e.pbxScreen->scaleY())));
}

TEST_F(EditorWiring, WithoutDragLaunchingAMoveWithTheButtonHeldWritesNothing) {
  TfrmGEdit& e = open();
  e.chkFire->setChecked(false);
  QTest::mouseClick(e.sbnRec, Qt::LeftButton);
  e.TimFire->stop();
  dragInPreview(e, QPoint(20, 20), QPoint(30, 25));
  // The press still records its own row; only the move adds none. The single row must therefore
  // hold the press position, x = 20, and not 30.
  ASSERT_EQ(e.list().rowCount(), 1);
  EXPECT_EQ(e.list().rows[0][kColLeft], std::to_string(20 * 100 / e.pbxScreen->scaleX()));
  EXPECT_EQ(e.run().LaunchTicks(), 0);  // no tick ran for the move
}

TEST_F(EditorWiring, ListOfTimeZeroRowsLaunchesAllInOneTickAndSelectsThem) {
  TfrmGEdit& e = open();
  load(e, {{"0", S("菊"), S("赤"), "100", "80"}, {"0", S("牡丹"), S("緑"), "300", "200"},
           {"0", S("千輪"), S("黄"), "500", "300"}, {"0", S("柳"), S("白"), "200", "400"}});
  QTest::mouseClick(e.sbnPlay, Qt::LeftButton);
  tick(e);
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(e.sgdList->selectionModel()->isRowSelected(r, {})) << r;
  // With several launches in one tick the last one decides the current cell: row index 3, column
  // 4. Focus goes to the field of that column, and the labels count from one, so they show 4.
  EXPECT_EQ(e.currentRow(), 3);
  EXPECT_EQ(e.currentColumn(), 4);
  EXPECT_EQ(e.focusWidget(), e.edtHeight);
  EXPECT_EQ(e.lblNow->text(), QStringLiteral("4"));
  EXPECT_EQ(e.stbListPanels[0]->text(), QStringLiteral("4/4"));
  EXPECT_EQ(e.PlayRow, 4);
  tick(e);
  EXPECT_TRUE(AnyLitPixel(e.pbxScreen->canvas().image()));

  // The playback ends by itself once every burst has burnt out.
  for (int i = 0; i < 2000 && e.run().Running(); ++i) tick(e);
  // The loop above gives up after 2000 ticks, so a playback that never ended fails here instead of
  // hanging the test.
  EXPECT_FALSE(e.run().Running());
  EXPECT_EQ(e.stbMainPanels[0]->text(), QStringLiteral("停止"));
  EXPECT_EQ(e.slbTime->value(), 0);
}

TEST_F(EditorWiring, BadRowsAreReportedInTheMessagePanel) {
  TfrmGEdit& e = open();
  // Row 1 has an empty colour, row 2 a time that is not a number, and row 3 an unknown type. The
  // panel names row 2 after the first tick and row 3 after the second, so a bad row does not end
  // the run, and a newer message replaces the older.
  load(e, {{"0", S("菊"), "", "100", "80"}, {"x", S("菊"), S("赤"), "1", "1"}, {"0", S("花"), S("赤"), "1", "1"}});
  QTest::mouseClick(e.sbnPlay, Qt::LeftButton);
  tick(e);
  EXPECT_EQ(e.stbMainPanels[2]->text(), QStringLiteral("2 発目 不発 (記述に誤りがあります。)"));
  tick(e);
  EXPECT_EQ(e.stbMainPanels[2]->text(), QStringLiteral("3 発目 不発（花火の種類が不正です。）"));
}

TEST_F(EditorWiring, CharacterRowsTakeTheBannerBytesAsTheFileHoldsThem) {
  TfrmGEdit& e = open();
  // "あ" followed by a lead byte with no trail byte: the line shows a substitute for the last byte.
  const std::string banner = "\x82\xA0\x82";
  const ListCells row{"0", S("文字"), S("赤"), "10", "10"};
  load(e, {row, row}, banner);
  // Puts in the field exactly what the banner converts to, which marks the line as unchanged. The
  // broken last byte cannot be recovered from that text, so a lone "\x82" among the glyphs can
  // only have come from the banner's own bytes.
  e.edtText->setText(QString::fromStdU16String(SjisToUtf16(banner)));
  std::vector<std::string> glyphs;
  // Notes the glyph of each burst as it launches. The two rows take one character each, in order:
  // first the two-byte one, then the single byte left over.
  e.run().onLaunch = [&](int slot) { glyphs.push_back(e.pbxScreen->burstSlots().Glyph[static_cast<size_t>(slot)]); };
  QTest::mouseClick(e.sbnPlay, Qt::LeftButton);
  tick(e);
  EXPECT_EQ(glyphs, (std::vector<std::string>{"\x82\xA0", "\x82"}));

  // A line the user has changed is taken as it now reads.
  e.edtText->setText(QStringLiteral("花火"));
  glyphs.clear();
  // Stopping first makes the next playback begin again at the first row and the first character.
  key(e, Qt::Key_F8);
  QTest::mouseClick(e.sbnPlay, Qt::LeftButton);
  tick(e);
  EXPECT_EQ(glyphs, (std::vector<std::string>{S("花"), S("火")}));
}

TEST_F(EditorWiring, TimeBarMovedByTheUserSetsThePlayRow) {
  TfrmGEdit& e = open();
  load(e, {{"0", S("菊"), S("赤"), "1", "1"}, {"5", S("菊"), S("赤"), "1", "1"}, {"5", S("菊"), S("赤"), "1", "1"}});
  // The bar counts from zero and the label from one, so the value 2 selects the third row and
  // shows 3.
  e.slbTime->setValue(2);
  EXPECT_EQ(e.PlayRow, 2);
  EXPECT_EQ(e.lblNow->text(), QStringLiteral("3"));
  EXPECT_EQ(e.lblMax->text(), QStringLiteral("3"));
  QTest::mouseClick(e.sbnPlay, Qt::LeftButton);
  // A row at time 0 goes off in the first tick, so one at time 5 needs the sixth. The rows before
  // it are skipped and their times are not added to the wait.
  tick(e, 6);  // only the last row, 5 ticks after the start of the run
  EXPECT_EQ(e.currentRow(), 2);
  EXPECT_EQ(e.PlayRow, 3);
}

TEST_F(EditorWiring, ScreenSizeChoiceRescalesThePreview) {
  TfrmGEdit& e = open();
  e.cmbSize->setCurrentIndex(1);  // 640 x 480
  // The percentage is rounded down: a preview 320 pixels wide gives 50 for a 640-wide screen and
  // 25 for a 1280-wide one.
  EXPECT_EQ(e.pbxScreen->scaleX(), e.pbxScreen->width() * 100 / 640);
  EXPECT_EQ(e.pbxScreen->scaleY(), e.pbxScreen->height() * 100 / 480);
  e.cmbSize->setCurrentIndex(5);  // 1280 x 1024
  EXPECT_EQ(e.pbxScreen->scaleX(), e.pbxScreen->width() * 100 / 1280);
}

TEST_F(EditorWiring, UncheckingTheProgramListHidesThePaneAndGreysItsTwoItems) {
  TfrmGEdit& e = open();
  // The run bar is hidden before the pane around it, so that showing the pane again can prove the
  // bar's own setting was kept and not reset.
  e.runMenus.mnuButton->trigger();  // run bar off, inside the pane
  e.runMenus.mnuList->trigger();
  EXPECT_FALSE(e.pnlLeft->isVisible());
  EXPECT_FALSE(e.runMenus.mnuButton->isEnabled());
  EXPECT_FALSE(e.runMenus.mnuStatus->isEnabled());
  EXPECT_TRUE(e.stbMain->isVisible());
  EXPECT_FALSE(e.viewOptions.programList);

  e.runMenus.mnuList->trigger();
  EXPECT_TRUE(e.pnlLeft->isVisible());
  EXPECT_EQ(e.pnlLeft->width(), 194);
  EXPECT_TRUE(e.runMenus.mnuButton->isEnabled());
  EXPECT_FALSE(e.pnlRun->isVisible());
  EXPECT_TRUE(e.pnlStatus->isVisible());

  e.runMenus.mnuStatus->trigger();
  // The status item takes away the size choice and the drag box, while the status bar at the
  // bottom stays.
  EXPECT_FALSE(e.cmbSize->isVisible());
  EXPECT_FALSE(e.chkFire->isVisible());
  EXPECT_TRUE(e.stbMain->isVisible());
}

TEST_F(EditorWiring, ViewOptionsAreWrittenToSectionEditAndReadByTheNextEditor) {
  {
    // The reference dies with the editor at the end of this block, so it is kept from view
    // afterwards.
    TfrmGEdit& e = open();
    e.runMenus.mnuTool->trigger();
    e.runMenus.mnuTime->trigger();
    e.runMenus.mnuText->trigger();
    ASSERT_TRUE(e.close());
    editor_.reset();
  }
  // Reading the file directly separates a failure to write from a failure to read. Three options
  // are off and three on, so neither all-on nor all-off values could pass.
  const EditSettings s = ReadEditSettings(iniPath(), 1024, 768);
  EXPECT_FALSE(s.ToolButton);
  EXPECT_FALSE(s.TimeBar);
  EXPECT_FALSE(s.TextBar);
  EXPECT_TRUE(s.RunButton);
  EXPECT_TRUE(s.ProgramList);
  EXPECT_TRUE(s.Status);

  TfrmGEdit& next = open();
  EXPECT_FALSE(next.runMenus.mnuTool->isChecked());
  EXPECT_FALSE(next.runMenus.mnuTime->isChecked());
  EXPECT_FALSE(next.runMenus.mnuText->isChecked());
  EXPECT_TRUE(next.runMenus.mnuButton->isChecked());
  EXPECT_FALSE(next.pnlTool->isVisible());
  EXPECT_FALSE(next.pnlTime->isVisible());
  EXPECT_FALSE(next.pnlText->isVisible());
  EXPECT_TRUE(next.pnlRun->isVisible());
}

TEST_F(EditorWiring, DownInAFieldStepsToTheNextRowAndKeepsTheField) {
  TfrmGEdit& e = open();
  // The widths run from 10 to 14, so the text in the field tells which row it belongs to.
  load(e, {{"0", "", "", "10", "1"}, {"0", "", "", "11", "1"}, {"0", "", "", "12", "1"},
           {"0", "", "", "13", "1"}, {"0", "", "", "14", "1"}});
  e.setCurrentCell(2, 3);
  ASSERT_EQ(e.focusWidget(), e.edtWidth);
  QTest::keyClick(e.edtWidth, Qt::Key_Down);
  EXPECT_EQ(e.currentRow(), 3);
  EXPECT_EQ(e.focusWidget(), e.edtWidth);
  EXPECT_EQ(e.edtWidth->text(), QStringLiteral("13"));
  // The whole text is selected after the step, so typing at once replaces the value.
  EXPECT_EQ(e.edtWidth->selectedText(), QStringLiteral("13"));
  QTest::keyClick(e.edtWidth, Qt::Key_Down);
  QTest::keyClick(e.edtWidth, Qt::Key_Down);  // on the last row: nothing changes
  EXPECT_EQ(e.currentRow(), 4);
  EXPECT_FALSE(e.Modified);
}

TEST_F(EditorWiring, F1OpensTheHelpContentsAndTheFinderItemTheTopicFinder) {
  // A missing file would put up an error box; the build writes the file beside the tests.
  ASSERT_TRUE(QFile::exists(EditorHelpPath())) << EditorHelpPath().toStdString();
  TfrmGEdit& e = open();
  e.edtTime->setFocus();
  QTest::keyClick(&e, Qt::Key_F1);
  auto* viewer = e.findChild<HelpViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  auto* tabs = viewer->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // The index is remembered instead of being written as a number, so the test only requires that
  // the finder is on a different tab.
  const int contentsTab = tabs->currentIndex();
  e.runMenus.mnuHelpSeek->trigger();
  EXPECT_EQ(e.findChildren<HelpViewer*>().size(), 1);  // the same viewer, now on the finder
  EXPECT_NE(tabs->currentIndex(), contentsTab);
  viewer->close();
}

TEST_F(EditorWiring, AboutItemShowsTheInformationBox) {
  TfrmGEdit& e = open();
  QString caption, text;
  // Triggering the item blocks in the box's own event loop, so the reader has to be queued
  // beforehand. It runs inside that loop, copies the texts while the box is open and then accepts
  // it, which lets trigger() return.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      text = box->text();
      box->accept();
    }
  });
  e.runMenus.mnuAbout->trigger();
  EXPECT_EQ(caption, QStringLiteral("情報"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Title     : Velyraスクリーンセーバー２"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Virsion   : 2.1.0.0")));
}

TEST_F(EditorWiring, ClosingStopsTheTimerAndTheSounds) {
  TfrmGEdit& e = open();
  load(e, {{"0", S("菊"), S("赤"), "1", "1"}});
  QTest::mouseClick(e.sbnPlay, Qt::LeftButton);
  ASSERT_TRUE(e.TimFire->isActive());
  // Sounds may already have been stopped while the run was starting, so only the increase caused
  // by closing is checked.
  const int stopsBefore = sound_.stops;
  ASSERT_TRUE(e.close());
  EXPECT_FALSE(e.TimFire->isActive());
  EXPECT_GT(sound_.stops, stopsBefore);
}

}  // namespace
}  // namespace tv
