// The programs: list of ~/.xscreensaver: reading it as the daemon does, and adding Tarvelle with
// one line while every other byte stays.
#include "XScreensaverList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tv {
namespace {

std::string Fixture() {
  std::ifstream in(TARVELLE_FIXTURE_DIR "/dot-xscreensaver", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text with the first line equal to `line` taken out (to compare the rest byte for byte).
std::string Without(const std::string& text, const std::string& line) {
  const std::size_t at = text.find(line + "\n");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + text.substr(at + line.size() + 1);
}

const std::string kTarvelleLine = "\t\t\t\ttarvelle --root\t\t\t\t    \\n\\";

TEST(XScreensaverList, ReadsTheHacksAsTheDaemonDoes) {
  const std::vector<XScreensaverHack> hacks = ProgramsListOf(Fixture());
  ASSERT_EQ(hacks.size(), 8u);
  EXPECT_EQ(hacks[0].command, "maze --root");
  EXPECT_TRUE(hacks[0].enabled);
  EXPECT_EQ(hacks[1].program, "superquadrics");  // "- GL:" prefix
  EXPECT_FALSE(hacks[1].enabled);
  EXPECT_FALSE(hacks[3].enabled);  // "-" with tabs and no visual
  EXPECT_TRUE(hacks[4].enabled);   // "  GL:" without "-"
  EXPECT_EQ(hacks[4].program, "glmatrix");
  // A command wrapped over three lines with bare backslashes is one hack.
  EXPECT_EQ(hacks[5].command,
            "xanalogtv --root --cols 80 --rows 40 --fakeerr 0 --program \"fortune -s\" --delay 20000");
  EXPECT_EQ(hacks[7].program, "hextrail");
}

TEST(XScreensaverList, AddsOneLineAtTheEndOfTheListAndKeepsEveryOtherByte) {
  const std::string before = Fixture();
  const ProgramsEdit edit = AddToProgramsList(before, "tarvelle --root");
  ASSERT_EQ(edit.outcome, ProgramsEditOutcome::Added);

  const std::vector<std::string> old = Lines(before), now = Lines(edit.text);
  ASSERT_EQ(now.size(), old.size() + 1);
  EXPECT_EQ(Without(edit.text, kTarvelleLine), before);
  // Right after the last hack (hextrail), before the empty line that ends the resource.
  std::size_t at = 0;
  while (at < now.size() && now[at] != kTarvelleLine) ++at;
  ASSERT_LT(at, now.size());
  EXPECT_NE(now[at - 1].find("hextrail --root"), std::string::npos);
  EXPECT_EQ(now[at + 1], "");

  const std::vector<XScreensaverHack> hacks = ProgramsListOf(edit.text);
  ASSERT_EQ(hacks.size(), 9u);
  EXPECT_EQ(hacks.back().command, "tarvelle --root");
  EXPECT_TRUE(hacks.back().enabled);
}

TEST(XScreensaverList, ASecondRunAddsNothing) {
  const ProgramsEdit first = AddToProgramsList(Fixture(), "tarvelle --root");
  ASSERT_EQ(first.outcome, ProgramsEditOutcome::Added);
  EXPECT_EQ(AddToProgramsList(first.text, "tarvelle --root").outcome, ProgramsEditOutcome::AlreadyListed);
  // Listed by its full path or with other options is the same program.
  EXPECT_EQ(AddToProgramsList(first.text, "/usr/bin/tarvelle --root").outcome, ProgramsEditOutcome::AlreadyListed);
}

struct ListCase {
  const char* name;
  std::string text;
  ProgramsEditOutcome outcome;
  std::string expected;  // the new file for Added
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class XScreensaverListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(XScreensaverListCases, Edit) {
  const ListCase& c = GetParam();
  const ProgramsEdit edit = AddToProgramsList(c.text, "tarvelle --root");
  EXPECT_EQ(edit.outcome, c.outcome);
  if (c.outcome == ProgramsEditOutcome::Added) {
    EXPECT_EQ(edit.text, c.expected);
  } else {
    EXPECT_TRUE(edit.text.empty());
  }
}

const std::string kLine = kTarvelleLine + "\n";

INSTANTIATE_TEST_SUITE_P(
    Table, XScreensaverListCases,
    ::testing::Values(
        ListCase{"NoProgramsKey", "timeout: 0:10:00\nlock: False\n", ProgramsEditOutcome::NoProgramsList, ""},
        ListCase{"EmptyFile", "", ProgramsEditOutcome::NoProgramsList, ""},
        ListCase{"KeyOnlyInAComment", "# programs: maze\n", ProgramsEditOutcome::NoProgramsList, ""},
        ListCase{"KeyIsAPrefixOfAnother", "programsFoo: \\\n maze \\n\\\n\n", ProgramsEditOutcome::NoProgramsList, ""},
        ListCase{"OneLineList", "programs: maze --root\nlock: False\n", ProgramsEditOutcome::NoPlaceInList, ""},
        ListCase{"DisabledTarvelle", "programs: \\\n- tarvelle --root \\n\\\n\n",
                 ProgramsEditOutcome::ListedButDisabled, ""},
        ListCase{"TarvelleByPathWithGL", "programs: \\\n  GL: /opt/t/bin/tarvelle --root --sound \\n\\\n\n",
                 ProgramsEditOutcome::AlreadyListed, ""},
        ListCase{"TarvelleOnTheKeyLine", "programs: tarvelle --root \\n\\\n maze \\n\\\n\n",
                 ProgramsEditOutcome::AlreadyListed, ""},
        ListCase{"EmptyList", "lock: False\nprograms:\t\\\n\nfade: True\n", ProgramsEditOutcome::Added,
                 "lock: False\nprograms:\t\\\n" + kLine + "\nfade: True\n"},
        // The last hack ends the resource without a continuation: the new line goes before it.
        ListCase{"LastHackWithoutContinuation", "programs: \\\n maze \\n\\\n qix \\n\nlock: False\n",
                 ProgramsEditOutcome::Added, "programs: \\\n maze \\n\\\n" + kLine + " qix \\n\nlock: False\n"},
        // ... and never inside a wrapped command.
        ListCase{"LastHackWrapped", "programs: \\\n maze \\n\\\n qix --a \\\n  --b \\n\n", ProgramsEditOutcome::Added,
                 "programs: \\\n maze \\n\\\n" + kLine + " qix --a \\\n  --b \\n\n"},
        // Hacks on the key line and several per line.
        ListCase{"HacksOnTheKeyLine", "programs: maze \\n qix \\n\\\n\n", ProgramsEditOutcome::Added,
                 "programs: maze \\n qix \\n\\\n" + kLine + "\n"},
        // A backslash escaped by another one ends no hack ("\\n" is a backslash and an n).
        ListCase{"EscapedBackslashIsNoHackEnd", "programs: \\\n maze \\\\n\\\n qix \\n\n", ProgramsEditOutcome::Added,
                 "programs: \\\n" + kLine + " maze \\\\n\\\n qix \\n\n"},
        // The key is matched without regard to case, after blanks; the last one counts.
        ListCase{"LastOfTwoListsAndCase", "programs: \\\n maze \\n\\\n\n  Programs: \\\n qix \\n\\\n\n",
                 ProgramsEditOutcome::Added,
                 "programs: \\\n maze \\n\\\n\n  Programs: \\\n qix \\n\\\n" + kLine + "\n"},
        // A file without a final newline keeps its last bytes.
        ListCase{"NoFinalNewline", "programs: \\\n maze \\n\\\n\nlock: False", ProgramsEditOutcome::Added,
                 "programs: \\\n maze \\n\\\n" + kLine + "\nlock: False"},
        // A list that runs to the end of the file.
        ListCase{"ListAtTheEnd", "programs: \\\n maze \\n\\\n", ProgramsEditOutcome::Added,
                 "programs: \\\n maze \\n\\\n" + kLine}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(XScreensaverList, ProgramOfACommand) {
  EXPECT_EQ(ProgramOfCommand("tarvelle --root"), "tarvelle");
  EXPECT_EQ(ProgramOfCommand("  /usr/libexec/xscreensaver/tarvelle"), "tarvelle");
  EXPECT_EQ(ProgramOfCommand("'/home/me/my savers/tarvelle' --root"), "tarvelle");
  EXPECT_EQ(ProgramOfCommand("tarvelle-render --size 10x10"), "tarvelle-render");
  EXPECT_EQ(ProgramOfCommand(""), "");
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// The daemon's defaults become a file whose list is theirs, ended as xscreensaver-settings ends it,
// so that the hack goes at its end; defaults without a list give nothing.
TEST(XScreensaverList, TheDefaultListBecomesAFileOfItsOwn) {
  const std::string file = ProgramsFileFromDefaults(
      "*lock:\tFalse\n*programs:\t\\\n\t\tmaze --root\t\\n\\\n- GL:\t\tpyro --root\t\\n\n\n*fade:\tTrue\n");
  const std::vector<XScreensaverHack> hacks = ProgramsListOf(file);
  ASSERT_EQ(hacks.size(), 2u) << file;
  EXPECT_EQ(hacks[1].program, "pyro");
  EXPECT_FALSE(hacks[1].enabled);
  EXPECT_EQ(file.find("lock"), std::string::npos);
  EXPECT_EQ(file.find("fade"), std::string::npos);
  EXPECT_NE(file.find("\nprograms:\t\\\n"), std::string::npos) << file;
  const ProgramsEdit edit = AddToProgramsList(file, "tarvelle --root");
  ASSERT_EQ(edit.outcome, ProgramsEditOutcome::Added);
  const std::vector<XScreensaverHack> added = ProgramsListOf(edit.text);
  ASSERT_EQ(added.size(), 3u) << edit.text;
  EXPECT_EQ(added.back().command, "tarvelle --root");

  EXPECT_EQ(ProgramsFileFromDefaults("*lock:\tFalse\n! *programs: in a comment\n"), "");
  EXPECT_EQ(ProgramsFileFromDefaults(""), "");
}

}  // namespace
}  // namespace tv
