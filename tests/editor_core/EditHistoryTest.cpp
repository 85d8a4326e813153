// Undo and redo of the editor session: a table of edit sequences, each undone to its start (the
// list and banner byte for byte, Modified as it was) and redone to its end; the saved state across
// undo and redo; the history cleared by open and new; its bounds in steps and bytes.
#include "EditHistory.h"
#include "EditorRun.h"
#include "EditorSession.h"
#include "EditorSessionRunView.h"
#include "EditorTexts.h"
#include "FakeSessionView.h"
#include "FileIo.h"
#include "ListFile.h"
#include "MusicTiming.h"
#include "SjisText.h"
#include "StorageTestSupport.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tv {
namespace {

using test::FakeSessionView;
using test::ScriptedAsk;

// Only what a test passes varies here; Top stays at 200. The type and color numbers are indexes
// into the name tables and have to lie inside them.
ListCells Cells(const std::string& time, int type = 3, int color = 1, const std::string& left = "100") {
  return {time, TypeNames()[static_cast<size_t>(type)], ColorNames()[static_cast<size_t>(color)], left, "200"};
}

// A session over a fake window, with a run attached for recording.
struct Editor {
  // The view gets its session, and the buffer and the banner line are filled, before opened() runs
  // against them. The run comes last and is built on the session's own list and PlayRow, so what
  // it records lands in the list whose history is tested. Joining the folder with "" gives its
  // path a trailing separator.
  Editor() : session(view, ask, folder.file("Tarvelle.ini"), (folder.path() / "").string()), runView(session) {
    view.session = &session;
    session.setRowBuffer(buffer);
    view.banner = SjisToUtf16(Sjis(editor_text::kDefaultBanner));
    session.opened();
    random.fallback = 0;
    ctx.canvas = &canvas;
    ctx.random = &random;
    ctx.sound = &sound;
    ctx.raster = &raster;
    ctx.variant = EngineVariant::Editor;
    ctx.scaleX = 50;
    ctx.scaleY = 50;
    run = std::make_unique<EditorRun>(session.editableList(), slots, ctx, random, runView, &session.PlayRow);
    session.attachRun(run.get());
  }
  // The session was given a bare pointer to the run. Members are destroyed in reverse order of
  // declaration, so the run goes before the session; detaching it here keeps the session from
  // holding a pointer to a run already gone.
  ~Editor() { session.attachRun(nullptr); }

  std::string file(const std::string& name, const std::vector<ListCells>& rows, const std::string& banner) {
    ProgramList list;
    list.rows = rows;
    list.banner = banner;
    const std::string path = folder.file(name);
    EXPECT_FALSE(WriteListFile(path, list));
    return path;
  }
  // The dialog's answer is queued before the click that asks for it. With unsaved changes the
  // click asks a question as well, so a test with a modified list queues an entry in ask.answers
  // first.
  void open(const std::string& path) {
    ask.openFiles.push_back(path);
    session.mnuOpenClick();
  }
  // The user types into a numeric field character by character, as the field reports it.
  void type(int column, const std::string& text) {
    // The field reports its whole text at each keystroke, not the new character: "123" arrives as
    // "1", "12", "123". It starts from nothing, so the typed text replaces what the cell held.
    session.fieldEntered(column);
    std::u16string shown;
    for (char c : text) {
      shown += static_cast<char16_t>(c);
      session.fieldEdited(column, shown);
    }
  }
  // Unlike type(), this appends to what the line already shows. bannerEdited() carries no text, so
  // the line in the view has to be changed before the call.
  void typeBanner(const std::u16string& text) {
    for (char16_t c : text) {
      view.banner += c;
      session.bannerEdited();
    }
  }
  int undoAll() {
    int n = 0;
    // The bound turns a history that never runs dry into a wrong count in the caller's check
    // instead of an endless loop.
    while (session.history().canUndo() && n < 1000) {
      session.mnuUndoClick();
      ++n;
    }
    return n;
  }
  int redoAll() {
    int n = 0;
    while (session.history().canRedo() && n < 1000) {
      session.mnuRedoClick();
      ++n;
    }
    return n;
  }

