// The program's own code page 932 table (the Windows converter) against ICU's "windows-31j" (the
// Linux converter): every question either may be asked has the same answer, so a table written
// from another ICU, or a fault in the table's lookup, shows here before it shows on Windows.
#include "Cp932Table.h"
#include "SjisCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

struct Decoded {
  bool ok = false;
  char16_t c = 0;
  bool operator==(const Decoded&) const = default;
};

Decoded DecodeIcu(const char* bytes, int n) {
  Decoded d;
  d.ok = tv::sjis_codec::Decode(bytes, n, d.c);
  if (!d.ok) d.c = 0;
  return d;
}

Decoded DecodeTable(const char* bytes, int n) {
  Decoded d;
  d.ok = tv::cp932_table::Decode(bytes, n, d.c);
  if (!d.ok) d.c = 0;
  return d;
}

TEST(Cp932Table, EverySingleByteReadsAsIcuReadsIt) {
  int mismatches = 0;
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const char bytes[1] = {static_cast<char>(b)};
    const Decoded icu = DecodeIcu(bytes, 1), table = DecodeTable(bytes, 1);
    if (icu == table) continue;
    if (++mismatches <= 10) ADD_FAILURE() << "byte " << Hex(b) << ": ICU " << Hex(icu.c) << ", table " << Hex(table.c);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Cp932Table, EveryPairReadsAsIcuReadsIt) {
  int mismatches = 0, defined = 0;
  for (unsigned lead = 0x80; lead < 0x100; ++lead)
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const Decoded icu = DecodeIcu(bytes, 2), table = DecodeTable(bytes, 2);
      defined += icu.ok;
      if (icu == table) continue;
      if (++mismatches <= 10)
        ADD_FAILURE() << "pair " << Hex(lead << 8 | trail) << ": ICU " << icu.ok << " " << Hex(icu.c) << ", table "
                      << table.ok << " " << Hex(table.c);
    }
  EXPECT_EQ(mismatches, 0);
  // Code page 932 defines 7,915 pairs (JIS X 0208, the NEC and IBM extensions, the user area).
  EXPECT_GT(defined, 7000);
}

TEST(Cp932Table, EveryBmpCharacterIsWrittenAsIcuWritesIt) {
  int mismatches = 0;
  for (unsigned c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string icu, table;
    const bool icuOk = tv::sjis_codec::Encode(static_cast<char16_t>(c), icu);
    const bool tableOk = tv::cp932_table::Encode(static_cast<char16_t>(c), table);
    if (!icuOk) icu.clear();
    if (!tableOk) table.clear();
    if (icuOk == tableOk && icu == table) continue;
    if (++mismatches <= 10) ADD_FAILURE() << "U+" << Hex(c) << ": ICU " << icu.size() << " bytes, table " << table.size();
  }
  EXPECT_EQ(mismatches, 0);
}

// The characters with several codes: what both converters must choose, written out.
TEST(Cp932Table, CharactersWithSeveralCodesTakeTheUsualOne) {
  struct Case {
    char16_t c;
    const char* bytes;
  } cases[] = {
      {u'\uFFE2', "\x81\xCA"},  // ¬: JIS row 2, not the NEC-selected or the IBM extension
      {u'\u2252', "\x81\xE0"},  // ≒: JIS row 2, not NEC row 13
      {u'\u2160', "\x87\x54"},  // Ⅰ: NEC row 13, not the IBM extension
      {u'\u2170', "\xFA\x40"},  // ⅰ: the IBM extension, not the NEC-selected one
      {u'\u7E8A', "\xFA\x5C"},  // 纊: the IBM extension, not the NEC-selected one
  };
  for (const Case& k : cases) {
    std::string out;
    ASSERT_TRUE(tv::cp932_table::Encode(k.c, out)) << Hex(k.c);
    EXPECT_EQ(out, k.bytes) << Hex(k.c);
  }
}

TEST(Cp932Table, ShortAndLongInputsHaveNoCharacter) {
  char16_t c = u'x';
  EXPECT_FALSE(tv::cp932_table::Decode("\x82\xA0\x41", 3, c));
  EXPECT_FALSE(tv::cp932_table::Decode("", 0, c));
  EXPECT_FALSE(tv::cp932_table::Decode("\xA1\xB1", 2, c));  // two half-width katakana, not one pair
  EXPECT_EQ(c, u'x');
}

}  // namespace
