// The editor session without a window: the file commands with their questions, the banner's
// bytes, the row commands over the selection, the fields' commit rules, the run's recording into
// the session's list, and section Edit at opening and closing.
#include "EditorRun.h"
#include "EditorSession.h"
#include "EditorSessionRunView.h"
#include "EditorTexts.h"
#include "FileIo.h"
#include "FakeSessionView.h"
#include "ListFile.h"
#include "RowName.h"
#include "SjisText.h"
#include "StorageTestSupport.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;
using test::FakeSessionView;
using test::ScriptedAsk;
using Answer = EditorAsk::Answer;

ListCells Row(const std::string& time, const std::string& left = "100") {
  return {time, TypeNames()[3], ColorNames()[1], left, "200"};
}

std::vector<std::string> Times(const ProgramList& list) {
  std::vector<std::string> t;
  for (const ListCells& r : list.rows) t.push_back(r[kColTime]);
  return t;
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : session(view, ask, folder.file("Tarvelle.ini"), (folder.path() / "").string()) {
    view.session = &session;
    session.setRowBuffer(buffer);
    view.banner = SjisToUtf16(Sjis(editor_text::kDefaultBanner));
    session.opened();
  }

  // A list file of rows with these times (and the banner) in the test's folder.
  std::string listFile(const std::string& name, const std::vector<std::string>& times, const std::string& banner = "abc") {
    ProgramList list;
    list.rows.clear();
    for (const std::string& t : times) list.rows.push_back(Row(t));
    list.banner = banner;
    const std::string path = folder.file(name);
    EXPECT_FALSE(WriteListFile(path, list));
    return path;
  }
  void open(const std::string& path) {
    ask.openFiles.push_back(path);
    session.mnuOpenClick();
  }
  void setRows(const std::vector<std::string>& times) {
    session.Modified = false;
    open(listFile("rows.fwl", times));
    ASSERT_EQ(Times(session.list()), times);
  }

  test::TempFolder folder;
  FakeSessionView view;
  ScriptedAsk ask;
  RowBuffer buffer;
  EditorSession session;
};

TEST_F(SessionTest, OpensUnderTheNewCaptionWithTheFirstRowShown) {
  EXPECT_EQ(session.caption(), Sjis("Velyraエディタ２"));
  EXPECT_EQ(view.rowStatus, "1/1");
  ASSERT_TRUE(view.current);
  EXPECT_EQ(view.current->row, 0);
  EXPECT_EQ(view.focus, 0) << "the Time field has the focus";
  EXPECT_EQ(session.list().banner, Sjis("ここに文字を入力"));
  EXPECT_FALSE(session.Modified);
}

// The unsaved-changes question before a command that drops the list (here: new).
struct AskCase {
  const char* name;
  bool modified;
  std::vector<Answer> answers;
  std::string saveAnswer;  // the save dialog's answer when asked ("" = cancel)
  bool listDropped;
  int saveDialogs;
};

