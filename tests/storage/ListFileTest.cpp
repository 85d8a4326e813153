#include "FileIo.h"
#include "ListFile.h"
#include "RowName.h"
#include "SjisText.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

std::string J(std::string_view utf8) { return Sjis(utf8); }

ListCells Row(std::string_view time, std::string_view type, std::string_view color, std::string_view left,
              std::string_view top) {
  return {J(time), J(type), J(color), J(left), J(top)};
}

ProgramList MakeList(std::vector<ListCells> rows, std::string_view bannerUtf8) {
  ProgramList list;
  list.rows = std::move(rows);
  list.banner = J(bannerUtf8);
  return list;
}

// Records every text the message panel is given.
struct PanelLog {
  std::vector<std::string> texts;
  ProgressSink sink() {
    return [this](const std::string& t) { texts.push_back(t); };
  }
};

struct FileFaultsReset {
  ~FileFaultsReset() { SetFileFaultsForTesting({}); }
};

// ---- the worked example and the writer ------------------------------------------------------

TEST(ListFileWriter, WorkedExampleGivesExactlyFourLines) {
  TempFolder dir;
  ProgramList list = MakeList({Row("10", "一尺玉", "赤", "320", "240"), Row("", "文字", "", "100", "")}, "ＡＢ");
  ASSERT_FALSE(WriteListFile(dir.file("a.fwl"), list));

  const std::string line2 = "\x31\x30\x2C\x88\xEA\x8E\xDA\x8B\xCA\x2C\x90\xD4\x2C\x33\x32\x30\x2C\x32\x34\x30\x0D\x0A";
  ASSERT_EQ(line2.size(), 22u);
  EXPECT_EQ(ReadBytes(dir.file("a.fwl")), "1\r\n" + line2 + J("0,文字,,100,0") + "\r\n" + J("ＡＢ") + "\r\n");

  ProgramList back;
  ASSERT_FALSE(ReadListFile(dir.file("a.fwl"), back));
  ASSERT_EQ(back.rowCount(), 2);
  EXPECT_EQ(back.rows[0], Row("10", "一尺玉", "赤", "320", "240"));
  EXPECT_EQ(back.rows[1], Row("0", "文字", "", "100", "0"));
  EXPECT_EQ(back.banner, J("ＡＢ"));
}

TEST(ListFileWriter, NewListSavesAsThreeLines) {
  TempFolder dir;
  ProgramList list = MakeList({ListCells{}}, "ここに文字を入力");
  ASSERT_FALSE(WriteListFile(dir.file("new.fwl"), list));
  EXPECT_EQ(ReadBytes(dir.file("new.fwl")), "0\r\n0,,,0,0\r\n" + J("ここに文字を入力") + "\r\n");
}

TEST(ListFileWriter, SaveAndOpenKeepsCellsAndFillsEmptyNumbers) {
  TempFolder dir;
  ProgramList list = MakeList({Row("x", "柳", "虹", "-5", "$10"), Row("", "", "", "", ""), Row("3", "謎", "紫", "", "7")},
                              "A,B,Ｃ");
  ASSERT_FALSE(WriteListFile(dir.file("r.fwl"), list));
  ProgramList back;
  ASSERT_FALSE(ReadListFile(dir.file("r.fwl"), back));
  ASSERT_EQ(back.rowCount(), 3);
  EXPECT_EQ(back.rows[0], list.rows[0]);
  EXPECT_EQ(back.rows[1], Row("0", "", "", "0", "0"));
  EXPECT_EQ(back.rows[2], Row("3", "謎", "紫", "0", "7"));
  EXPECT_EQ(back.banner, list.banner);  // a banner may hold commas
  EXPECT_EQ(ListFileBytes(list), ReadBytes(dir.file("r.fwl")));
}

TEST(ListFileWriter, MissingFolderFailsAndEmptiesThePanel) {
  TempFolder dir;
  PanelLog panel;
  EXPECT_TRUE(WriteListFile(dir.file("no/such/folder.fwl"), MakeList({ListCells{}}, ""), panel.sink()));
  ASSERT_FALSE(panel.texts.empty());
  EXPECT_EQ(panel.texts.front(), SavingText());
  EXPECT_EQ(panel.texts.back(), "");
  EXPECT_TRUE(WriteListFile("", MakeList({ListCells{}}, "")));
}

// A save that breaks off part-way (disk full, device gone) must leave the former file as it was.
struct FailedSaveCase {
  const char* name;
  FileFaults faults;
};

class ListFileFailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