  // Declaration order is construction order: folder, view and ask are passed to the session's
  // constructor, the session to runView, and ctx to slots, so none of these may move below its
  // user.
  test::TempFolder folder;
  FakeSessionView view;
  ScriptedAsk ask;
  RowBuffer buffer;
  EditorSession session;
  test::FakeSessionRunView runView;
  test::RecordingCanvas canvas;
  test::ScriptedRandom random;
  test::FakeSoundPort sound;
  test::FakeGlyphRaster raster;
  BurstContext ctx;
  TBurstSlots slots{ctx};
  std::unique_ptr<EditorRun> run;
};

struct Sequence {
  const char* name;
  std::function<void(Editor&)> edit;
  int steps;  // the steps the sequence makes
};
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// The edits start from four rows with Time 0, 10, 20 and 30. An ASSERT that fails in one of these
// lambdas leaves the lambda, not the test, so the test has to look for the failure afterwards.
std::vector<Sequence> Sequences() {
  return {
      {"typing_into_a_field_is_one_step", [](Editor& e) { e.type(kColTime, "123"); }, 1},
      {"typing_into_two_fields_is_two_steps",
       [](Editor& e) {
         e.type(kColLeft, "64");
         e.type(kColTop, "-5");
       },
       2},
      {"a_type_chosen", [](Editor& e) { e.session.comboChosen(kColType, 9); }, 1},
      {"a_row_added_and_typed_into",
       [](Editor& e) {
         e.session.mnuAddClick();
         e.type(kColTime, "40");
         e.session.comboChosen(kColColor, 6);
       },
       3},
      {"a_row_inserted", [](Editor& e) {
         e.view.click(1, 0);
         e.session.mnuInsertClick();
       }, 1},
      {"the_current_row_deleted", [](Editor& e) {
         e.view.click(2, 0);
         e.session.mnuDeleteClick();
       }, 1},
      {"every_row_deleted",
       [](Editor& e) {
         // Deleting the whole list also leaves a blank row behind. The removal and the blank row
         // belong to one step; otherwise a single undo would stop halfway.
         e.view.dragRows(0, 3);
         e.session.mnuSelectDeleteClick();
       },
       1},
      {"rows_cut_and_pasted_twice",
       [](Editor& e) {
         // The cut leaves two of the four rows, and the pastes before row 0 and then before row 3
         // bring the list to six. The cut and the two pastes are three steps.
         e.view.dragRows(1, 2);
         e.session.mnuCutClick();
         e.view.click(0, 0);
         e.session.mnuPasteClick();
         e.view.click(3, 0);
         e.session.mnuPasteClick();
       },
       3},
      {"a_file_appended",
       [](Editor& e) {
         e.ask.openFiles.push_back(e.file("more.fwl", {Cells("7", 5, 5), Cells("8", 6, 6)}, Sjis("追加")));
         e.session.mnuLoadClick();
         ASSERT_EQ(e.session.list().rowCount(), 6);
       },
       1},
      {"the_banner_typed", [](Editor& e) { e.typeBanner(u"夏祭り"); }, 1},
      {"three_clicks_of_one_recording",
       [](Editor& e) {
         // The three clicks add three rows to the four, with a timer tick after each. One step
         // spans everything from sbnRecClick to sbnStopClick.
         e.view.click(1, 0);
         e.run->sbnRecClick();
         for (int i = 0; i < 3; ++i) {
           e.run->pbxScreenMouseDown(20 + i * 10, 40);
           e.run->pbxScreenMouseUp();
           e.run->TimFireTimer();
         }
         e.run->sbnStopClick();
         ASSERT_EQ(e.session.list().rowCount(), 7);
       },
       1},
      {"two_recordings_are_two_steps",
       [](Editor& e) {
         for (int take = 0; take < 2; ++take) {
           e.run->sbnRecClick();
           e.run->pbxScreenMouseDown(30, 30);
           e.run->pbxScreenMouseUp();
           e.run->sbnStopClick();
         }
       },
       2},
      {"rows_snapped_to_beats_by_a_command_in_one_step",
       [](Editor& e) {
         // A command from outside the session (the music's snap): its cells inside one step.
         ProgramList snapped = e.session.list();
         ASSERT_FALSE(SnapRowsToBeats(snapped, 0, 3, 0, SnapMusic{{130.0, 480.0, 1010.0, 1500.0}, {}}).empty());
         // The step object lives to the end of the lambda, so all the cells written below fall
         // into its lifetime and are undone together.
         EditStep step(e.session, editor_text::kStepSnap);
         for (int r = 0; r < snapped.rowCount(); ++r)
           if (snapped.rows[static_cast<size_t>(r)] != e.session.list().rows[static_cast<size_t>(r)])
             e.session.setCell(r, kColTime, snapped.rows[static_cast<size_t>(r)][kColTime]);
         e.session.Modified = true;
       },
       1},
      {"a_timeline_drag_in_several_moves_is_one_step",
       [](Editor& e) {
         // Moves that share a drag key merge: 3, then 2, then -1 make one step with a net move of
         // 4.
         const int64_t drag = e.session.NewDragKey();
         ASSERT_NE(e.session.MoveRows({1, 1}, 3, drag), 0);
         ASSERT_NE(e.session.MoveRows({1, 1}, 2, drag), 0);
         ASSERT_NE(e.session.MoveRows({1, 1}, -1, drag), 0);
       },
       1},
      {"two_drags_and_a_nudge_are_three_steps",
       [](Editor& e) {
         // A fresh key in each pass keeps two equal drags of the same rows apart. The nudge passes
         // no key and is a step of its own.
         for (int drag = 0; drag < 2; ++drag) ASSERT_NE(e.session.MoveRows({1, 2}, 2, e.session.NewDragKey()), 0);
         ASSERT_NE(e.session.MoveRows({2, 2}, 1), 0);
       },
       3},
      {"a_row_added_on_the_timeline", [](Editor& e) { e.session.AddRowAtTick(25, 120, 80); }, 1},
      {"everything_in_turn",
       [](Editor& e) {
         // The eight steps are the Time text, the banner, the paste, the added row, the Left text,
         // the deletion, the recording and the final cut. The copy changes nothing in the list and
         // makes no step.
         e.type(kColTime, "9");
         e.typeBanner(u"!");
         e.view.dragRows(0, 1);
         e.session.mnuCopyClick();
         e.view.click(3, 0);
         e.session.mnuPasteClick();
         e.session.mnuAddClick();
         e.type(kColLeft, "512");
         e.view.click(2, 0);
         e.session.mnuDeleteClick();
         e.run->sbnRecClick();
         e.run->pbxScreenMouseDown(40, 40);
         e.run->pbxScreenMouseUp();
         e.run->sbnStopClick();
         e.view.dragRows(0, e.session.list().rowCount() - 1);
         e.session.mnuCutClick();
       },
       8},
  };
}

class EditSequences : public ::testing::TestWithParam<Sequence> {};

// The list is compared with two snapshots, start and end, on the way back, forward and back again.
// The second way back matters: a redo that shows the right rows but leaves a wrong step behind
// would fail only there.
TEST_P(EditSequences, UndoneToTheStartByteForByteAndRedoneToTheEnd) {
  Editor e;
  e.open(e.file("four.fwl", {Cells("0", 1, 1), Cells("10", 2, 2), Cells("20", 3, 3), Cells("30", 4, 4)}, Sjis("花火")));
  ASSERT_EQ(e.session.list().rowCount(), 4);
  ASSERT_FALSE(e.session.history().canUndo()) << "an opened list has no history";
  const ProgramList start = e.session.list();

  GetParam().edit(e);
  // Without this return the comparisons below would run on a sequence that broke off in the
  // middle.
  if (::testing::Test::HasFatalFailure()) return;
  const ProgramList end = e.session.list();
  // This is remembered rather than taken to be true: typing a banner alone leaves Modified false,
  // and the redo has to bring back whichever value the edit left.
  const bool endModified = e.session.Modified;
  ASSERT_NE(end.rows == start.rows && end.banner == start.banner, true) << "the sequence changed nothing";

  EXPECT_EQ(e.undoAll(), GetParam().steps);
  EXPECT_EQ(e.session.list().rows, start.rows);
  EXPECT_EQ(e.session.list().banner, start.banner);
  EXPECT_EQ(e.view.banner, SjisToUtf16(start.banner)) << "the banner line shows the banner";
  EXPECT_FALSE(e.session.Modified) << "back at the opened file";
  // The status is the current row, a slash and the row count. Only the part from the slash on is
  // compared, because the current row after an undo depends on the step.
  EXPECT_EQ(e.view.rowStatus.substr(e.view.rowStatus.find('/')), "/4");

  EXPECT_EQ(e.redoAll(), GetParam().steps);
  EXPECT_EQ(e.session.list().rows, end.rows);
  EXPECT_EQ(e.session.list().banner, end.banner);
  EXPECT_EQ(e.session.Modified, endModified);

  // And once more back: the redone steps undo as the first time.
  e.undoAll();
  EXPECT_EQ(e.session.list().rows, start.rows);
  EXPECT_EQ(e.session.list().banner, start.banner);
}

INSTANTIATE_TEST_SUITE_P(Sessions, EditSequences, ::testing::ValuesIn(Sequences()),
                         [](const auto& info) { return std::string(info.param.name); });

// Three steps precede the save: Time 5, the added row and Time 6. Two follow: that row deleted,
// then Left 77 in the row that remains. The saved state lies between the third and the fourth
// step, and Modified has to be false there and true on both sides, whichever way the history is
// walked.
TEST(EditHistory, UndoBackToTheSavedListClearsModifiedAndRedoSetsItAgain) {
  Editor e;
  e.type(kColTime, "5");
  e.session.mnuAddClick();
  e.type(kColTime, "6");
  const std::string path = e.folder.file("saved.fwl");
  e.ask.saveFiles.push_back(path);
  e.session.mnuSaveAsClick();
  ASSERT_FALSE(e.session.Modified);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(path, saved));

