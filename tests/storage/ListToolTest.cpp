#include "ListFile.h"
#include "ListTool.h"
#include "RowName.h"
#include "SjisText.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun RunTool(std::vector<std::string> args) {
  std::ostringstream out, err;
  int code = RunListTool(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(ListTool, FromTsvWritesWhatTheEditorSaves) {
  TempFolder dir;
  const std::string tsv =
      "10\t一尺玉\t赤\t320\t240\n"
      "\t文字\t\t100\t\n"
      "x\\ty\t謎\t虹\t-1\t$10\n"
      "#banner\tＡＢ,ＣＤ\n";
  WriteBytes(dir.file("in.tsv"), tsv);
  ToolRun r = RunTool({"from-tsv", dir.file("in.tsv"), dir.file("out.fwl")});
  ASSERT_EQ(r.code, 0) << r.err;

  ProgramList list;
  list.rows = {{"10", Sjis("一尺玉"), Sjis("赤"), "320", "240"},
               {"", Sjis("文字"), "", "100", ""},
               {"x\ty", Sjis("謎"), Sjis("虹"), "-1", "$10"}};
  list.banner = Sjis("ＡＢ,ＣＤ");
  ASSERT_FALSE(WriteListFile(dir.file("direct.fwl"), list));
  EXPECT_EQ(ReadBytes(dir.file("out.fwl")), ReadBytes(dir.file("direct.fwl")));

  // And back: the editor's reading fills the empty number cells with 0.
  r = RunTool({"to-tsv", dir.file("out.fwl")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "10\t一尺玉\t赤\t320\t240\n"
            "0\t文字\t\t100\t0\n"
            "x\\ty\t謎\t虹\t-1\t$10\n"
            "#banner\tＡＢ,ＣＤ\n");
}

TEST(ListTool, ToTsvEscapesLineFeedsInsideCells) {
  TempFolder dir;
  WriteBytes(dir.file("lf.fwl"), "0\r\n1\n2,a\\b,,0,0\r\nB\r\n");
  ToolRun r = RunTool({"to-tsv", dir.file("lf.fwl")});
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "1\\n2\ta\\\\b\t\t0\t0\n#banner\tB\n");
  WriteBytes(dir.file("lf.tsv"), r.out);
  ASSERT_EQ(RunTool({"from-tsv", dir.file("lf.tsv"), dir.file("back.fwl")}).code, 0);
  EXPECT_EQ(ReadBytes(dir.file("back.fwl")), "0\r\n1\n2,a\\b,,0,0\r\nB\r\n");
}

// Bytes a list cell can hold: all but the comma (it splits cells), CR (it ends the line) and
// Ctrl-Z (it ends the file). The banner may hold commas.
bool CellCanHold(unsigned char c) { return c != ',' && c != '\r' && c != 0x1A; }

// A list whose cells hold every byte value, alone, before and after ASCII, and every lead byte with
// every trail byte that a cell can hold (valid pairs, unassigned ones, pairs the converter maps to
// another pair, a lead byte at a cell's end), and a banner of all of them.
ProgramList EveryByteList() {
  ProgramList list;
  list.rows.clear();
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    if (!CellCanHold(c)) continue;
    const std::string one(1, static_cast<char>(c));
    list.rows.push_back({one, "a" + one, one + "a", one + one, "\\" + one});
    list.banner += one + ",";
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0; trail < 256; ++trail) {
      if (!CellCanHold(static_cast<unsigned char>(trail))) continue;
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string leadOnly(1, static_cast<char>(lead));
      list.rows.push_back({pair, pair + pair, "x" + pair + "y", pair + leadOnly, leadOnly + pair});
      list.banner += pair;
    }
  }
  return list;
}