class UnsavedChanges : public SessionTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(UnsavedChanges, DecideWhetherTheCommandGoesOn) {
  const AskCase& c = GetParam();
  setRows({"1", "2", "3"});
  session.Modified = c.modified;
  session.ListFileName.clear();  // a list never saved: Yes asks for a name
  ask.answers.assign(c.answers.begin(), c.answers.end());
  if (!c.saveAnswer.empty()) ask.saveFiles.push_back(folder.file(c.saveAnswer));
  session.mnuNewClick();
  EXPECT_EQ(ask.questions.size(), c.modified ? 1u : 0u);
  if (c.modified) {
    EXPECT_EQ(ask.questions[0], Sjis("内容が変更されています\r\r内容を保存しますか？"));
  }
  EXPECT_EQ(static_cast<int>(ask.saveStartNames.size()), c.saveDialogs);
  EXPECT_EQ(session.list().rowCount(), c.listDropped ? 1 : 3);
  if (c.listDropped) {
    EXPECT_FALSE(session.Modified);
    EXPECT_EQ(session.caption(), Sjis("Velyraエディタ"));
  }
  if (!c.saveAnswer.empty()) {
    ProgramList saved;
    EXPECT_FALSE(ReadListFile(folder.file(c.saveAnswer), saved));
    EXPECT_EQ(Times(saved), (std::vector<std::string>{"1", "2", "3"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavedChanges,
    ::testing::Values(AskCase{"Unmodified", false, {}, "", true, 0},
                      AskCase{"No", true, {Answer::No}, "", true, 0},
                      AskCase{"Cancel", true, {Answer::Cancel}, "", false, 0},
                      AskCase{"YesButSaveCancelled", true, {Answer::Yes}, "", false, 1},
                      AskCase{"YesSaved", true, {Answer::Yes}, "kept.fwl", true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, OpenTakesTheFileNameIntoTheCaptionAndKeepsTheRowIndexWhereItCan) {
  setRows({"1", "2", "3", "4"});
  view.click(3, 1);
  const std::string path = listFile("two.fwl", {"7", "8"});
  open(path);
  EXPECT_EQ(Times(session.list()), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(session.ListFileName, path);
  EXPECT_EQ(session.caption(), Sjis("Velyraエディタ - ") + path);
  EXPECT_EQ(session.currentRow(), 1) << "row 3 is gone: the last row";
  EXPECT_EQ(view.fields.time, u"8");
  EXPECT_EQ(view.rowStatus, "2/2");
  EXPECT_FALSE(session.Modified);
}

TEST_F(SessionTest, AFailedOpenSaysSoAndKeepsTheFileName) {
  const std::string path = listFile("one.fwl", {"5"});
  open(path);
  const std::string caption = session.caption();
  open(folder.file("missing.fwl"));
  ASSERT_EQ(ask.errors.size(), 1u);
  EXPECT_EQ(ask.errors[0], Sjis("ファイルを開くのに失敗しました"));
  EXPECT_EQ(session.ListFileName, path);
  EXPECT_EQ(session.caption(), caption);
}

TEST_F(SessionTest, AppendAddsTheRowsAndIsAChangeOfTheListOpen) {
  const std::string path = listFile("one.fwl", {"5"});
  open(path);
  ask.openFiles.push_back(listFile("more.fwl", {"6", "7"}));
  session.mnuLoadClick();
  EXPECT_EQ(Times(session.list()), (std::vector<std::string>{"5", "6", "7"}));
  EXPECT_TRUE(session.Modified);
  EXPECT_EQ(session.ListFileName, path);
}

// Save as onto a file that is there: Yes overwrites, No asks for another name, Cancel stops.
struct OverwriteCase {
  const char* name;
  Answer answer;
  bool writtenToExisting;
  bool writtenToOther;
};

class SaveAsOverExisting : public SessionTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(SaveAsOverExisting, AsksBeforeOverwriting) {
  const OverwriteCase& c = GetParam();
  const std::string existing = folder.file("there.fwl");
  test::WriteBytes(existing, "old");
  const std::string other = folder.file("other.fwl");
  ask.saveFiles = {existing, other};
  ask.answers = {c.answer};
  session.mnuSaveAsClick();
  EXPECT_EQ(ask.questions, (std::vector<std::string>{Sjis("このファイル名はすでに存在します\r\r上書きしてよろしいですか？")}));
  EXPECT_EQ(test::ReadBytes(existing) != "old", c.writtenToExisting);
  EXPECT_EQ(PathExists(other), c.writtenToOther);
  if (c.answer == Answer::No) {
    ASSERT_EQ(ask.saveStartNames.size(), 2u);
    EXPECT_EQ(ask.saveStartNames[1], existing) << "the dialog comes back with the name chosen";
  }
  EXPECT_EQ(session.ListFileName, c.writtenToExisting ? existing : c.writtenToOther ? other : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveAsOverExisting,
                         ::testing::Values(OverwriteCase{"Yes", Answer::Yes, true, false},
                                           OverwriteCase{"No", Answer::No, false, true},
                                           OverwriteCase{"Cancel", Answer::Cancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TheFirstSaveDialogOffersTheListPatternThenTheLastName) {
  ask.saveFiles = {""};
  session.mnuSaveAsClick();
  ask.saveFiles = {folder.file("a.fwl")};
  session.mnuSaveAsClick();
  ask.saveFiles = {""};
  session.mnuSaveAsClick();
  EXPECT_EQ(ask.saveStartNames, (std::vector<std::string>{"*.fwl", "*.fwl", folder.file("a.fwl")}));
}

TEST_F(SessionTest, TheBannerKeepsItsBytesUntilTheLineIsEdited) {
  // 0x85 0x40 is no character of code page 932: the line shows a replacement for it.
  const std::string odd = "A\x85\x40" "B";
  const std::string path = listFile("odd.fwl", {"1"}, odd);
  open(path);
  EXPECT_EQ(view.banner, SjisToUtf16(odd));
  session.mnuSaveClick();
  ProgramList saved;
  ASSERT_FALSE(ReadListFile(path, saved));
  EXPECT_EQ(saved.banner, odd);

  view.banner = u"AB";
  session.mnuSaveClick();
  ASSERT_FALSE(ReadListFile(path, saved));
  EXPECT_EQ(saved.banner, "AB");
}

TEST_F(SessionTest, CutPutsTheSelectedRowsAsideAndPasteInsertsThemBeforeTheCurrentRow) {
  setRows({"0", "1", "2", "3", "4"});
  view.click(1, 0);
  view.dragRows(1, 2);
  session.mnuCutClick();
  EXPECT_EQ(Times(session.list()), (std::vector<std::string>{"0", "3", "4"}));
  EXPECT_EQ(session.currentRow(), 1);
  ASSERT_EQ(buffer.rows().size(), 2u);
  view.click(2, 0);
  session.mnuPasteClick();
  EXPECT_EQ(Times(session.list()), (std::vector<std::string>{"0", "3", "1", "2", "4"}));
  EXPECT_EQ(session.currentRow(), 4) << "the row that was current follows the pasted ones";
  EXPECT_EQ(view.fields.time, u"4");
  EXPECT_EQ(view.rowStatus, "5/5");
  EXPECT_TRUE(session.Modified);
}

TEST_F(SessionTest, PastingNothingSaysSo) {
  session.mnuPasteClick();
  EXPECT_EQ(ask.messages, (std::vector<std::string>{Sjis("貼り付けるデータがありません")}));
  EXPECT_EQ(session.list().rowCount(), 1);
  EXPECT_FALSE(session.Modified);
}

TEST_F(SessionTest, DeletingEveryRowLeavesOneEmptyRowAndTellsTheGridOnlyRealChanges) {
  for (const std::vector<std::string>& rows : {std::vector<std::string>{"1", "2", "3"}, std::vector<std::string>{"1"}}) {
    setRows(rows);
    view.changes.clear();
    view.dragRows(0, static_cast<int>(rows.size()) - 1);
    session.mnuSelectDeleteClick();
    ASSERT_EQ(session.list().rowCount(), 1);
    EXPECT_EQ(session.list().rows[0], ListCells{});
    for (const FakeSessionView::Change& c : view.changes) {
      if (c.change == RowsChange::Inserted || c.change == RowsChange::Removed) {
        EXPECT_GT(c.count, 0);
      }
      EXPECT_GE(c.first, 0);
    }
    EXPECT_EQ(view.fields.time, u"");
  }
}

TEST_F(SessionTest, InsertAndAddMakeTheBlankRowCurrent) {
  setRows({"1", "2"});
  view.click(1, 3);
  session.mnuInsertClick();
  EXPECT_EQ(Times(session.list()), (std::vector<std::string>{"1", "", "2"}));
  EXPECT_EQ(session.currentRow(), 1);
  session.mnuAddClick();
  EXPECT_EQ(Times(session.list()), (std::vector<std::string>{"1", "", "2", ""}));
  EXPECT_EQ(session.currentRow(), 3);
  EXPECT_EQ(view.focus, 0) << "a row added leaves the Time field with the focus";
  EXPECT_EQ(view.rowStatus, "4/4");
}

TEST_F(SessionTest, AFieldWritesItsCellOnlyWhenItsTextDiffers) {
  // A cell whose bytes are no character shows as a replacement; the field's echo of it must not
  // rewrite the cell.
  setRows({"\x85\x40", "2"});
  session.Modified = false;
  view.click(0, 0);
  session.fieldEdited(kColTime, view.fields.time);
  session.fieldEdited(kColLeft, view.fields.left);
  session.comboChosen(kColType, view.fields.typeIndex);
  EXPECT_EQ(session.list().rows[0][kColTime], "\x85\x40");
  EXPECT_FALSE(session.Modified);

  session.fieldEdited(kColLeft, u"-12");
  session.comboChosen(kColColor, 4);
  EXPECT_EQ(session.list().rows[0][kColLeft], "-12");
  EXPECT_EQ(session.list().rows[0][kColColor], ColorNames()[4]);
  EXPECT_EQ(session.list().rows[1][kColLeft], "100");
  EXPECT_TRUE(session.Modified);
}

TEST_F(SessionTest, ClosingWithChangesCanBeRefusedAndWritesSectionEditWhenAllowed) {
  session.Modified = true;
  ask.answers = {Answer::Cancel};
  EXPECT_FALSE(session.FormCloseQuery());
  EXPECT_FALSE(PathExists(folder.file("Tarvelle.ini")));

  ask.answers = {Answer::No};
  view.window = {10, 20, 700, 500, false, 3, false};
  session.viewItemClicked(ViewItem::Time);
  session.viewItemClicked(ViewItem::Tool);
  EXPECT_TRUE(session.FormCloseQuery());
  const EditSettings s = ReadEditSettings(folder.file("Tarvelle.ini"), 1024, 768);
  EXPECT_EQ(s.Left, 10);
  EXPECT_EQ(s.Top, 20);
  EXPECT_EQ(s.Width, 700);
  EXPECT_EQ(s.Height, 500);
  EXPECT_EQ(s.ScreenMode, 3);
  EXPECT_FALSE(s.DragFire);
  EXPECT_FALSE(s.TimeBar);
  EXPECT_FALSE(s.ToolButton);
  EXPECT_TRUE(s.TextBar);
  EXPECT_TRUE(s.ProgramList);

  // The next opening takes the view options back.
  FakeSessionView nextView;
  EditorSession next(nextView, ask, folder.file("Tarvelle.ini"), "");
  next.readSettings(1024, 768);
  EXPECT_FALSE(next.viewOptions.timeBar);
  EXPECT_FALSE(next.viewOptions.toolButton);
  EXPECT_TRUE(next.viewOptions.textBar);
}

TEST_F(SessionTest, HidingTheListGreysItsTwoViewItems) {
  session.viewItemClicked(ViewItem::List);
  EXPECT_FALSE(view.marks.programList);
  EXPECT_EQ(view.layout.listPaneWidth, 0);
  const EditorMenuState state = session.menuState();
  EXPECT_FALSE(MenuItemEnabled(*FindMenuItem(EditorCommand::ViewButton), state));
  EXPECT_FALSE(MenuItemEnabled(*FindMenuItem(EditorCommand::ViewStatus), state));
  EXPECT_TRUE(MenuItemEnabled(*FindMenuItem(EditorCommand::ViewTool), state));
}

TEST_F(SessionTest, MenuCommandsRunTheirHandlers) {
  setRows({"1", "2"});
  EXPECT_TRUE(session.execute(EditorCommand::Add));
  EXPECT_EQ(session.list().rowCount(), 3);
  EXPECT_TRUE(session.execute(EditorCommand::Type));
  EXPECT_EQ(session.ChosenType, 2);
  EXPECT_TRUE(session.execute(EditorCommand::ColorP));
  EXPECT_EQ(session.ChosenColor, 10);
  EXPECT_EQ(view.color, 10);
  EXPECT_TRUE(session.execute(EditorCommand::ViewText));
  EXPECT_FALSE(session.viewOptions.textBar);
  // The face's own: exit, help, and without a run the run items.
  EXPECT_FALSE(session.execute(EditorCommand::Exit));
  EXPECT_FALSE(session.execute(EditorCommand::About));
  EXPECT_FALSE(session.execute(EditorCommand::Play));
}

TEST_F(SessionTest, AClickRecordedByTheRunIsACellOfTheSessionsListShownInTheFields) {
  setRows({"5", "6"});
  test::RecordingCanvas canvas;
  test::ScriptedRandom random;
  random.fallback = 0;
  test::FakeSoundPort sound;
  test::FakeGlyphRaster raster;
  BurstContext ctx;
  TBurstSlots slots{ctx};
  ctx.canvas = &canvas;
  ctx.random = &random;
  ctx.sound = &sound;
  ctx.raster = &raster;
  ctx.variant = EngineVariant::Editor;
  ctx.scaleX = 50;
  ctx.scaleY = 50;
  test::FakeSessionRunView runView(session);
  EditorRun run(session.editableList(), slots, ctx, random, runView, &session.PlayRow);
  session.attachRun(&run);
  session.Modified = false;
  session.sbnTypeClick(2);
  session.sbnColorClick(3);

  view.click(1, 0);  // the time bar follows the current row
  EXPECT_EQ(session.PlayRow, 1);
  run.sbnRecClick();
  run.pbxScreenMouseDown(30, 40);
  run.pbxScreenMouseUp();
  // Row 1 held text: the click goes into a row inserted before it.
  ASSERT_EQ(session.list().rowCount(), 3);
  const ListCells& recorded = session.list().rows[1];
  EXPECT_EQ(recorded[kColType], TypeNames()[2]);
  EXPECT_EQ(recorded[kColColor], ColorNames()[3]);
  EXPECT_EQ(recorded[kColLeft], "60");  // preview 30 at 50 percent
  EXPECT_EQ(recorded[kColTop], "80");
  EXPECT_EQ(session.currentRow(), 1);
  EXPECT_EQ(view.fields.left, u"60") << "the fields show the cells written under them";
  EXPECT_TRUE(session.Modified);
  EXPECT_EQ(session.bannerBytes(), session.list().banner);
}

}  // namespace
}  // namespace tv