  e.session.mnuDeleteClick();
  e.type(kColLeft, "77");
  ASSERT_TRUE(e.session.Modified);
  e.session.mnuUndoClick();
  EXPECT_TRUE(e.session.Modified) << "one step still lies between";
  e.session.mnuUndoClick();
  EXPECT_FALSE(e.session.Modified) << "back at the saved list";
  EXPECT_TRUE(e.session.FormCloseQuery()) << "closing asks nothing";
  EXPECT_TRUE(e.ask.questions.empty());
  // Saving writes the saved bytes again.
  e.session.mnuSaveClick();
  std::string again;
  ASSERT_TRUE(ReadWholeFile(path, again));
  EXPECT_EQ(again, saved);

  // This undoes the typing of 6, the last step before the save. The three redos then bring back
  // the saved state, the deletion and the Left text in turn.
  e.session.mnuUndoClick();
  EXPECT_TRUE(e.session.Modified) << "undone past the saved list";
  e.session.mnuRedoClick();
  EXPECT_FALSE(e.session.Modified);
  e.session.mnuRedoClick();
  EXPECT_TRUE(e.session.Modified) << "redone away from it";
  e.session.mnuRedoClick();
  EXPECT_FALSE(e.session.history().canRedo());
  EXPECT_EQ(e.session.list().rowCount(), 1);
  EXPECT_EQ(e.session.list().rows[0][kColLeft], "77");
}

