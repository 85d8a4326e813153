#include "HackOptions.h"

#include "RowName.h"
#include "SjisText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// --- Which command lines are hack mode --------------------------------------------------------

struct ModeCase {
  const char* name;
  std::vector<std::string> args;
  bool hack;
};

class HackModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(HackModeTest, OnlyTargetSwitchesOutsideTheScreenSaverTableMeanHackMode) {
  EXPECT_EQ(IsHackCommandLine(GetParam().args), GetParam().hack);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HackModeTest,
    ::testing::Values(ModeCase{"root", {"--root"}, true}, ModeCase{"single_dash_root", {"-root"}, true},
                      ModeCase{"window_id", {"--window-id", "0x200007"}, true},
                      ModeCase{"single_dash_window_id", {"-window-id", "42"}, true},
                      ModeCase{"window_id_inline", {"--window-id=0x2"}, true},
                      ModeCase{"root_after_options", {"--rate", "5", "--root"}, true},
                      ModeCase{"preview_passes_both", {"--root", "--sound", "--window-id", "0x1"}, true},
                      ModeCase{"options_without_target", {"--rate", "5"}, false},
                      ModeCase{"no_arguments", {}, false},
                      ModeCase{"show_switch_first", {"/s", "--root"}, false},
                      ModeCase{"dialog_switch_first", {"/c", "--root"}, false},
                      ModeCase{"dash_c_prefix_keeps_dialog", {"-color", "3", "-root"}, false},
                      ModeCase{"password_first", {"-a", "--root"}, false},
                      ModeCase{"rootless_lookalike", {"--rooted"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What the options set ---------------------------------------------------------------------

struct ParseCase {
  const char* name;
  const char* line;
  const char* error;  // a part of the expected error text, or null when the line is good
  // Expected results (checked only for good lines).
  bool root;
  std::optional<uint64_t> windowId;
  std::optional<int32_t> rate;
  std::optional<int32_t> color;
  HackLaunches launches;
  const char* listFile;
  std::optional<bool> banner;
  bool sound;
};

class HackParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HackParseTest, OptionsSetTheirKeysAndBadValuesAreNamed) {
  const ParseCase& c = GetParam();
  const HackParse r = ParseHackOptions(Split(c.line));
  if (c.error) {
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    return;
  }
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.root, c.root);
  EXPECT_EQ(r.options.windowId, c.windowId);
  EXPECT_EQ(r.options.rate, c.rate);
  EXPECT_EQ(r.options.color, c.color);
  EXPECT_EQ(r.options.launches, c.launches);
  EXPECT_EQ(r.options.listFile, c.listFile);
  EXPECT_EQ(r.options.banner, c.banner);
  EXPECT_EQ(r.options.sound, c.sound);
}

using L = HackLaunches;
constexpr auto no = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, HackParseTest,
    ::testing::Values(
        ParseCase{"root_alone", "--root", nullptr, true, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"hex_window", "--window-id 0x1A00007", nullptr, false, 0x1a00007, no, no, L::AsSettings, "", no, false},
        ParseCase{"lower_hex_window", "-window-id 0xbeef", nullptr, false, 0xbeef, no, no, L::AsSettings, "", no, false},
        ParseCase{"decimal_window", "--window-id 4194311", nullptr, false, 4194311, no, no, L::AsSettings, "", no, false},
        ParseCase{"inline_value", "--window-id=0X10 --rate=7", nullptr, false, 0x10, 7, no, L::AsSettings, "", no, false},
        ParseCase{"rate_and_color", "--root --rate 1 --color 3", nullptr, true, no, 1, 3, L::AsSettings, "", no, false},
        ParseCase{"single_dash_options", "-root -rate 41 -color 9 -sound", nullptr, true, no, 41, 9, L::AsSettings, "",
                  no, true},
        ParseCase{"random_colour_code", "--root --color 0", nullptr, true, no, no, 0, L::AsSettings, "", no, false},
        ParseCase{"list", "--root --list /home/u/show.fwl", nullptr, true, no, no, no, L::List, "/home/u/show.fwl",
                  no, false},
        ParseCase{"last_launch_mode_wins", "--root --list a.fwl --random", nullptr, true, no, no, no, L::Random,
                  "a.fwl", no, false},
        ParseCase{"no_launches", "--root --no-launches --banner", nullptr, true, no, no, no, L::None, "", true, false},
        ParseCase{"banner_off", "--root --banner --no-banner", nullptr, true, no, no, no, L::AsSettings, "", false,
                  false},
        ParseCase{"rate_zero", "--root --rate 0", "rate", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"rate_negative", "--root --rate -5", "rate", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"rate_letters", "--root --rate fast", "\"fast\"", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"rate_float", "--root --rate 16.0", "rate", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"rate_overflow", "--root --rate 99999999999", "rate", false, no, no, no, L::AsSettings, "", no,
                  false},
        ParseCase{"color_ten", "--root --color 10", "colour", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"window_zero", "--window-id 0", "window id", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"window_junk", "--window-id 0x12g", "window id", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"window_bare_prefix", "--window-id 0x", "window id", false, no, no, no, L::AsSettings, "", no,
                  false},
        ParseCase{"missing_value", "--root --rate", "needs a value", false, no, no, no, L::AsSettings, "", no, false},
        ParseCase{"unknown_option", "--root --delay 50000", "unknown option \"--delay\"", false, no, no, no,
                  L::AsSettings, "", no, false},
        ParseCase{"stray_word", "--root fast", "unexpected argument \"fast\"", false, no, no, no, L::AsSettings, "",
                  no, false},
        ParseCase{"value_on_flag", "--root --sound=1", "takes no value", false, no, no, no, L::AsSettings, "", no,
                  false},
        ParseCase{"bare_dashes", "--root --", "unknown option", false, no, no, no, L::AsSettings, "", no, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HackParse, TextKeepsItsBlanksWhenGivenAsOneArgument) {
  const HackParse r = ParseHackOptions({"--root", "--text", "Happy  New Year", "--banner"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.text, "Happy  New Year");
  EXPECT_EQ(r.options.banner, true);
}

TEST(HackParse, ScaleTakesZeroToFourAndNamesAnythingElse) {
  const struct {
    const char* line;
    std::optional<int32_t> scale;
  } rows[] = {{"--root", std::nullopt}, {"--root --scale 0", 0}, {"--root --scale 2", 2}, {"-root -scale=4", 4},
              {"--root --scale 5", std::nullopt}, {"--root --scale -1", std::nullopt}, {"--root --scale two", std::nullopt}};
  for (const auto& r : rows) {
    const HackParse p = ParseHackOptions(Split(r.line));
    const bool given = std::string(r.line).find("scale") != std::string::npos;
    EXPECT_EQ(p.ok(), !given || r.scale.has_value()) << r.line << ": " << p.error;
    if (p.ok()) {
      EXPECT_EQ(p.options.scale, r.scale) << r.line;
    } else {
      EXPECT_NE(p.error.find("scale"), std::string::npos) << p.error;
    }
  }
  ShowSettings s;
  s.display.Scale = 3;
  ApplyHackOptions(ParseHackOptions({"--root"}).options, s);
  EXPECT_EQ(s.display.Scale, 3) << "without --scale the settings file decides";
  ApplyHackOptions(ParseHackOptions({"--root", "--scale", "0"}).options, s);
  EXPECT_EQ(s.display.Scale, 0);
}

// --- Where the show is drawn ------------------------------------------------------------------

TEST(HackTarget, WindowIdWinsOverTheDaemonsWindow) {
  std::string error;
  HackOptions o;
  o.root = true;
  o.windowId = 0x77;
  EXPECT_EQ(HackTargetWindow(o, "0x1234", error), 0x77u);
  EXPECT_TRUE(error.empty());
}

TEST(HackTarget, RootTakesTheDaemonsWindowInHexOrDecimalElseTheRootWindow) {
  std::string error;
  HackOptions o;
  o.root = true;
  EXPECT_EQ(HackTargetWindow(o, "0x2a00003", error), 0x2a00003u);
  EXPECT_EQ(HackTargetWindow(o, "44040195\n", error), 44040195u);
  EXPECT_EQ(HackTargetWindow(o, nullptr, error), std::nullopt);
  EXPECT_EQ(HackTargetWindow(o, "", error), std::nullopt);
  EXPECT_TRUE(error.empty()) << error;
}

TEST(HackTarget, AnUnusableDaemonWindowIsAnErrorNotTheRootWindow) {
  std::string error;
  HackOptions o;
  o.root = true;
  EXPECT_EQ(HackTargetWindow(o, "window", error), std::nullopt);
  EXPECT_NE(error.find("XSCREENSAVER_WINDOW"), std::string::npos);
}

// --- Overrides of the settings ----------------------------------------------------------------

TEST(HackOverrides, WithoutOptionsTheSettingsFileDecidesButMousePlayIsOff) {
  ShowSettings s;
  s.RandSpeed = 7;
  s.RandColor = 5;
  s.RandFlag = false;
  s.FileFlag = true;
  s.FileName = "show.fwl";
  s.TextFlag = true;
  s.TextName = Sjis("花火");
  s.MouseFlag = true;
  const ShowSettings before = s;
  ApplyHackOptions(ParseHackOptions({"--root"}).options, s);
  EXPECT_FALSE(s.MouseFlag);
  EXPECT_EQ(s.RandSpeed, before.RandSpeed);
  EXPECT_EQ(s.RandColor, before.RandColor);
  EXPECT_EQ(s.RandFlag, before.RandFlag);
  EXPECT_EQ(s.FileFlag, before.FileFlag);
  EXPECT_EQ(s.FileName, before.FileName);
  EXPECT_EQ(s.TextFlag, before.TextFlag);
  EXPECT_EQ(s.TextName, before.TextName);
}

TEST(HackOverrides, OptionsReplaceTheirKeys) {
  ShowSettings s;
  ApplyHackOptions(
      ParseHackOptions({"--root", "--rate", "1", "--color", "3", "--list", "/tmp/花火.fwl", "--banner", "--text", "夏"})
          .options,
      s);
  EXPECT_EQ(s.RandSpeed, 1);
  EXPECT_EQ(s.RandColor, 3);
  EXPECT_FALSE(s.RandFlag);
  EXPECT_TRUE(s.FileFlag);
  EXPECT_EQ(s.FileName, Sjis("/tmp/花火.fwl"));  // the show keeps paths in Shift-JIS
  EXPECT_TRUE(s.TextFlag);
  EXPECT_EQ(s.TextName, Sjis("夏"));
}

TEST(HackOverrides, RandomAndNoLaunchesSetBothFlags) {
  ShowSettings s;
  s.RandFlag = false;
  s.FileFlag = true;
  ApplyHackOptions(ParseHackOptions({"--root", "--random"}).options, s);
  EXPECT_TRUE(s.RandFlag);
  EXPECT_FALSE(s.FileFlag);
  ApplyHackOptions(ParseHackOptions({"--root", "--no-launches"}).options, s);
  EXPECT_FALSE(s.RandFlag);
  EXPECT_FALSE(s.FileFlag);
}

TEST(HackUsage, NamesEverySwitch) {
  const std::string usage = HackUsage();
  for (const char* sw : {"--root", "--window-id", "--rate", "--color", "--random", "--list", "--no-launches",
                         "--banner", "--no-banner", "--text", "--sound"}) {
    EXPECT_NE(usage.find(sw), std::string::npos) << sw;
  }
}

}  // namespace
}  // namespace tv
