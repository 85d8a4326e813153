// The about box's text: four lines with ten-character labels, the last-write time to the minute.
#include "AboutText.h"

#include "RowName.h"
#include "SjisText.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

struct LastUpdateCase {
  const char* name;
  AboutTime time;
  const char* line;
};

class AboutLastUpdate : public ::testing::TestWithParam<LastUpdateCase> {};

TEST_P(AboutLastUpdate, IsTheTimeWithPaddedFields) {
  EXPECT_EQ(AboutLines(GetParam().time).at(3), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Times, AboutLastUpdate,
                         ::testing::Values(LastUpdateCase{"EarlyMorning", {2001, 3, 5, 9, 7}, "LastUpdate: 2001/03/05 09:07"},
                                           LastUpdateCase{"LastMinuteOfAYear", {1999, 12, 31, 23, 59}, "LastUpdate: 1999/12/31 23:59"},
                                           LastUpdateCase{"Midnight", {2024, 1, 2, 0, 5}, "LastUpdate: 2024/01/02 00:05"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AboutText, FourLinesWithTenCharacterLabelsInShiftJis) {
  const std::vector<std::string> lines = AboutLines({2001, 3, 5, 9, 7});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Sjis("Title     : Velyraスクリーンセーバー２"));
  EXPECT_EQ(lines[1], "Virsion   : 2.1.0.0");
  EXPECT_EQ(lines[2], "Produce   : Tarvelle Project");
  for (const std::string& l : lines) EXPECT_EQ(l.find(": "), 10u) << l;
}

TEST(AboutText, TheTimeTakesTheSystemsSeparators) {
  EXPECT_EQ(AboutLines({2001, 3, 5, 9, 7}, {"-", "."}).at(3), "LastUpdate: 2001-03-05 09.07");
  EXPECT_EQ(AboutLines({2001, 3, 5, 9, 7}, {"", ""}).at(3), "LastUpdate: 20010305 0907");
}

TEST(AboutText, LinesAreJoinedByCarriageReturnsOnly) {
  const std::vector<std::string> lines = AboutLines({2001, 3, 5, 9, 7});
  EXPECT_EQ(AboutText({2001, 3, 5, 9, 7}), lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r" + lines[3]);
}

}  // namespace
}  // namespace tv