TEST(EditHistory, ABannerStepAloneLeavesTheListUnmodified) {
  Editor e;
  e.typeBanner(u"あ");
  EXPECT_FALSE(e.session.Modified);
  ASSERT_TRUE(e.session.history().canUndo());
  e.session.mnuUndoClick();
  EXPECT_EQ(e.session.list().banner, Sjis(editor_text::kDefaultBanner));
  e.session.mnuRedoClick();
  EXPECT_FALSE(e.session.Modified);
  EXPECT_EQ(e.view.banner, SjisToUtf16(Sjis(editor_text::kDefaultBanner)) + u"あ");
}

// Typing 2 after the undo drops the redo branch that led to the saved 1. The state with nothing
// left to undo is therefore not the saved one, and an empty undo side must not be taken for an
// unmodified list.
TEST(EditHistory, TheSavedStateLostToANewBranchLeavesTheListModified) {
  Editor e;
  e.type(kColTime, "1");
  e.ask.saveFiles.push_back(e.folder.file("a.fwl"));
  e.session.mnuSaveAsClick();
  e.session.mnuUndoClick();  // before the save
  EXPECT_TRUE(e.session.Modified);
  e.type(kColTime, "2");  // the saved "1" is not reachable any more
  e.session.mnuUndoClick();
  EXPECT_TRUE(e.session.Modified);
  EXPECT_FALSE(e.session.history().canUndo());
  e.session.mnuRedoClick();
  EXPECT_TRUE(e.session.Modified);
}

