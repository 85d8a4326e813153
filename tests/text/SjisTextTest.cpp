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

struct DecodeCase {
  const char* name;
  std::string sjis;
  std::u16string text;
};
std::ostream& operator<<(std::ostream& os, const DecodeCase& c) { return os << c.name << " [" << Hex(c.sjis) << "]"; }

class SjisDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SjisDecode, ReadsBytesAsTheRulesSay) { EXPECT_EQ(SjisToUtf16(GetParam().sjis), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Table, SjisDecode,
    ::testing::Values(
        DecodeCase{"ascii", "Tarvelle.ini", u"Tarvelle.ini"},
        DecodeCase{"control_bytes_are_themselves", "\x1a\x1c\x7f\x01", u"\x001a\x001c\x007f\x0001"},
        DecodeCase{"ideographic_space", "\x81\x40", u"\u3000"},
        DecodeCase{"fullwidth_tilde_not_wave_dash", "\x81\x60", u"\uFF5E"},
        DecodeCase{"fullwidth_minus_not_minus_sign", "\x81\x7c", u"\uFF0D"},
        DecodeCase{"fullwidth_yen", "\x81\x8f", u"\uFFE5"},
        DecodeCase{"star_glyphs", "\x81\x99\x81\x9a\x81\x9c", u"\u2606\u2605\u25CF"},
        DecodeCase{"trail_byte_5C_is_not_a_separator", "\x95\x5c\x8e\xa6", u"\u8868\u793A"},
        DecodeCase{"nec_row_13", "\x87\x40\x87\x90", u"\u2460\u2252"},
        DecodeCase{"nec_selected_ibm_extension", "\xed\x40", u"\u7E8A"},
        DecodeCase{"ibm_extension", "\xfa\x40\xfa\x5c", u"\u2170\u7E8A"},
        DecodeCase{"user_defined_area", "\xf0\x40\xf9\xfc", u"\uE000\uE757"},
        DecodeCase{"halfwidth_katakana", "\xa1\xb1\xdf", u"\uFF61\uFF71\uFF9F"},
        DecodeCase{"lead_cut_off_at_the_end", "A\x82", u"A\uFFFD"},
        DecodeCase{"lead_before_a_byte_that_cannot_trail", "\x82 B", u"\uFFFD B"},
        DecodeCase{"lead_before_7F", "\x82\x7f", u"\uFFFD\u007F"},
        DecodeCase{"undefined_pair_is_one_replacement", "\x85\x40x", u"\uFFFDx"},
        DecodeCase{"undefined_single_bytes", std::string("\x80\xa0\xfd\xfe\xff", 5), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"banner_cut_inside_a_character", "\xa4\x8e\xa6", u"\uFF64\u793A"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct EncodeCase {
  const char* name;
  std::u16string text;
  std::string sjis;
};
std::ostream& operator<<(std::ostream& os, const EncodeCase& c) { return os << c.name << " [" << Hex(c.sjis) << "]"; }

class SjisEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(SjisEncode, WritesTextAsTheRulesSay) { EXPECT_EQ(Hex(Utf16ToSjis(GetParam().text)), Hex(GetParam().sjis)); }

INSTANTIATE_TEST_SUITE_P(
    Table, SjisEncode,
    ::testing::Values(
        EncodeCase{"ascii_and_controls", u"a\x001a\x001c\x007f", "a\x1a\x1c\x7f"},
        EncodeCase{"fullwidth_tilde", u"\uFF5E", "\x81\x60"},
        EncodeCase{"wave_dash_has_no_code", u"\u301C", "?"},
        EncodeCase{"minus_sign_has_no_code", u"\u2212", "?"},
        EncodeCase{"yen_sign_is_not_backslash", u"\u00A5", "?"},
        EncodeCase{"soft_hyphen_is_not_dropped", u"a\u00ADb", "a?b"},
        EncodeCase{"nec_row_13", u"\u2460", "\x87\x40"},
        EncodeCase{"ibm_extension_characters", u"\u2170\u7E8A", "\xfa\x40\xfa\x5c"},
        EncodeCase{"user_defined_area", u"\uE000", "\xf0\x40"},
        EncodeCase{"halfwidth_katakana", u"\uFF71", "\xb1"},
        EncodeCase{"replacement_character", u"\uFFFD", "?"},
        EncodeCase{"outside_the_bmp_is_one_question_mark", u"x\U0001F386y", "x?y"},
        EncodeCase{"lone_surrogate", std::u16string(1, char16_t{0xD800}), "?"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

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
