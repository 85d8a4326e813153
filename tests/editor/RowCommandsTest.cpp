#include "FieldRules.h"
#include "ProgramList.h"
#include "RowBuffer.h"
#include "RowCommands.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

// Row i holds the cells "i", "t<i>", "c<i>", "l<i>", "h<i>", so a row's origin shows in every cell.
ProgramList numberedList(int rows) {
  ProgramList list;
  list.rows.clear();
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    list.rows.push_back({n, "t" + n, "c" + n, "l" + n, "h" + n});
  }
  return list;
}

std::vector<std::string> origins(const ProgramList& list) {
  std::vector<std::string> out;
  for (const ListCells& row : list.rows) out.push_back(row[kColTime]);
  return out;
}

TEST(RowCommands, CutThreeRowsThenPasteAtTopRestoresThemInOrderBeforeTheOldTop) {
  ProgramList list = numberedList(6);
  RowBuffer buffer;
  buffer.assign(CopyRows(list, 2, 4));
  int current = DeleteRows(list, 2, 3);
  EXPECT_EQ(origins(list), (std::vector<std::string>{"0", "1", "5"}));
  EXPECT_EQ(current, 2);

  current = PasteRows(list, 0, buffer.rows());
  EXPECT_EQ(origins(list), (std::vector<std::string>{"2", "3", "4", "0", "1", "5"}));
  EXPECT_EQ(current, 3);
  EXPECT_EQ(list.rows[3][kColTop], "h0");  // whole rows moved, not just the first cell
  EXPECT_EQ(buffer.rows().size(), 3u);     // the buffer keeps its rows for another paste
}

TEST(RowCommands, DeletingEveryRowLeavesOneEmptyRow) {
  ProgramList only = numberedList(1);
  EXPECT_EQ(DeleteRows(only, 0, 1), 0);
  ASSERT_EQ(only.rowCount(), 1);
  EXPECT_EQ(only.rows[0], ListCells{});

  ProgramList several = numberedList(4);
  DeleteRows(several, 0, 4);
  ASSERT_EQ(several.rowCount(), 1);
  EXPECT_EQ(several.rows[0], ListCells{});
}

TEST(RowCommands, DeletingTheLastRowsMakesTheNewLastRowCurrent) {
  ProgramList list = numberedList(5);
  EXPECT_EQ(DeleteRows(list, 3, 2), 2);
  EXPECT_EQ(origins(list), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(RowCommands, DeleteCountBeyondTheListIsCutToTheRowsThatExist) {
  ProgramList list = numberedList(3);
  EXPECT_EQ(DeleteRows(list, 1, 50), 0);
  EXPECT_EQ(origins(list), (std::vector<std::string>{"0"}));
}

TEST(RowCommands, InsertPutsAnEmptyRowAtTheCurrentIndex) {
  ProgramList list = numberedList(3);
  EXPECT_EQ(InsertRow(list, 1), 1);
  EXPECT_EQ(origins(list), (std::vector<std::string>{"0", "", "1", "2"}));
  EXPECT_EQ(list.rows[1], ListCells{});
}

TEST(RowCommands, AddAppendsAnEmptyLastRow) {
  ProgramList list = numberedList(2);
  EXPECT_EQ(AddRow(list), 2);
  EXPECT_EQ(list.rows.back(), ListCells{});
  EXPECT_EQ(list.rows[1][kColType], "t1");
}

TEST(RowCommands, CopyTakesWholeRowsAndClampsToTheList) {
  const ProgramList list = numberedList(4);
  const auto rows = CopyRows(list, 1, 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], list.rows[1]);
  EXPECT_EQ(rows[1], list.rows[2]);
  EXPECT_EQ(CopyRows(list, 2, 99).size(), 2u);
  EXPECT_EQ(CopyRows(list, 3, 1).size(), 3u);  // bounds given the wrong way round
}

TEST(RowCommands, PasteAtTheEndAppends) {
  ProgramList list = numberedList(2);
  const auto rows = CopyRows(numberedList(9), 7, 8);
  EXPECT_EQ(PasteRows(list, 2, rows), 4);
  EXPECT_EQ(origins(list), (std::vector<std::string>{"0", "1", "7", "8"}));
}

TEST(RowBuffer, ProgramWideBufferIsOneObjectAndEachCopyReplacesItWhole) {
  RowBuffer& buffer = ProgramRowBuffer();
  EXPECT_EQ(&buffer, &ProgramRowBuffer());
  buffer.assign(CopyRows(numberedList(5), 0, 3));
  buffer.assign(CopyRows(numberedList(5), 4, 4));
  ASSERT_EQ(buffer.rows().size(), 1u);
  EXPECT_EQ(buffer.rows()[0][kColTime], "4");
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
}

struct KeyCase {
  const char* name;
  char16_t ch;
  bool passes;
};

class FieldKeyFilter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FieldKeyFilter, OnlyDigitsMinusBackspaceAndEscapePass) {
  EXPECT_EQ(FieldKeyPasses(GetParam().ch), GetParam().passes) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldKeyFilter,
                         ::testing::Values(KeyCase{"digit0", u'0', true}, KeyCase{"digit9", u'9', true},
                                           KeyCase{"minus", u'-', true}, KeyCase{"backspace", 8, true},
                                           KeyCase{"escape", 27, true}, KeyCase{"letter", u'a', false},
                                           KeyCase{"plus", u'+', false}, KeyCase{"fullStop", u'.', false},
                                           KeyCase{"blank", u' ', false}, KeyCase{"tabChar", 9, false},
                                           KeyCase{"nul", 0, false}, KeyCase{"fullWidthOne", u'１', false},
                                           KeyCase{"kanji", u'菊', false}, KeyCase{"shiftJisLeadByte", 0x88, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Test names and failures name the row, not its bytes.
TEST(TableRows, PrintAsTheirNames) {
  EXPECT_EQ(::testing::PrintToString(KeyCase{"fullStop", u'.', false}), "fullStop");
}

TEST(ChoiceCycle, RunsOneToTenAndRoundAgain) {
  EXPECT_EQ(PreviousChoice(1), 10);
  EXPECT_EQ(NextChoice(10), 1);
  EXPECT_EQ(NextChoice(9), 10);
  EXPECT_EQ(PreviousChoice(10), 9);
  int c = 1;
  for (int i = 0; i < 10; ++i) c = NextChoice(c);
  EXPECT_EQ(c, 1);
}

TEST(RowStatus, ShowsCurrentRowFromOneAndTheCount) {
  EXPECT_EQ(RowStatusText(0, 1), "1/1");
  EXPECT_EQ(RowStatusText(2, 12), "3/12");
}

}  // namespace
}  // namespace tv