// The history can be back at its saved position while the list still differs from the file.
// Modified set from outside has to outlast the undo, or closing would lose that change without a
// question.
TEST(EditHistory, AChangeOutsideTheHistoryKeepsTheListModified) {
  Editor e;
  e.type(kColTime, "1");
  e.ask.saveFiles.push_back(e.folder.file("a.fwl"));
  e.session.mnuSaveAsClick();
  e.session.Modified = true;  // a command the history does not see (the music's offset, say)
  e.type(kColTime, "12");
  e.session.mnuUndoClick();
  EXPECT_TRUE(e.session.Modified) << "the outside change is still unsaved";
}

// An added row undone after some typing leaves a step on each side, so both undo and redo are seen
// to be cleared. The list is modified before the open and before the new, and the queued No
// answers the question each of them asks.
TEST(EditHistory, OpenAndNewClearTheHistory) {
  Editor e;
  const std::string path = e.file("one.fwl", {Cells("3")}, "x");
  e.type(kColTime, "9");
  e.session.mnuAddClick();
  e.session.mnuUndoClick();
  ASSERT_TRUE(e.session.history().canUndo());
  ASSERT_TRUE(e.session.history().canRedo());
  e.ask.answers.push_back(EditorAsk::Answer::No);
  e.open(path);
  EXPECT_FALSE(e.session.history().canUndo());
  EXPECT_FALSE(e.session.history().canRedo());
  EXPECT_EQ(e.session.menuState().undoStep, nullptr);

  e.type(kColTime, "4");
  ASSERT_TRUE(e.session.history().canUndo());
  e.ask.answers.push_back(EditorAsk::Answer::No);
  e.session.mnuNewClick();
  EXPECT_FALSE(e.session.history().canUndo());
  EXPECT_FALSE(e.session.history().canRedo());
  e.session.mnuUndoClick();  // nothing to undo: nothing happens
  EXPECT_EQ(e.session.list().rows, std::vector<ListCells>(1));
  EXPECT_FALSE(e.session.Modified);
}

TEST(EditHistory, AFailedOpenKeepsTheHistory) {
  Editor e;
  e.type(kColTime, "9");
  e.ask.answers.push_back(EditorAsk::Answer::No);
  e.open(e.folder.file("missing.fwl"));
  ASSERT_EQ(e.ask.errors.size(), 1u);
  EXPECT_TRUE(e.session.history().canUndo());
}

