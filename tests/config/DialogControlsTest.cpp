// The configuration dialog's rules between settings and control values, without widgets.
#include "DialogControls.h"

#include "RowName.h"
#include "SjisText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

struct PositionRow {
  const char* name;
  int32_t stored;
  int position;
};

class SpeedPositionTest : public ::testing::TestWithParam<PositionRow> {};
TEST_P(SpeedPositionTest, StoredRateGivesHeldQuarterPosition) {
  EXPECT_EQ(SpeedPosition(GetParam().stored), GetParam().position);
}
INSTANTIATE_TEST_SUITE_P(Rows, SpeedPositionTest,
                         ::testing::Values(PositionRow{"Default16", 16, 4}, PositionRow{"Stored13", 13, 4},
                                           PositionRow{"One", 1, 1}, PositionRow{"Five", 5, 2},
                                           PositionRow{"Two", 2, 1}, PositionRow{"ZeroHeldUp", 0, 1},
                                           PositionRow{"NegativeHeldUp", -100, 1}, PositionRow{"Top41", 41, 11},
                                           PositionRow{"AboveTopHeld", 45, 11},
                                           PositionRow{"Int32MaxNoOverflow", INT32_MAX, 11},
                                           PositionRow{"Int32MinNoOverflow", INT32_MIN, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class WaitPositionTest : public ::testing::TestWithParam<PositionRow> {};
TEST_P(WaitPositionTest, StoredWaitGivesHeldQuarterPosition) {
  EXPECT_EQ(WaitPosition(GetParam().stored), GetParam().position);
}
INSTANTIATE_TEST_SUITE_P(Rows, WaitPositionTest,
                         ::testing::Values(PositionRow{"Default20", 20, 5}, PositionRow{"Stored17", 17, 5},
                                           PositionRow{"Zero", 0, 0}, PositionRow{"One", 1, 1},
                                           PositionRow{"Two", 2, 1}, PositionRow{"Top37", 37, 10},
                                           PositionRow{"FarAboveHeld", 100, 10},
                                           // -7 + 3 = -4, div 4 = -1 (toward zero), held to 0
                                           PositionRow{"NegativeHeld", -7, 0}, PositionRow{"MinusThree", -3, 0},
                                           PositionRow{"Int32MaxNoOverflow", INT32_MAX, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SliderMappingTest, EveryPositionSurvivesStoreAndRead) {
  for (int p = kSpeedMin; p <= kSpeedMax; ++p) EXPECT_EQ(SpeedPosition(RandSpeedFromPosition(p)), p) << p;
  for (int p = kWaitMin; p <= kWaitMax; ++p) EXPECT_EQ(WaitPosition(TextTimeFromPosition(p)), p) << p;
}

TEST(SliderMappingTest, StoredValuesAtTheEnds) {
  EXPECT_EQ(RandSpeedFromPosition(kSpeedMin), 1);
  EXPECT_EQ(RandSpeedFromPosition(kSpeedMax), 41);
  EXPECT_EQ(TextTimeFromPosition(0), 0);  // 4 * 0 - 3 is negative: stored as 0
  EXPECT_EQ(TextTimeFromPosition(1), 1);
  EXPECT_EQ(TextTimeFromPosition(2), 5);
  EXPECT_EQ(TextTimeFromPosition(kWaitMax), 37);
}

TEST(SliderMappingTest, CountsAreHeldToTheirSliders) {
  EXPECT_EQ(NumberPosition(0), 1);
  EXPECT_EQ(NumberPosition(20), 20);
  EXPECT_EQ(NumberPosition(21), 20);
  EXPECT_EQ(LinePosition(-5), 1);
  EXPECT_EQ(LinePosition(7), 7);
  EXPECT_EQ(LinePosition(INT32_MAX), 10);
}

TEST(DisplayListsTest, StoredValuesChooseTheirItemsAndComeBackAsStored) {
  const struct {
    int32_t monitors, scale;
    int monitorsItem, scaleItem;
  } rows[] = {{0, 0, 0, 0}, {1, 4, 1, 4}, {2, 1, 2, 1}, {3, 5, 0, 0}, {-1, -2, 0, 0}};
  for (const auto& r : rows) {
    DialogSettings s;
    s.display = {r.monitors, r.scale};
    const DialogControls c = ControlsFromSettings(s, {});
    EXPECT_EQ(c.cmbMonitors, r.monitorsItem) << r.monitors;
    EXPECT_EQ(c.cmbScale, r.scaleItem) << r.scale;
    const DialogSettings back = SettingsFromControls(c);
    EXPECT_EQ(back.display.Monitors, r.monitors) << "untouched: written back as read";
    EXPECT_EQ(back.display.Scale, r.scale);
    DialogControls chosen = c;
    chosen.cmbMonitors = (r.monitorsItem + 1) % 3;
    chosen.cmbScale = (r.scaleItem + 1) % 5;
    EXPECT_EQ(SettingsFromControls(chosen).display.Monitors, chosen.cmbMonitors);
    EXPECT_EQ(SettingsFromControls(chosen).display.Scale, chosen.cmbScale);
  }
}

TEST(ColorCodeTest, OnlyCodesZeroToNineChooseAnItem) {
  EXPECT_EQ(ColorListIndex(0), 0);
  EXPECT_EQ(ColorListIndex(9), 9);
  EXPECT_EQ(ColorListIndex(10), -1);
  EXPECT_EQ(ColorListIndex(12), -1);
  EXPECT_EQ(ColorListIndex(-1), -1);
  EXPECT_EQ(ColorButtonFor(12), -1);
  EXPECT_EQ(ColorButtonFor(4), 4);
}

struct LaunchRow {
  const char* name;
  bool none, rand, file;
  LaunchButtons expected;
  LaunchPanel panel;
};

class LaunchButtonsTest : public ::testing::TestWithParam<LaunchRow> {};
TEST_P(LaunchButtonsTest, FileWinsOverRandomWinsOverNone) {
  const LaunchRow& r = GetParam();
  const LaunchButtons b = LaunchButtonsFor(r.none, r.rand, r.file);
  EXPECT_EQ(b.random, r.expected.random);
  EXPECT_EQ(b.file, r.expected.file);
  EXPECT_EQ(b.none, r.expected.none);
  EXPECT_EQ(LaunchPanelFor(b), r.panel);
}
INSTANTIATE_TEST_SUITE_P(
    Rows, LaunchButtonsTest,
    ::testing::Values(LaunchRow{"AllFalse", false, false, false, {false, false, false}, LaunchPanel::None},
                      LaunchRow{"NoneOnly", true, false, false, {false, false, true}, LaunchPanel::None},
                      LaunchRow{"RandOnly", false, true, false, {true, false, false}, LaunchPanel::Random},
                      LaunchRow{"FileOnly", false, false, true, {false, true, false}, LaunchPanel::File},
                      LaunchRow{"NoneAndRand", true, true, false, {true, false, false}, LaunchPanel::Random},
                      LaunchRow{"RandAndFile", false, true, true, {false, true, false}, LaunchPanel::File},
                      LaunchRow{"NoneAndFile", true, false, true, {false, true, false}, LaunchPanel::File},
                      LaunchRow{"AllTrue", true, true, true, {false, true, false}, LaunchPanel::File}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontIndexTest, LastEqualEntryElseFirst) {
  const std::vector<std::string> names = {"Alpha", "Beta", "beta", "Beta", "Gamma"};
  EXPECT_EQ(FontIndexFor(names, "Beta"), 3);   // the last of two equal entries
  EXPECT_EQ(FontIndexFor(names, "beta"), 2);   // byte for byte: case matters
  EXPECT_EQ(FontIndexFor(names, "Delta"), 0);  // no match: the first entry
  EXPECT_EQ(FontIndexFor(names, ""), 0);
  EXPECT_EQ(FontIndexFor({}, "Beta"), -1);
}

DialogSettings Defaults() {
  DialogSettings s;
  s.TextName = Sjis("Velyra　スクリーンセーバー２");
  s.Special = Sjis("☆");
  s.Font = Sjis("ＭＳ ゴシック");
  for (int t = 1; t <= 9; ++t) {
    s.sound.pyrolan[t] = "/x/" + std::to_string(t) + ".wav";
    s.sound.play[t] = true;
  }
  return s;
}

TEST(ControlsMappingTest, DefaultsRoundTripAsTheSlidersHoldThem) {
  const std::vector<std::string> fonts = {"A", Sjis("ＭＳ ゴシック"), "Z"};
  const DialogControls c = ControlsFromSettings(Defaults(), fonts);
  EXPECT_EQ(c.trbSpeed, 4);
  EXPECT_EQ(c.trbTime, 5);
  EXPECT_EQ(c.cmbFont, 1);
  EXPECT_EQ(c.pressedColor, 0);
  EXPECT_EQ(c.cmbTextColor, 0);

  const DialogSettings back = SettingsFromControls(c);
  EXPECT_EQ(back.RandSpeed, 13);
  EXPECT_EQ(back.TextTime, 17);
  EXPECT_EQ(back.TextNumber, 5);
  EXPECT_EQ(back.TextLine, 4);
  EXPECT_EQ(back.Font, Sjis("ＭＳ ゴシック"));
  EXPECT_TRUE(back.RandFlag);
  EXPECT_FALSE(back.FileFlag);
  EXPECT_FALSE(back.NoneFlag);
  EXPECT_TRUE(back.MouseFlag);
  EXPECT_EQ(back.sound.pyrolan[9], "/x/9.wav");
  EXPECT_TRUE(back.sound.play[9]);
}

TEST(ControlsMappingTest, OutOfRangeColoursKeepTheDesignButtonAndTheirValue) {
  DialogSettings s = Defaults();
  s.RandColor = 12;
  s.TextColor = 12;
  const DialogControls c = ControlsFromSettings(s, {"A"});
  EXPECT_EQ(c.colorChoice, 12);
  EXPECT_EQ(c.pressedColor, 0);  // sbnColor0 stays down as at design
  EXPECT_EQ(c.cmbTextColor, -1);
  const DialogSettings back = SettingsFromControls(c);
  EXPECT_EQ(back.RandColor, 12);
  EXPECT_EQ(back.TextColor, -1);
}

TEST(ControlsMappingTest, UnknownFontIsReplacedByTheFirstEntry) {
  DialogSettings s = Defaults();
  s.Font = "No Such Face";
  const DialogControls c = ControlsFromSettings(s, {"First", "Second"});
  EXPECT_EQ(c.cmbFont, 0);
  EXPECT_EQ(SettingsFromControls(c).Font, "First");
}

TEST(ControlsMappingTest, NegativeEdgesBecomeZero) {
  DialogSettings s = Defaults();
  s.Left = -50;
  s.Top = -1;
  const DialogControls c = ControlsFromSettings(s, {});
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.top, 0);
  EXPECT_EQ(c.cmbFont, -1);
  EXPECT_EQ(SettingsFromControls(c).Font, "");
}

TEST(FieldBytesTest, UntouchedFieldKeepsBytesThatDoNotSurviveUnicode) {
  const std::string odd = "ab\x85\x40" "c";  // 0x8540 is unassigned in code page 932
  const std::u16string shown = SjisToUtf16(odd);
  ASSERT_NE(Utf16ToSjis(shown), odd) << "fixture must not round-trip";
  EXPECT_EQ(FieldBytes(odd, shown), odd);
  EXPECT_EQ(FieldBytes(odd, u"☆"), Sjis("☆"));  // edited: the new text in Shift-JIS
  EXPECT_EQ(FieldBytes("", u"C:\\花火\\a.wav"), Sjis("C:\\花火\\a.wav"));
}

TEST(SjisBytesTest, SpecialFieldTakesTwoBytes) {
  EXPECT_TRUE(FitsSjisBytes(u"", 2));
  EXPECT_TRUE(FitsSjisBytes(u"☆", 2));
  EXPECT_TRUE(FitsSjisBytes(u"ab", 2));
  EXPECT_TRUE(FitsSjisBytes(u"ｱｲ", 2));  // half-width katakana: one byte each
  EXPECT_FALSE(FitsSjisBytes(u"☆a", 2));
  EXPECT_FALSE(FitsSjisBytes(u"abc", 2));
}

TEST(NameFiltersTest, PipeFilterBecomesQtFilters) {
  EXPECT_EQ(NameFilters("花火リスト(*.fwl)|*.fwl|すべてのファイル(*.*)|*.*"),
            (std::vector<std::string>{"花火リスト(*.fwl)", "すべてのファイル(*.*)"}));
  EXPECT_EQ(NameFilters("Texts|*.txt;*.log"), (std::vector<std::string>{"Texts (*.txt *.log)"}));
  EXPECT_TRUE(NameFilters("dangling").empty());
}

TEST(FilterPairsTest, PipeFilterBecomesDescriptionPatternPairs) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(FilterPairs("音声ファイル(*.wav)|*.wav|すべてのファイル(*.*)|*.*"),
            (Pairs{{"音声ファイル(*.wav)", "*.wav"}, {"すべてのファイル(*.*)", "*.*"}}));
  EXPECT_EQ(FilterPairs("a|*.a|dangling"), (Pairs{{"a", "*.a"}})) << "a description without pattern is dropped";
  EXPECT_TRUE(FilterPairs("").empty());
}

TEST(FontOrderTest, SortedWithoutRegardToAsciiCaseEachNameOnce) {
  const std::vector<std::string> sorted =
      SortedFontNames({"arial", Sjis("ＭＳ ゴシック"), "Courier New", "Arial", "courier new", "Batang", "Arial"});
  ASSERT_EQ(sorted.size(), 6u) << "only the very same bytes count as one name";
  EXPECT_EQ(std::count(sorted.begin(), sorted.end(), "Arial"), 1);
  EXPECT_EQ(sorted.back(), Sjis("ＭＳ ゴシック")) << "lead bytes of Shift-JIS sort after the ASCII letters";
  const auto at = [&](const char* name) { return std::find(sorted.begin(), sorted.end(), name) - sorted.begin(); };
  EXPECT_LT(at("arial"), at("Batang"));
  EXPECT_LT(at("Batang"), at("courier new"));
  EXPECT_LT(at("Batang"), at("Courier New"));
}

TEST(ListenTest, PlaysWhatExistsAsFileOrFolderOnly) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarvelle-listen-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / std::filesystem::path(u8"ドン.wav");  // not the ANSI code page
  std::ofstream(file) << "not even a wave";
  EXPECT_TRUE(ListenPlays(Utf8ToSjis(reinterpret_cast<const char*>(file.u8string().c_str()))));
  EXPECT_TRUE(ListenPlays(Utf8ToSjis(reinterpret_cast<const char*>(dir.u8string().c_str())))) << "a folder counts";
  EXPECT_FALSE(ListenPlays(Utf8ToSjis(reinterpret_cast<const char*>((dir / "missing.wav").u8string().c_str()))));
  EXPECT_FALSE(ListenPlays(""));
  std::filesystem::remove_all(dir);
}

TEST(WriteFailedTest, MessageNamesTheFileThatFailed) {
  EXPECT_EQ(SjisToUtf8(WriteFailedMessage({true, Sjis("D:\\設定\\Tarvelle.ini")}, "other.ini")),
            "設定ファイルに書き込めませんでした。\n\nD:\\設定\\Tarvelle.ini");
  EXPECT_EQ(SjisToUtf8(WriteFailedMessage({true, ""}, "C:\\Tarvelle.ini")),
            "設定ファイルに書き込めませんでした。\n\nC:\\Tarvelle.ini")
      << "without a file of its own the settings path is named";
}

}  // namespace
}  // namespace tv
