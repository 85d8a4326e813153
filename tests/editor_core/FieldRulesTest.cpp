// What the numeric fields take as typed and as pasted, and what the banner line takes.
#include "FieldRules.h"

#include "RowName.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;

struct TypingCase {
  const char* name;
  int column, length, selected;
  std::u16string typed;
  bool accepted;
};

class FieldTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(FieldTyping, TakesDigitsAndMinusUpToTheLimit) {
  const TypingCase& c = GetParam();
  EXPECT_EQ(FieldTypingAccepted(c.column, c.length, c.selected, c.typed), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTyping,
    ::testing::Values(TypingCase{"TimeThirdDigit", 0, 2, 0, u"5", true},
                      TypingCase{"TimeFourthDigitRefused", 0, 3, 0, u"5", false},
                      TypingCase{"LeftFourthDigit", 3, 3, 0, u"5", true},
                      TypingCase{"TopFifthDigitRefused", 4, 4, 0, u"5", false},
                      TypingCase{"SelectionIsReplaced", 0, 3, 2, u"7", true},
                      TypingCase{"WholeSelectionReplacedByTwo", 4, 4, 4, u"12", true},
                      TypingCase{"MinusCounts", 3, 3, 0, u"-", true},
                      TypingCase{"BackspaceOnAFullField", 0, 3, 0, u"\b", true},
                      TypingCase{"EscapeOnAFullField", 4, 4, 0, u"\x1b", true},
                      TypingCase{"Letter", 0, 0, 0, u"a", false},
                      TypingCase{"Plus", 3, 0, 0, u"+", false},
                      TypingCase{"Point", 3, 1, 0, u".", false},
                      TypingCase{"FullWidthDigit", 0, 0, 0, u"\uff11", false},
                      TypingCase{"Enter", 0, 0, 0, u"\r", false},
                      TypingCase{"ADigitAmongLetters", 0, 0, 0, u"1a", false},
                      TypingCase{"NoText", 0, 3, 0, u"", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldText, PastedTextIsTakenWholeOrRefusedWhole) {
  EXPECT_TRUE(FieldTextAcceptable(u""));
  EXPECT_TRUE(FieldTextAcceptable(u"-120"));
  EXPECT_TRUE(FieldTextAcceptable(u"12345678"));  // only typing is limited
  EXPECT_FALSE(FieldTextAcceptable(u"1,2"));
  EXPECT_FALSE(FieldTextAcceptable(u"12\n"));
  EXPECT_FALSE(FieldTextAcceptable(u"\uff11"));
}

TEST(BannerText, LineEndsAreRefused) {
  EXPECT_TRUE(BannerTextAcceptable(u"花火 2026, 夏"));
  EXPECT_FALSE(BannerTextAcceptable(u"a\rb"));
  EXPECT_FALSE(BannerTextAcceptable(u"a\nb"));
}

}  // namespace
}  // namespace tv