// The state is a copy and has to be fetched again after a command. A caption names the step its
// item would act on next: after an add and a delete, undo names the delete; one undo later, undo
// names the add and redo the delete.
TEST(EditHistory, TheUndoAndRedoItemsNameTheirSteps) {
  Editor e;
  EditorMenuState state = e.session.menuState();
  const EditorMenuItem& undo = *FindMenuItem(EditorCommand::Undo);
  const EditorMenuItem& redo = *FindMenuItem(EditorCommand::Redo);
  EXPECT_FALSE(MenuItemEnabled(undo, state));
  EXPECT_FALSE(MenuItemEnabled(redo, state));
  EXPECT_EQ(MenuItemCaption(undo, state), "元に戻す(&U)");
  e.session.mnuAddClick();
  e.session.mnuDeleteClick();
  state = e.session.menuState();
  EXPECT_TRUE(MenuItemEnabled(undo, state));
  EXPECT_EQ(MenuItemCaption(undo, state), "元に戻す - 行の削除(&U)");
  e.session.mnuUndoClick();
  state = e.session.menuState();
  EXPECT_EQ(MenuItemCaption(undo, state), "元に戻す - 行の追加(&U)");
  EXPECT_EQ(MenuItemCaption(redo, state), "やり直し - 行の削除(&R)");
  EXPECT_TRUE(MenuItemEnabled(redo, state));
  EXPECT_TRUE(e.session.execute(EditorCommand::Redo));
  EXPECT_EQ(e.session.list().rowCount(), 1);
}

TEST(EditHistory, TheCursorGoesToTheRowAStepTouched) {
  Editor e;
  e.open(e.file("four.fwl", {Cells("0"), Cells("1"), Cells("2"), Cells("3")}, "b"));
  e.view.click(2, 3);
  e.session.mnuDeleteClick();
  // The cursor is moved away first; if it still stood at row 2, the check after the undo would
  // prove nothing.
  e.view.click(0, 3);
  e.session.mnuUndoClick();
  EXPECT_EQ(e.session.currentRow(), 2);
  EXPECT_EQ(e.view.fields.time, u"2") << "the fields show the row brought back";
}

// ---- the history alone: its bounds

struct ListTarget final : EditTarget {
  // The target keeps a reference, so the list has to outlive it. It applies the history's four
  // kinds of change to a plain list, which lets the bounds be tested without a session.
  explicit ListTarget(ProgramList& l) : list(l) {}
  void insertRows(int at, const std::vector<ListCells>& rows) override {
    list.rows.insert(list.rows.begin() + at, rows.begin(), rows.end());
  }
  void eraseRows(int at, int count) override { list.rows.erase(list.rows.begin() + at, list.rows.begin() + at + count); }
  void setRow(int row, const ListCells& cells) override { list.rows[static_cast<size_t>(row)] = cells; }
  void setBanner(const std::string& bytes) override { list.banner = bytes; }
  ProgramList& list;
};

// The order is what the history relies on: rowChanging comes before the write, while the old cells
// can still be read, and end comes after it, when the new ones are in place.
void EditCell(EditHistory& h, ProgramList& list, int row, const std::string& text) {
  h.begin("cell");
  h.rowChanging(list, row);
  list.rows[static_cast<size_t>(row)][kColTime] = text;
  h.end(list);
}

