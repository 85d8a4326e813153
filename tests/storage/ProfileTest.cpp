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

TEST_F(ProfileFixture, FolderInPlaceOfTheFileFailsBothWays) {
  std::filesystem::create_directory(path);
  EXPECT_EQ(ini.readInteger("S", "K", 4), 4);
  EXPECT_FALSE(ini.writeInteger("S", "K", 5));
}

}  // namespace
}  // namespace tv
