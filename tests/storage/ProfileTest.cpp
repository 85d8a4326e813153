#include "FileIo.h"
#include "Profile.h"
#include "RowName.h"
#include "SjisText.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

struct ProfileFixture : ::testing::Test {
  TempFolder dir;
  std::string path = dir.file("Tarvelle.ini");
  ProfileFile ini{path};
  ~ProfileFixture() override { SetFileFaultsForTesting({}); }
};

// ---- integers and booleans ---------------------------------------------------------------------

struct IntegerRow {
  const char* name;
  const char* value;
  int32_t expected;  // with the default 16
};

class ProfileInteger : public ProfileFixture, public ::testing::WithParamInterface<IntegerRow> {};

TEST_P(ProfileInteger, ReadsTheSyntaxOrTheDefault) {
  WriteBytes(path, std::string("[Status]\r\nRandSpeed=") + GetParam().value + "\r\n");
  EXPECT_EQ(ini.readInteger("Status", "RandSpeed", 16), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileInteger,
                         ::testing::Values(IntegerRow{"Hex0x", "0x10", 16}, IntegerRow{"HexDollar", "$10", 16},
                                           IntegerRow{"HexUpperX", "0X1f", 31}, IntegerRow{"Word", "fast", 16},
                                           IntegerRow{"BlanksThenNegative", "  -7", -7},
                                           IntegerRow{"TrailingBlank", "7 ", 16}, IntegerRow{"Empty", "", 16},
                                           IntegerRow{"Plain", "41", 41}, IntegerRow{"Plus", "+3", 3},
                                           IntegerRow{"Zero", "0", 0}, IntegerRow{"TooLarge", "99999999999", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoolRow {
  const char* name;
  const char* line;  // the key's line, or nothing
  bool withDefaultTrue;
  bool withDefaultFalse;
};

class ProfileBoolean : public ProfileFixture, public ::testing::WithParamInterface<BoolRow> {};

TEST_P(ProfileBoolean, ReadsAsAnInteger) {
  WriteBytes(path, std::string("[Sound]\r\n") + GetParam().line);
  EXPECT_EQ(ini.readBool("Sound", "Play3", true), GetParam().withDefaultTrue);
  EXPECT_EQ(ini.readBool("Sound", "Play3", false), GetParam().withDefaultFalse);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileBoolean,
                         ::testing::Values(BoolRow{"One", "Play3=1\r\n", true, true},
                                           BoolRow{"Zero", "Play3=0\r\n", false, false},
                                           BoolRow{"Two", "Play3=2\r\n", true, true},
                                           BoolRow{"MinusOne", "Play3=-1\r\n", true, true},
                                           BoolRow{"HexZero", "Play3=$0\r\n", false, false},
                                           BoolRow{"WordTrue", "Play3=true\r\n", true, false},
                                           BoolRow{"Empty", "Play3=\r\n", true, false},
                                           BoolRow{"Missing", "Next=0\r\n", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- reading -----------------------------------------------------------------------------------

TEST_F(ProfileFixture, MissingFileReadsDefaultsAndIsNotCreated) {
  EXPECT_EQ(ini.readString("Status", "FileName", "x"), "x");
  EXPECT_EQ(ini.readInteger("Status", "Left", -3), -3);
  EXPECT_TRUE(ini.readBool("Status", "MouseFlag", true));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ProfileFixture, SectionAndKeyNamesIgnoreAsciiCase) {
  WriteBytes(path, "[sTATUS]\r\nrandspeed=5\r\n[Sound]\r\nRandSpeed=9\r\n");
  EXPECT_EQ(ini.readInteger("Status", "RandSpeed", 16), 5);
  EXPECT_EQ(ini.readInteger("SOUND", "RANDSPEED", 16), 9);
  EXPECT_EQ(ini.readInteger("Edit", "RandSpeed", 16), 16);
}

TEST_F(ProfileFixture, DoubleByteNamesMatchExactly) {
  // The trail byte of "ア" (83 41) is an "A"; that of "ャ" (83 61) an "a": different names.
  WriteBytes(path, "[" + Sjis("ア") + "]\r\nK=1\r\n[" + Sjis("ャ") + "]\r\nK=2\r\n");
  EXPECT_EQ(ini.readString(Sjis("ャ"), "k", ""), "2");
  EXPECT_EQ(ini.readString(Sjis("ア"), "k", ""), "1");
}

TEST_F(ProfileFixture, FirstSectionAndFirstKeyWin) {
  WriteBytes(path, "[S]\r\nK=first\r\nK=second\r\n[S]\r\nK=third\r\nL=only\r\n");
  EXPECT_EQ(ini.readString("S", "K", ""), "first");
  EXPECT_EQ(ini.readString("S", "L", "default"), "default");
}

TEST_F(ProfileFixture, ValuesKeepTheirBytesAndAreCutAt2047) {
  std::string longValue(3000, 'v');
  longValue[2046] = 'L';
  WriteBytes(path, "[S]\r\n  Key  = spaced value \r\nLong=" + longValue + "\r\nPath=" + Sjis("Ｃ：\\音.wav") +
                       "\nLast=end");
  EXPECT_EQ(ini.readString("S", "Key", ""), " spaced value ");
  std::string cut = ini.readString("S", "Long", "");
  EXPECT_EQ(cut.size(), 2047u);
  EXPECT_EQ(cut.back(), 'L');
  EXPECT_EQ(ini.readString("S", "Path", ""), Sjis("Ｃ：\\音.wav"));
  EXPECT_EQ(ini.readString("S", "Last", ""), "end");
}

// ---- writing -----------------------------------------------------------------------------------

TEST_F(ProfileFixture, WriteCreatesFileSectionAndKey) {
  ASSERT_TRUE(ini.writeInteger("Status", "Left", -12));
  EXPECT_EQ(ReadBytes(path), "[Status]\r\nLeft=-12\r\n");
  ASSERT_TRUE(ini.writeBool("Sound", "Play1", false));
  ASSERT_TRUE(ini.writeString("Status", "FileName", Sjis("花火.fwl")));
  EXPECT_EQ(ReadBytes(path), "[Status]\r\nLeft=-12\r\nFileName=" + Sjis("花火.fwl") + "\r\n[Sound]\r\nPlay1=0\r\n");
}

TEST_F(ProfileFixture, WriteChangesOneValueAndLeavesEveryOtherLine) {
  const std::string before =
      "; hand-written notes\r\n"
      "[Status]\r\n"
      "Unknown=keep me\r\n"
      "randspeed = 16\r\n"
      "garbage line without equals\r\n"
      "\r\n"
      "[Other]\n"
      "RandSpeed=77\n"
      "[Sound]\r\n"
      "Next=1";
  WriteBytes(path, before);
  ASSERT_TRUE(ini.writeInteger("STATUS", "RandSpeed", 13));  // in place, the line's own spelling kept
  ASSERT_TRUE(ini.writeInteger("Status", "TextTime", 17));   // after the section's last non-blank line
  ASSERT_TRUE(ini.writeBool("Sound", "Play2", true));        // after an unended last line
  ASSERT_TRUE(ini.writeString("Edit", "Max", "1"));          // a new section at the end
  EXPECT_EQ(ReadBytes(path),
            "; hand-written notes\r\n"
            "[Status]\r\n"
            "Unknown=keep me\r\n"
            "randspeed =13\r\n"
            "garbage line without equals\r\n"
            "TextTime=17\r\n"
            "\r\n"
            "[Other]\n"
            "RandSpeed=77\n"
            "[Sound]\r\n"
            "Next=1\r\n"
            "Play2=1\r\n"
            "[Edit]\r\n"
            "Max=1\r\n");
}

TEST_F(ProfileFixture, LineBreakInAValueCannotAddKeys) {
  ASSERT_TRUE(ini.writeString("Status", "TextName", "hello\r\nRandSpeed=1"));
  EXPECT_EQ(ini.readString("Status", "TextName", ""), "hello");
  EXPECT_EQ(ini.readInteger("Status", "RandSpeed", 16), 16);
}

TEST_F(ProfileFixture, FailedWriteLeavesTheFileByteIdentical) {
  const std::string before = "[Status]\r\nRandSpeed=16\r\nOther=x\r\n";
  WriteBytes(path, before);
  for (FileFaults faults : {FileFaults{.failAfterBytes = 0}, FileFaults{.failAfterBytes = 20}, FileFaults{.failCommit = true}}) {
    SetFileFaultsForTesting(faults);
    EXPECT_FALSE(ini.writeInteger("Status", "RandSpeed", 13));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Tarvelle.ini"});
  }
}

TEST_F(ProfileFixture, WriteIntoMissingFolderFails) {
  ProfileFile nowhere(dir.file("missing/Tarvelle.ini"));
  EXPECT_FALSE(nowhere.writeString("S", "K", "V"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(ProfileFixture, ReadOnlyFileIsNotWritten) {
  WriteBytes(path, "[S]\r\nK=1\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  if (std::ofstream(path, std::ios::app).is_open()) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "running with rights that write read-only files (root); the injected faults cover this";
  }
  EXPECT_FALSE(ini.writeString("S", "K", "2"));
  EXPECT_EQ(ReadBytes(path), "[S]\r\nK=1\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// ---- sequences: one read or one rewrite of the file, the same answers and bytes as key by key ----

// Texts that exercise where a key lands: unended last lines, bare CR and LF line ends, blank lines
// between sections, duplicate sections and keys, names in other cases, an empty text.
struct SequenceText {
  const char* name;
  std::string_view text;
  friend void PrintTo(const SequenceText& t, std::ostream* os) { *os << t.name; }
};

const SequenceText kSequenceTexts[] = {
    {"Empty", ""},
    {"UnendedKeyLine", "[Status]\r\nRandSpeed=16"},
    {"UnendedEmptyValue", "[Status]\r\nRandSpeed="},
    {"UnendedHeader", "[Status]"},
    {"EndsInBareCr", "[Status]\rLeft=1\r"},
    {"BareLineFeeds", "\n\n[status]\nleft=5\n\n\n[Sound]\nplay1=0\n\n"},
    {"BlankLinesAndNotes", "; notes\r\n[Status]\r\n  Top = 3 \r\ngarbage\r\n\r\n \t\r\n[Other]\r\nLeft=9\r\n"},
    {"DuplicateSections", "[Sound]\r\nNext=1\r\n[Status]\r\nLeft=1\r\nLeft=2\r\n[STATUS]\r\nTop=4\r\n[Sound]\r\nPlay1=1"},
    {"SoundBeforeStatusUnended", "[Sound]\r\npyrolan1=a.wav\r\n\r\n[Status]\r\nFont=x"},
    {"EndsInNul", std::string_view("[Other]\r\nx=1\0", 13)},
    {"EqualsOnlyAndSectionLike", "[Status]\r\n=orphan\r\n[ Status ]\r\nLeft=[x]\r\n"},
};

// A write sequence like the dialog's and the editor's, with keys written twice, in other cases,
// and names that cannot be collected (blanks, "=", "]") mixed in.
struct KeyWrite {
  const char* section;
  const char* key;
  const char* value;
};
const KeyWrite kWrites[] = {
    {"Status", "FileName", "\x89\xd4.fwl"}, {"Status", "Left", "11"},     {"Status", "Top", "22"},
    {"Status", "RandSpeed", "13"},            {"STATUS", "left", "12"},     {"Sound", "pyrolan1", "b.wav"},
    {"Sound", "Play1", "1"},                  {"Edit", "Max", "0"},         {"Sound", "Play1", "0"},
    {"Edit", "Width", "800"},                 {"Status", " Odd ", "1"},     {"Status", "Top", "23\r\nX=1"},
    {"We]ird", "K", "v"},                     {"Status", "A=B", "c"},       {"Edit", "Height", "600"},
};

class ProfileSequence : public ProfileFixture, public ::testing::WithParamInterface<SequenceText> {};

TEST_P(ProfileSequence, EditGivesTheBytesOfWritingKeyAfterKey) {
  // Every prefix of the sequence: the edit must match after each number of keys, not just at the end.
  for (std::size_t count = 1; count <= std::size(kWrites); ++count) {
    std::string oneByOne(GetParam().text);
    ProfileEdit edit{std::string(GetParam().text)};
    for (std::size_t i = 0; i < count; ++i) {
      oneByOne = SetProfileValue(oneByOne, kWrites[i].section, kWrites[i].key, kWrites[i].value);
      edit.set(kWrites[i].section, kWrites[i].key, kWrites[i].value);
    }
    ASSERT_EQ(edit.text(), oneByOne) << count << " keys";
  }
}

TEST_P(ProfileSequence, WriterLeavesTheBytesOfWritingKeyAfterKey) {
  WriteBytes(path, std::string(GetParam().text));
  std::string oneByOne(GetParam().text);
  ProfileWriter writer(path);
  for (const KeyWrite& w : kWrites) {
    oneByOne = SetProfileValue(oneByOne, w.section, w.key, w.value);
    ASSERT_TRUE(writer.writeString(w.section, w.key, w.value));
  }
  EXPECT_EQ(ReadBytes(path), std::string(GetParam().text));  // nothing is written before the sequence ends
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(ReadBytes(path), oneByOne);
}

TEST_P(ProfileSequence, ReaderAnswersAsReadingEachKeyAlone) {
  WriteBytes(path, std::string(GetParam().text));
  ProfileReader reader(path);
  for (const char* section : {"Status", "status", "Sound", "Edit", "Other", "Nowhere"})
    for (const char* key : {"Left", "LEFT", "Top", "RandSpeed", "Play1", "pyrolan1", "Next", "Font", "Missing"}) {
      std::optional<std::string_view> alone = FindProfileValue(GetParam().text, section, key);
      EXPECT_EQ(reader.readValue(section, key), alone ? std::optional<std::string>(*alone) : std::nullopt)
          << section << "/" << key;
      EXPECT_EQ(reader.readValue(section, key), ini.readValue(section, key)) << section << "/" << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ProfileSequence, ::testing::ValuesIn(kSequenceTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFixture, ReaderFindsKeysBeyondItsIndexInASectionOfManyNames) {
  // Far more distinct names than a section's index keeps: the keys after it are still found, and
  // the first line of a name still wins.
  std::string text = "[Status]\r\n";
  for (int i = 0; i < 5000; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  text += "K3=again\r\nLast=end\r\nk4999=again\r\n[Sound]\r\nLast=sound\r\n";
  WriteBytes(path, text);
  ProfileReader reader(path);
  EXPECT_EQ(reader.readString("Status", "k3", ""), "3");
  EXPECT_EQ(reader.readString("Status", "K4999", ""), "4999");
  EXPECT_EQ(reader.readString("status", "last", ""), "end");
  EXPECT_EQ(reader.readString("Status", "k5000", "none"), "none");
  EXPECT_EQ(reader.readString("Sound", "Last", ""), "sound");

  ProfileWriter writer(path);
  ASSERT_TRUE(writer.writeString("Status", "k4999", "new"));
  ASSERT_TRUE(writer.writeString("Status", "Added", "1"));
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(ReadBytes(path), SetProfileValue(SetProfileValue(text, "Status", "k4999", "new"), "Status", "Added", "1"));
}

TEST_F(ProfileFixture, WriteSequenceStopsAtTheKeyThatCannotBeWrittenAndKeepsThoseBefore) {
  WriteBytes(path, "[S]\r\nA=0\r\n");
  SetFileFaultsForTesting({.failKeyWrite = 2});
  ProfileWriter writer(path);
  EXPECT_TRUE(writer.writeString("S", "A", "1"));
  EXPECT_TRUE(writer.writeString("S", "B", "2"));
  EXPECT_FALSE(writer.writeString("S", "C", "3"));
  EXPECT_FALSE(writer.writeString("S", "D", "4"));  // after the failed key nothing more is taken
  EXPECT_FALSE(writer.finish());
  EXPECT_EQ(ReadBytes(path), "[S]\r\nA=1\r\nB=2\r\n");
}

TEST_F(ProfileFixture, WriteSequenceIsOneReplacementOfTheFile) {
  // Only the second replacement of the file would fail: a sequence that replaced the file per key
  // would stop at its second key.
  SetFileFaultsForTesting({.failReplacement = 1});
  ProfileWriter writer(path);
  for (const char* key : {"A", "B", "C"}) ASSERT_TRUE(writer.writeString("S", key, "1"));
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(ReadBytes(path), "[S]\r\nA=1\r\nB=1\r\nC=1\r\n");
}

TEST_F(ProfileFixture, UnreadableFileFailsTheFirstKeyAndIsLeftAlone) {
  std::filesystem::create_directory(path);
  ProfileWriter writer(path);
  EXPECT_FALSE(writer.writeString("S", "K", "1"));
  EXPECT_FALSE(writer.finish());
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(ProfileFixture, FolderInPlaceOfTheFileFailsBothWays) {
  std::filesystem::create_directory(path);
  EXPECT_EQ(ini.readInteger("S", "K", 4), 4);
  EXPECT_FALSE(ini.writeInteger("S", "K", 5));
}

}  // namespace
}  // namespace tv