TEST(EditHistoryBounds, AtMostTheStepLimitTheOldestGoingFirst) {
  EditHistory::Limits limits;
  limits.steps = 5;
  EditHistory h(limits);
  ProgramList list;
  // Eight steps under a limit of five keep steps 4 to 8. Undoing those leads from 8 back to 3,
  // while the empty Time of the start, which counts as the saved state, stays out of reach.
  for (int i = 1; i <= 8; ++i) EditCell(h, list, 0, std::to_string(i));
  EXPECT_EQ(h.undoCount(), 5u);
  ListTarget target(list);
  while (h.undo(target)) {
  }
  EXPECT_EQ(list.rows[0][kColTime], "3") << "steps 1 to 3 were let go";
  EXPECT_TRUE(h.modifiedSinceSaved()) << "the saved start cannot be reached";
}

TEST(EditHistoryBounds, AtMostTheByteLimit) {
  EditHistory::Limits limits;
  limits.bytes = 1024 * 1024;  // four or so of the steps below
  EditHistory h(limits);
  ProgramList list;
  const std::vector<ListCells> rows(1000, Cells("10000000000000000000", 1, 1, "a long cell that lives on the heap"));
  for (int i = 0; i < 10; ++i) {
    h.begin("paste");
    list.rows.insert(list.rows.end(), rows.begin(), rows.end());
    // Inserted rows are reported once they are in the list, the reverse of rowChanging, so the
    // first new one is at rowCount() - 1000. The byte bound is checked after each paste, since it
    // has to hold all along and not just after the last.
    h.rowsInserted(list, list.rowCount() - 1000, 1000);
    h.end(list);
    EXPECT_LE(h.bytes(), limits.bytes);
  }
  EXPECT_GE(h.undoCount(), 1u);
  EXPECT_LT(h.undoCount(), 10u);
  // A step larger than the whole bound is not kept.
  h.begin("huge");
  const int before = list.rowCount();
  list.rows.insert(list.rows.end(), 6000, rows.front());
  h.rowsInserted(list, before, 6000);
  h.end(list);
  EXPECT_LE(h.bytes(), limits.bytes);
  // The earlier steps are gone too: they describe a list without these 6000 rows and could not be
  // undone across a step that was not kept.
  EXPECT_EQ(h.undoCount(), 0u);
}

TEST(EditHistoryBounds, TwoHundredCellEditsOfAHundredThousandRowsHoldTheirCellsOnly) {
  EditHistory h;
  ProgramList list;
  list.rows.assign(100000, Cells("10"));
  // The last row edited is 199 * 499 = 99301, inside the 100000, and no row comes twice. The bound
  // below allows about 1310 bytes a step, where one copy of the list would take megabytes.
  for (int i = 0; i < 200; ++i) EditCell(h, list, i * 499, "t" + std::to_string(i));
  EXPECT_EQ(h.undoCount(), 200u);
  EXPECT_LT(h.bytes(), 256u * 1024) << "a few hundred bytes a step, never the list";
  EditCell(h, list, 7, "x");
  EXPECT_EQ(h.undoCount(), 200u) << "the 201st step lets the first go";
}

// There are two ways to change nothing: a row announced but left as it was, and a step in which
// nothing was announced. Announcing a row does not make a step; its cells have to differ when the
// step ends.
TEST(EditHistoryBounds, AStepThatChangedNothingIsNoStep) {
  EditHistory h;
  ProgramList list;
  h.begin("cell");
  h.rowChanging(list, 0);
  h.end(list);
  h.begin("nothing");
  h.end(list);
  EXPECT_FALSE(h.canUndo());
}

// The shared key merges the four edits into one step that leads from an empty cell to an empty
// cell. It has to be dropped, or the menu would offer an undo without effect.
TEST(EditHistoryBounds, TypingUndoneInTheFieldLeavesNoStep) {
  EditHistory h;
  ProgramList list;
  const EditMerge key{kMergeFieldTyping, 0, 1};
  for (const char* text : {"1", "12", "1", ""}) {
    h.begin("cell", key);
    h.rowChanging(list, 0);
    list.rows[0][kColTime] = text;
    h.end(list);
  }
  EXPECT_FALSE(h.canUndo()) << "the cell is back as it was";
}

}  // namespace
}  // namespace tv