TEST(ListTool, EveryByteRoundTripsThroughTsv) {
  TempFolder dir;
  const ProgramList list = EveryByteList();
  ASSERT_FALSE(WriteListFile(dir.file("every.fwl"), list));

  ToolRun out = RunTool({"to-tsv", dir.file("every.fwl")});
  ASSERT_EQ(out.code, 0) << out.err;
  // The TSV itself: characters that Shift-JIS has, no controls but tab and LF.
  EXPECT_EQ(SjisToUtf8(Utf8ToSjis(out.out)), out.out);
  EXPECT_EQ(out.out.find_first_of(std::string("\r\x1a\0", 3)), std::string::npos);
  EXPECT_EQ(out.out.find("\xEF\xBF\xBD"), std::string::npos) << "no U+FFFD in the TSV";

  WriteBytes(dir.file("every.tsv"), out.out);
  ToolRun in = RunTool({"from-tsv", dir.file("every.tsv"), dir.file("back.fwl")});
  ASSERT_EQ(in.code, 0) << in.err;
  const std::string before = ReadBytes(dir.file("every.fwl")), after = ReadBytes(dir.file("back.fwl"));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == before) << "first difference at byte "
                               << std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin();
}

TEST(ListTool, BytesThatAreNoCharacterAreWrittenAsHexEscapes) {
  TempFolder dir;
  // A lone lead byte at the cell's end, a lead byte before a byte that cannot trail, a byte no
  // character starts with, a control, and a valid pair whose trail is a backslash (ソ).
  WriteBytes(dir.file("odd.fwl"), std::string("0\r\n\x81,\x82 x,\xFD,\x01\x7F,\x83\x5C\r\nB\x80\r\n"));
  ToolRun r = RunTool({"to-tsv", dir.file("odd.fwl")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "\\x81\t\\x82 x\t\\xFD\t\\x01\\x7F\tソ\n#banner\tB\\x80\n");
}

struct BadTsv {
  const char* name;
  const char* text;
};

class ListToolBadTsv : public ::testing::TestWithParam<BadTsv> {};

TEST_P(ListToolBadTsv, FailsWithAMessageAndWritesNothing) {
  TempFolder dir;
  WriteBytes(dir.file("bad.tsv"), GetParam().text);
  WriteBytes(dir.file("out.fwl"), "keep");
  ToolRun r = RunTool({"from-tsv", dir.file("bad.tsv"), dir.file("out.fwl")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("bad.tsv"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(dir.file("out.fwl")), "keep");
}

INSTANTIATE_TEST_SUITE_P(Rows, ListToolBadTsv,
                         ::testing::Values(BadTsv{"NoBannerLine", "1\t\t\t2\t3\n"},
                                           BadTsv{"Empty", ""},
                                           BadTsv{"FourCells", "1\t\t\t2\n#banner\tB\n"},
                                           BadTsv{"CommaInCell", "1,5\t\t\t2\t3\n#banner\tB\n"},
                                           BadTsv{"CarriageReturnInCell", "1\\r\t\t\t2\t3\n#banner\tB\n"},
                                           BadTsv{"NotInShiftJis", "1\t\xF0\x9F\x8E\x86\t\t2\t3\n#banner\tB\n"},
                                           BadTsv{"InvalidUtf8", "1\t\xC3\t\t2\t3\n#banner\tB\n"},
                                           BadTsv{"BadEscape", "1\\q\t\t\t2\t3\n#banner\tB\n"},
                                           BadTsv{"ShortHexEscape", "1\\x8\t\t\t2\t3\n#banner\tB\n"},
                                           BadTsv{"HexEscapedComma", "1\\x2C5\t\t\t2\t3\n#banner\tB\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListTool, FromTsvTakesASpreadsheetsByteOrderMarkAndTrailingBlankLines) {
  TempFolder dir;
  WriteBytes(dir.file("plain.tsv"), "5\t菊\t青\t1\t2\n#banner\tＡ\n");
  WriteBytes(dir.file("sheet.tsv"), "\xEF\xBB\xBF" "5\t菊\t青\t1\t2\r\n#banner\tＡ\r\n\r\n\n");
  ASSERT_EQ(RunTool({"from-tsv", dir.file("plain.tsv"), dir.file("plain.fwl")}).code, 0);
  ToolRun r = RunTool({"from-tsv", dir.file("sheet.tsv"), dir.file("sheet.fwl")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir.file("sheet.fwl")), ReadBytes(dir.file("plain.fwl")));
  EXPECT_EQ(ReadBytes(dir.file("sheet.fwl")), "0\r\n" + Sjis("5,菊,青,1,2\r\nＡ\r\n"));
}

TEST(ListTool, OnlyBannerGivesOneBlankRow) {
  TempFolder dir;
  WriteBytes(dir.file("b.tsv"), "#banner\t\n");
  ASSERT_EQ(RunTool({"from-tsv", dir.file("b.tsv"), dir.file("b.fwl")}).code, 0);
  EXPECT_EQ(ReadBytes(dir.file("b.fwl")), "0\r\n0,,,0,0\r\n\r\n");
}

struct CheckCase {
  const char* name;
  std::string file;  // Shift-JIS
  int code;
  std::vector<std::string> mentions;  // texts the report must hold
};

class ListToolCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ListToolCheck, ReportsMisfiringRowsAndExitCode) {
  TempFolder dir;
  WriteBytes(dir.file("c.fwl"), GetParam().file);
  ToolRun r = RunTool({"check", dir.file("c.fwl")});
  EXPECT_EQ(r.code, GetParam().code) << r.out << r.err;
  for (const std::string& m : GetParam().mentions) EXPECT_NE((r.out + r.err).find(m), std::string::npos) << m << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListToolCheck,
    ::testing::Values(
        CheckCase{"AllFine", "1\r\n" + Sjis("10,一尺玉,赤,320,240\r\n0,文字,,100,0\r\nＡＢ\r\n"), 0, {"2 rows, all fine"}},
        CheckCase{"BadCells",
                  "3\r\n" + Sjis("x,菊,赤,1,2\r\n0,１,青,a,2\r\n0,文字,赤い,1,\r\n0,,,0,0\r\n\r\n"),
                  1,
                  {"1: Time is not an integer: \"x\"", "2: Left is not an integer: \"a\"; unknown type \"１\"",
                   "3: Top is not an integer: \"\"; unknown colour \"赤い\"; character row without banner text",
                   "4: no type", "4 of 4 rows would misfire"}},
        CheckCase{"CountBeyondRowsReadsEmptyCells", "1\r\n1,,,1,1\r\n", 1, {"1: no type", "2: Time is not an integer"}},
        CheckCase{"EmptyColourIsDrawnWhiteAndFine", "0\r\n" + Sjis("5,牡丹,,1,2\r\n\r\n"), 0, {"1 row, all fine"}},
        // Bytes that are no character are written as to-tsv writes them, not passed on raw.
        CheckCase{"UndecodableBytesAreEscaped",
                  "0\r\n1,\x88,\x88\x7F,\xFD" + Sjis("ソ") + ",\x1F\r\n\r\n",
                  1,
                  {"1: Left is not an integer: \"\\xFDソ\"; Top is not an integer: \"\\x1F\"",
                   "unknown type \"\\x88\"", "unknown colour \"\\x88\\x7F\""}},
        CheckCase{"NotAList", "1\n1,,,1,1\n", 2, {"not a fireworks list"}},
        CheckCase{"HugeCount", "99999999\r\n", 2, {"is not a fireworks list (its first line is no row count of at most 999999)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListTool, MissingFileAndUsageErrors) {
  TempFolder dir;
  EXPECT_EQ(RunTool({"check", dir.file("none.fwl")}).code, 2);
  EXPECT_EQ(RunTool({"to-tsv", dir.file("none.fwl")}).code, 1);
  EXPECT_EQ(RunTool({"from-tsv", dir.file("none.tsv"), dir.file("o.fwl")}).code, 1);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"check"}, {"frobnicate", "x"}, {"from-tsv", "a"}, {"to-tsv", "a", "b"}}) {
    ToolRun r = RunTool(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("usage: tarvelle-list", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace tv
