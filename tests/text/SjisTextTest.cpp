// The Shift-JIS rules of SjisText.h, the same on every platform whichever converter is behind
// them (ICU's "windows-31j" or the system's code page 932).
#include "SjisText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using tv::SjisToUtf16;
using tv::Utf16ToSjis;

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

// One row of both tables: the bytes and the text that go with them.
struct TextCase {
  const char* name;
  std::string sjis;
  std::u16string text;
};
std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.name << " [" << Hex(c.sjis) << "]"; }
std::string CaseName(const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; }

class SjisDecode : public ::testing::TestWithParam<TextCase> {};

TEST_P(SjisDecode, ReadsBytesAsTheRulesSay) { EXPECT_EQ(SjisToUtf16(GetParam().sjis), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Table, SjisDecode,
    ::testing::Values(
        TextCase{"ascii", "Tarvelle.ini", u"Tarvelle.ini"},
        TextCase{"control_bytes_are_themselves", "\x1a\x1c\x7f\x01", u"\x001a\x001c\x007f\x0001"},
        TextCase{"ideographic_space", "\x81\x40", u"\u3000"},
        TextCase{"fullwidth_tilde_not_wave_dash", "\x81\x60", u"\uFF5E"},
        TextCase{"fullwidth_minus_not_minus_sign", "\x81\x7c", u"\uFF0D"},
        TextCase{"fullwidth_yen", "\x81\x8f", u"\uFFE5"},
        TextCase{"star_glyphs", "\x81\x99\x81\x9a\x81\x9c", u"\u2606\u2605\u25CF"},
        TextCase{"trail_byte_5C_is_not_a_separator", "\x95\x5c\x8e\xa6", u"\u8868\u793A"},
        TextCase{"nec_row_13", "\x87\x40\x87\x90", u"\u2460\u2252"},
        TextCase{"nec_selected_ibm_extension", "\xed\x40", u"\u7E8A"},
        TextCase{"ibm_extension", "\xfa\x40\xfa\x5c", u"\u2170\u7E8A"},
        TextCase{"user_defined_area", "\xf0\x40\xf9\xfc", u"\uE000\uE757"},
        TextCase{"halfwidth_katakana", "\xa1\xb1\xdf", u"\uFF61\uFF71\uFF9F"},
        TextCase{"lead_cut_off_at_the_end", "A\x82", u"A\uFFFD"},
        TextCase{"lead_before_a_byte_that_cannot_trail", "\x82 B", u"\uFFFD B"},
        TextCase{"lead_before_7F", "\x82\x7f", u"\uFFFD\u007F"},
        TextCase{"undefined_pair_is_one_replacement", "\x85\x40x", u"\uFFFDx"},
        TextCase{"undefined_single_bytes", std::string("\x80\xa0\xfd\xfe\xff", 5), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        TextCase{"banner_cut_inside_a_character", "\xa4\x8e\xa6", u"\uFF64\u793A"}),
    CaseName);

class SjisEncode : public ::testing::TestWithParam<TextCase> {};

TEST_P(SjisEncode, WritesTextAsTheRulesSay) { EXPECT_EQ(Hex(Utf16ToSjis(GetParam().text)), Hex(GetParam().sjis)); }

INSTANTIATE_TEST_SUITE_P(
    Table, SjisEncode,
    ::testing::Values(
        TextCase{"ascii_and_controls", "a\x1a\x1c\x7f", u"a\x001a\x001c\x007f"},
        TextCase{"fullwidth_tilde", "\x81\x60", u"\uFF5E"},
        TextCase{"wave_dash_has_no_code", "?", u"\u301C"},
        TextCase{"minus_sign_has_no_code", "?", u"\u2212"},
        TextCase{"yen_sign_is_not_backslash", "?", u"\u00A5"},
        TextCase{"soft_hyphen_is_not_dropped", "a?b", u"a\u00ADb"},
        TextCase{"nec_row_13", "\x87\x40", u"\u2460"},
        TextCase{"ibm_extension_characters", "\xfa\x40\xfa\x5c", u"\u2170\u7E8A"},
        TextCase{"user_defined_area", "\xf0\x40", u"\uE000"},
        TextCase{"halfwidth_katakana", "\xb1", u"\uFF71"},
        TextCase{"replacement_character", "?", u"\uFFFD"},
        TextCase{"outside_the_bmp_is_one_question_mark", "x?y", u"x\U0001F386y"},
        TextCase{"lone_surrogate", "?", std::u16string(1, char16_t{0xD800})}),
    CaseName);

TEST(SjisText, EveryDefinedCodeReadsBackAsTheSameCharacter) {
  int defined = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string text = SjisToUtf16(pair);
      ASSERT_FALSE(text.empty()) << Hex(pair);
      if (text == u"\uFFFD" || text.size() != 1) continue;
      ++defined;
      // A character with two codes (NEC and IBM rows) is written as one of them, which reads back.
      const std::string written = Utf16ToSjis(text);
      EXPECT_EQ(SjisToUtf16(written), text) << Hex(pair) << " -> " << Hex(written);
    }
  }
  // Code page 932 defines 7,915 double-byte characters (JIS X 0208, NEC and IBM extensions) plus
  // 1,880 user-defined ones.
  EXPECT_GT(defined, 9000);
}

TEST(SjisText, Utf8EdgesReplaceIllFormedInput) {
  EXPECT_EQ(tv::SjisToUtf8("\x95\x5c\x8e\xa6"), "表示");
  EXPECT_EQ(Hex(tv::Utf8ToSjis("表示")), "955C8EA6");
  // Each ill-formed UTF-8 part is one replacement, written as "?".
  EXPECT_EQ(tv::Utf8ToSjis("a\xff" "b\xe3\x81" "c\xed\xa0\x80"), "a?b?c???");
  EXPECT_EQ(tv::SjisToUtf8("\x82"), "\xEF\xBF\xBD");
}

}  // namespace