TEST_P(ListFileFailedSave, LeavesTheFormerFileByteIdentical) {
  FileFaultsReset reset;
  TempFolder dir;
  const std::string path = dir.file("show.fwl");
  const std::string before = "1\r\n5,菊,青,1,2\r\n0,,,0,0\r\nold\r\n";
  WriteBytes(path, before);

  // 5000 rows of 20 bytes between "4999" and "new": well over one write buffer, 100,011 bytes.
  std::vector<ListCells> rows(5000, Row("10", "牡丹", "緑", "320", "240"));
  SetFileFaultsForTesting(GetParam().faults);
  PanelLog panel;
  EXPECT_TRUE(WriteListFile(path, MakeList(rows, "new"), panel.sink()));
  SetFileFaultsForTesting({});

  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"show.fwl"});  // no temporary file left behind
  EXPECT_EQ(panel.texts.back(), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, ListFileFailedSave,
                         ::testing::Values(FailedSaveCase{"AtFirstByte", {.failAfterBytes = 0}},
                                           FailedSaveCase{"MidRow", {.failAfterBytes = 12345}},
                                           FailedSaveCase{"AtTheLastByte", {.failAfterBytes = 6 + 5000 * 20 + 5 - 1}},
                                           FailedSaveCase{"AtRename", {.failCommit = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the readers ------------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::string bytes;  // file content, Shift-JIS
  bool fails;
  std::vector<ListCells> rows;
  std::string banner;
};

std::vector<ReadCase> ReadCases() {
  return {
      {"FiveFieldsPerLine", "1\r\n" + J("1,菊,赤,2,3\r\n4,蝶,青,5,6\r\nＢ\r\n"), false,
       {Row("1", "菊", "赤", "2", "3"), Row("4", "蝶", "青", "5", "6")}, J("Ｂ")},
      {"ThreeFieldsThenTwoMakeOneRow", "1\r\n" + J("5,菊,青\r\n100,200\r\n7,柳,黄,8,9\r\nＢ\r\n"), false,
       {Row("5", "菊", "青", "100", "200"), Row("7", "柳", "黄", "8", "9")}, J("Ｂ")},
      {"SixFieldsCarryIntoTheBanner", "0\r\n" + J("0,菊,赤,1,2,Ｘ\r\nignored\r\n"), false,
       {Row("0", "菊", "赤", "1", "2")}, J("Ｘ")},
      {"CountThreeWithTwoRows", "3\r\n1,a,b,2,3\r\n4,c,d,5,6\r\nbanner\r\n", false,
       {Row("1", "a", "b", "2", "3"), Row("4", "c", "d", "5", "6"), Row("banner", "", "", "", ""),
        Row("", "", "", "", "")},
       ""},
      {"LfOnlyLinesFail", "0\n1,a,b,2,3\nX\n", true, {}, ""},
      {"BlanksBeforeCountAreAllowed", "  0\r\n1,a,b,2,3\r\nX\r\n", false, {Row("1", "a", "b", "2", "3")}, "X"},
      {"BlankAfterCountFails", "0 \r\n1,a,b,2,3\r\nX\r\n", true, {}, ""},
      {"HexCount", "$1\r\n1,,,2,3\r\n4,,,5,6\r\nX", false, {Row("1", "", "", "2", "3"), Row("4", "", "", "5", "6")}, "X"},
      {"CtrlZEndsTheFile", std::string("0\r\n1,a,b,2,3\r\nX") + '\x1a' + "more\r\n", false,
       {Row("1", "a", "b", "2", "3")}, "X"},
      {"CtrlZInsideARowLeavesTheRestEmpty", std::string("0\r\n1,a") + '\x1a' + ",b,2,3\r\nX\r\n", false,
       {Row("1", "a", "", "", "")}, ""},
      {"LfInsideALineIsOrdinary", "0\r\n1\n2,a,b,c,d\r\nX\r\n", false, {Row("1\n2", "a", "b", "c", "d")}, "X"},
      {"CrAloneEndsALine", "0\r1,a,b,c,d\rX\r", false, {Row("1", "a", "b", "c", "d")}, "X"},
      {"CrCrLfGivesAnEmptyLine", "0\r\n1,a,b,c,d\r\r\nX\r\n", false, {Row("1", "a", "b", "c", "d")}, ""},
      {"NoFinalLineEnd", "0\r\n1,a,b,c,d", false, {Row("1", "a", "b", "c", "d")}, ""},
      {"EmptyFileFails", "", true, {}, ""},
      {"TextCountFails", "one\r\n1,a,b,c,d\r\n", true, {}, ""},
      {"NegativeCountReadsNoRows", "-1\r\nbanner,with,commas\r\n1,a,b,c,d\r\n", false, {ListCells{}},
       "banner,with,commas"},
      {"CountBeyondTheLimitFails", std::to_string(kMaxListRows) + "\r\n", true, {}, ""},
      {"CountAtTheLimitIsRead", std::to_string(kMaxListRows - 1) + "\r\n", false,
       std::vector<ListCells>(kMaxListRows), ""},
  };
}

class ListFileReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ListFileReader, ReadsRowsAndBannerAsTheEditorDoes) {
  const ReadCase& c = GetParam();
  TempFolder dir;
  WriteBytes(dir.file("l.fwl"), c.bytes);
  ProgramList list = MakeList({Row("keep", "", "", "", "")}, "old");
  bool failed = ReadListFile(dir.file("l.fwl"), list);
  ASSERT_EQ(failed, c.fails);
  if (c.fails) {
    EXPECT_EQ(list.rows, std::vector<ListCells>{Row("keep", "", "", "", "")});
    EXPECT_EQ(list.banner, "old");
  } else {
    EXPECT_EQ(list.rows, c.rows);
    EXPECT_EQ(list.banner, c.banner);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFileReader, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListFileReaderErrors, MissingFileOrFolderFailsAndChangesNothing) {
  TempFolder dir;
  ProgramList list = MakeList({Row("1", "", "", "", "")}, "b");
  PanelLog panel;
  EXPECT_TRUE(ReadListFile(dir.file("none.fwl"), list, panel.sink()));
  EXPECT_TRUE(ReadListFile(dir.path().string(), list));
  EXPECT_TRUE(AppendListFile(dir.file("none.fwl"), list));
  EXPECT_TRUE(LoadShowList(dir.file("none.fwl"), list));
  EXPECT_EQ(list.rows, std::vector<ListCells>{Row("1", "", "", "", "")});
  EXPECT_EQ(list.banner, "b");
  EXPECT_EQ(panel.texts, (std::vector<std::string>{OpeningText(), ""}));
}

TEST(ListFileReaderErrors, FileLargerThanAnyListFailsAtOnceAndChangesNothing) {
  // A good list at its start, then (sparse) zeros past the read limit: a file chosen by mistake.
  TempFolder dir;
  const std::string path = dir.file("huge.fwl");
  WriteBytes(path, "0\r\n1,a,b,2,3\r\nX\r\n");
  std::error_code ec;
  std::filesystem::resize_file(path, kMaxReadBytes + 1, ec);
  if (ec) GTEST_SKIP() << "cannot make a large sparse file here: " << ec.message();
  ProgramList list = MakeList({Row("1", "", "", "", "")}, "b");
  EXPECT_TRUE(ReadListFile(path, list));
  EXPECT_TRUE(AppendListFile(path, list));
  EXPECT_TRUE(LoadShowList(path, list));
  EXPECT_EQ(list.rows, std::vector<ListCells>{Row("1", "", "", "", "")});
  EXPECT_EQ(list.banner, "b");

  std::filesystem::resize_file(path, kMaxReadBytes, ec);  // at the limit it is still read
  ASSERT_FALSE(ec);
  ASSERT_FALSE(LoadShowList(path, list));
  EXPECT_EQ(list.banner, "X");
}

TEST(ListFileAppend, AddsRowsBelowAndBannerBehind) {
  TempFolder dir;
  WriteBytes(dir.file("cd.fwl"), "1\r\n1,a,b,2,3\r\n4,c,d,5,6\r\n" + J("ＣＤ") + "\r\n");
  ProgramList list = MakeList({Row("9", "x", "y", "8", "7")}, "ＡＢ");
  ASSERT_FALSE(AppendListFile(dir.file("cd.fwl"), list));
  EXPECT_EQ(list.rows, (std::vector<ListCells>{Row("9", "x", "y", "8", "7"), Row("1", "a", "b", "2", "3"),
                                               Row("4", "c", "d", "5", "6")}));
  EXPECT_EQ(list.banner, J("ＡＢＣＤ"));

  ProgramList fresh = MakeList({ListCells{}}, "ここに文字を入力");
  ASSERT_FALSE(AppendListFile(dir.file("cd.fwl"), fresh));
  EXPECT_EQ(fresh.rowCount(), 3);
  EXPECT_EQ(fresh.banner, J("ここに文字を入力ＣＤ"));
}

TEST(ListFileAppend, NegativeCountKeepsRowsAndAppendsTheSecondLine) {
  TempFolder dir;
  WriteBytes(dir.file("neg.fwl"), "-3\r\nZ\r\n1,a,b,c,d\r\n");
  ProgramList list = MakeList({Row("1", "", "", "", ""), Row("2", "", "", "", "")}, "A");
  ASSERT_FALSE(AppendListFile(dir.file("neg.fwl"), list));
  EXPECT_EQ(list.rows, (std::vector<ListCells>{Row("1", "", "", "", ""), Row("2", "", "", "", "")}));
  EXPECT_EQ(list.banner, "AZ");
}

TEST(ListFileAppend, RefusesToGrowPastTheLimit) {
  ProgramList list;
  list.rows.resize(kMaxListRows - 1);
  EXPECT_TRUE(AppendListBytes("1\r\n1,,,1,1\r\n2,,,2,2\r\nX\r\n", list));
  EXPECT_EQ(list.rowCount(), kMaxListRows - 1);
  EXPECT_FALSE(AppendListBytes("0\r\n1,,,1,1\r\nX\r\n", list));
  EXPECT_EQ(list.rowCount(), kMaxListRows);
}

// ---- the show's reader --------------------------------------------------------------------------

TEST(ShowListLoad, TurnsNamesIntoCodes) {
  TempFolder dir;
  WriteBytes(dir.file("s.fwl"), "4\r\n" + J("10,一尺玉,赤,320,240\r\n0,文字,虹,1,2\r\n0,1,1,0,0\r\n0,１,水色,0,0\r\n0,謎,黒い,0,0\r\nＡＢ\r\n"));
  ProgramList list;
  ASSERT_FALSE(LoadShowList(dir.file("s.fwl"), list));
  ASSERT_EQ(list.rowCount(), 5);
  EXPECT_EQ(list.rows[0], Row("10", "1", "1", "320", "240"));
  EXPECT_EQ(list.rows[1], Row("0", "9", "9", "1", "2"));
  EXPECT_EQ(list.rows[2], Row("0", "0", "0", "0", "0"));  // a digit is no name: a dud, drawn white
  EXPECT_EQ(list.rows[3], Row("0", "0", "6", "0", "0"));
  EXPECT_EQ(list.rows[4], Row("0", "0", "0", "0", "0"));
  EXPECT_EQ(list.banner, J("ＡＢ"));
}

TEST(ShowListLoad, NegativeCountHoldsOneEmptyRow) {
  ProgramList list = MakeList({Row("1", "2", "3", "4", "5"), Row("1", "2", "3", "4", "5")}, "b");
  ASSERT_FALSE(LoadShowListBytes("-1\r\nBANNER\r\n", list));
  EXPECT_EQ(list.rows, std::vector<ListCells>{ListCells{}});
  EXPECT_EQ(list.banner, "BANNER");
}

// ---- progress ---------------------------------------------------------------------------------

std::string Dots(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\x81\x44";  // "．", the full-width full stop
  return s;
}

TEST(ListFileProgressTexts, AreThePanelMessages) {
  EXPECT_EQ(SavingText(), J("保存しています。しばらくお待ち下さい"));
  EXPECT_EQ(OpeningText(), J("開いています。しばらくお待ち下さい"));
  EXPECT_EQ(AppendingText(), J("追加で開いています。しばらくお待ち下さい"));
}

struct ProgressCase {
  const char* name;
  int rows;
  int dots;
};

class ListFileProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ListFileProgress, PanelGetsTextThenOneDotPerStepThenEmpty) {
  const ProgressCase& c = GetParam();
  TempFolder dir;
  ProgramList list = MakeList(std::vector<ListCells>(static_cast<std::size_t>(c.rows), Row("1", "", "", "2", "3")), "b");

  std::vector<std::string> expectedSave{SavingText()}, expectedOpen{OpeningText()};
  for (int d = 1; d <= c.dots; ++d) {
    expectedSave.push_back(SavingText() + Dots(d));
    expectedOpen.push_back(OpeningText() + Dots(d));
  }
  expectedSave.push_back("");
  expectedOpen.push_back("");

  PanelLog save, open;
  ASSERT_FALSE(WriteListFile(dir.file("p.fwl"), list, save.sink()));
  EXPECT_EQ(save.texts, expectedSave);
  ProgramList back;
  ASSERT_FALSE(ReadListFile(dir.file("p.fwl"), back, open.sink()));
  EXPECT_EQ(open.texts, expectedOpen);
}

INSTANTIATE_TEST_SUITE_P(Steps, ListFileProgress,
                         ::testing::Values(ProgressCase{"OneRow", 1, 1}, ProgressCase{"TenRows", 10, 10},
                                           ProgressCase{"ElevenRows", 11, 11}, ProgressCase{"TwentyFiveRows", 25, 13},
                                           ProgressCase{"TwentyOneRows", 21, 11},
                                           ProgressCase{"TwoHundredRows", 200, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListFileProgressAppend, StepCountsGridIndexes) {
  // Count 9 (step 1)... use count 20 (step 2) below 3 existing rows: grid indexes 3..23, dots at the
  // even ones 4, 6, ..., 22: 10 dots.
  std::string bytes = "20\r\n";
  for (int i = 0; i <= 20; ++i) bytes += "1,,,1,1\r\n";
  bytes += "X\r\n";
  ProgramList list = MakeList(std::vector<ListCells>(3), "");
  PanelLog panel;
  ASSERT_FALSE(AppendListBytes(bytes, list, panel.sink()));
  ASSERT_EQ(panel.texts.size(), 12u);
  EXPECT_EQ(panel.texts.front(), AppendingText());
  EXPECT_EQ(panel.texts[10], AppendingText() + Dots(10));
  EXPECT_EQ(panel.texts.back(), "");
}

// ---- names and integers -------------------------------------------------------------------------

TEST(ListNames, TablesHoldTheShiftJisBytes) {
  const std::array<const char*, 10> types = {"",
                                             "\x88\xEA\x8E\xDA\x8B\xCA",
                                             "\x8B\x65",
                                             "\x89\xB2\x92\x4F",
                                             "\x90\xE7\x97\xD6",
                                             "\x92\xB1",
                                             "\x96\xF6",
                                             "\x89\xCE\x92\x8C",
                                             "\x91\x4D\x8C\xF5",
                                             "\x95\xB6\x8E\x9A"};
  const std::array<const char*, 10> colors = {"",         "\x90\xD4", "\x97\xCE", "\x90\xC2",         "\x89\xA9",
                                              "\x8E\x87", "\x90\x85\x90\x46", "\x94\x92", "\x8D\x95", "\x93\xF8"};
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(TypeNames()[c], types[c]) << c;
    EXPECT_EQ(ColorNames()[c], colors[c]) << c;
    EXPECT_EQ(TypeCodeOf(types[c]), c);
    EXPECT_EQ(ColorCodeOf(colors[c]), c);
  }
}

TEST(ListNames, OnlyExactBytesMatch) {
  for (const char* text : {"1", "\x82\x50" /* full-width one */, "9", "\x8B\x65 ", " \x8B\x65", "\x8B"})
    EXPECT_EQ(TypeCodeOf(text), 0) << text;
  EXPECT_EQ(ColorCodeOf("\x90\x85"), 0);  // the first half of "水色" is no colour
}

struct IntCase {
  const char* name;
  const char* text;
  std::optional<int32_t> value;
};

class ListIntSyntax : public ::testing::TestWithParam<IntCase> {};

TEST_P(ListIntSyntax, Parses) { EXPECT_EQ(ParseListInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Rows, ListIntSyntax,
    ::testing::Values(IntCase{"Decimal", "42", 42}, IntCase{"Zero", "0", 0}, IntCase{"LeadingZeros", "007", 7},
                      IntCase{"BlanksThenNegative", "  -7", -7}, IntCase{"Plus", "+5", 5},
                      IntCase{"DollarHex", "$10", 16}, IntCase{"ZeroXHex", "0x10", 16}, IntCase{"ZeroBigXHex", "0XfF", 255},
                      IntCase{"NegativeHex", "-$10", -16}, IntCase{"Max", "2147483647", INT32_MAX},
                      IntCase{"Min", "-2147483648", INT32_MIN}, IntCase{"Overflow", "2147483648", std::nullopt},
                      IntCase{"HexOverflow", "$100000000", std::nullopt}, IntCase{"Word", "fast", std::nullopt},
                      IntCase{"TrailingBlank", "7 ", std::nullopt}, IntCase{"Empty", "", std::nullopt},
                      IntCase{"OnlyBlanks", "   ", std::nullopt}, IntCase{"OnlySign", "-", std::nullopt},
                      IntCase{"OnlyDollar", "$", std::nullopt}, IntCase{"OnlyZeroX", "0x", std::nullopt},
                      IntCase{"HexDigitsWithoutPrefix", "1F", std::nullopt}, IntCase{"Tab", "\t7", std::nullopt},
                      IntCase{"FullWidthDigit", "\x82\x50", std::nullopt}, IntCase{"DoubleSign", "--1", std::nullopt},
                      IntCase{"Decimal point", "1.5", std::nullopt}),
    [](const auto& info) {
      std::string n = info.param.name;
      n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
      return n;
    });

}  // namespace
}  // namespace tv
