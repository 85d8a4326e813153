#include "ListFile.h"
#include "MusicLink.h"
#include "RowName.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using tv::testsupport::PrintTo;  // table rows print as their names

ProgramList TwoRows() {
  ProgramList list;
  list.rows = {ListCells{"10", TypeNames()[1], ColorNames()[1], "320", "240"}, ListCells{"0", TypeNames()[9], "", "100", "0"}};
  list.banner = "AB";
  return list;
}

// A list saved with its music "a/tracks/song.ogg", then moved about; where the music is found.
struct MoveCase {
  const char* name;
  const char* savedAs;    // the list saved (with its sidecar) here
  const char* movedList;  // then the list and its sidecar moved here ("" = stays)
  const char* movedMusic; // and the music moved here ("" = stays, "-" = deleted)
  const char* expectedMusic;
};

class MusicLinkMoves : public ::testing::TestWithParam<MoveCase> {};

void MoveFile(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::rename(from, to);
}

TEST_P(MusicLinkMoves, FindsTheMusicAfterwards) {
  const MoveCase& c = GetParam();
  TempFolder dir;
  const fs::path music = dir.path() / "a/tracks/song.ogg";
  fs::create_directories(music.parent_path());
  WriteBytes(music.string(), "music");
  fs::create_directories((dir.path() / c.savedAs).parent_path());
  const std::string saved = dir.file(c.savedAs);
  ASSERT_FALSE(WriteListFile(saved, TwoRows()));
  ASSERT_FALSE(WriteMusicLink(saved, MusicLink{music, 1250}));

  std::string listNow = saved;
  if (*c.movedList) {
    MoveFile(saved, dir.path() / c.movedList);
    MoveFile(MusicSidecarPath(saved), MusicSidecarPath(dir.file(c.movedList)));
    listNow = dir.file(c.movedList);
  }
  if (std::string(c.movedMusic) == "-") fs::remove(music);
  else if (*c.movedMusic) MoveFile(music, dir.path() / c.movedMusic);

  const MusicLinkRead read = ReadMusicLink(listNow);
  EXPECT_FALSE(read.damaged);
  ASSERT_TRUE(read.link);
  EXPECT_EQ(read.link->file, (dir.path() / c.expectedMusic).lexically_normal());
  EXPECT_EQ(read.link->offsetMs, 1250);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicLinkMoves,
    ::testing::Values(
        MoveCase{"SavedBesideTheMusic", "a/show.fwl", "", "", "a/tracks/song.ogg"},
        MoveCase{"SavedAsIntoAnotherFolder", "b/deep/show.fwl", "", "", "a/tracks/song.ogg"},
        MoveCase{"ListAndMusicMovedTogether", "a/show.fwl", "c/show.fwl", "c/tracks/song.ogg", "c/tracks/song.ogg"},
        MoveCase{"ListMovedAloneFindsTheMusicWhereItWas", "a/show.fwl", "d/show.fwl", "", "a/tracks/song.ogg"},
        // A missing file still names the path the user expects, for the message.
        MoveCase{"MusicDeletedNamesItsPlace", "a/show.fwl", "", "-", "a/tracks/song.ogg"},
        MoveCase{"BothMovedButMusicNotBeside", "a/show.fwl", "e/show.fwl", "f/song.ogg", "e/tracks/song.ogg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MusicLink, TheListFileKeepsItsBytes) {
  TempFolder dir;
  const std::string list = dir.file("show.fwl");
  WriteBytes(dir.file("song.mp3"), "music");
  ASSERT_FALSE(WriteListFile(list, TwoRows()));
  const std::string before = ReadBytes(list);
  ASSERT_FALSE(WriteMusicLink(list, MusicLink{dir.path() / "song.mp3", 0}));
  EXPECT_EQ(ReadBytes(list), before);
  EXPECT_EQ(ReadBytes(list), ListFileBytes(TwoRows()));
  ProgramList back;
  ASSERT_FALSE(ReadListFile(list, back));
  EXPECT_EQ(back.rows, TwoRows().rows);
  EXPECT_EQ(back.banner, TwoRows().banner);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"show.fwl", "show.fwl.music", "song.mp3"}));
}

TEST(MusicLink, SidecarHoldsARelativeAndAnAbsolutePath) {
  TempFolder dir;
  const std::string text = MusicLinkText(dir.path() / "show.fwl", MusicLink{dir.path() / "m" / "song.flac", -300});
  EXPECT_NE(text.find("File=m/song.flac\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Absolute=" + (dir.path() / "m/song.flac").generic_string() + "\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Offset=-300\r\n"), std::string::npos) << text;
}

TEST(MusicLink, RemovingTheMusicRemovesTheSidecar) {
  TempFolder dir;
  const std::string list = dir.file("show.fwl");
  ASSERT_FALSE(WriteListFile(list, TwoRows()));
  ASSERT_FALSE(WriteMusicLink(list, MusicLink{dir.path() / "song.wav", 0}));
  ASSERT_FALSE(WriteMusicLink(list, std::nullopt));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"show.fwl"}));
  const MusicLinkRead read = ReadMusicLink(list);
  EXPECT_FALSE(read.link);
  EXPECT_FALSE(read.damaged);
  EXPECT_FALSE(WriteMusicLink(list, std::nullopt)) << "no sidecar to remove is no failure";
}

struct SidecarText {
  const char* name;
  std::string text;
  bool hasLink;
  bool damaged;
  int32_t offset;
};

class MusicLinkTexts : public ::testing::TestWithParam<SidecarText> {};

TEST_P(MusicLinkTexts, ReadsOrRefusesWithoutFailingTheList) {
  const SidecarText& c = GetParam();
  TempFolder dir;
  const std::string list = dir.file("show.fwl");
  ASSERT_FALSE(WriteListFile(list, TwoRows()));
  WriteBytes(MusicSidecarPath(list), c.text);
  const MusicLinkRead read = ReadMusicLink(list);
  EXPECT_EQ(read.link.has_value(), c.hasLink);
  EXPECT_EQ(read.damaged, c.damaged);
  if (read.link) {
    EXPECT_EQ(read.link->offsetMs, c.offset);
    EXPECT_EQ(read.link->file, dir.path() / "song.ogg");
  }
  ProgramList back;
  EXPECT_FALSE(ReadListFile(list, back));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicLinkTexts,
    ::testing::Values(SidecarText{"Plain", "[Music]\nFile=song.ogg\nOffset=40\n", true, false, 40},
                      SidecarText{"ByteOrderMarkAndBlanks", "\xEF\xBB\xBF[Music]\r\n File = song.ogg \r\nOffset=7\r\n", true, false, 7},
                      SidecarText{"OffsetNoNumberIsZero", "[Music]\nFile=song.ogg\nOffset=12ms\n", true, false, 0},
                      SidecarText{"OffsetOutOfRangeIsZero", "[Music]\nFile=song.ogg\nOffset=99999999999\n", true, false, 0},
                      SidecarText{"NoOffsetIsZero", "[Music]\nFile=song.ogg\n", true, false, 0},
                      SidecarText{"KeysOutsideTheSectionDoNotCount", "File=song.ogg\n[Other]\nFile=x.ogg\n", false, true, 0},
                      SidecarText{"Garbage", std::string("\x00\xFF\x12garbage", 10), false, true, 0},
                      SidecarText{"Empty", "", false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MusicLink, AnOversizedSidecarIsDamagedNotRead) {
  TempFolder dir;
  const std::string list = dir.file("show.fwl");
  WriteBytes(MusicSidecarPath(list), "[Music]\nFile=song.ogg\n" + std::string(100000, '#'));
  const MusicLinkRead read = ReadMusicLink(list);
  EXPECT_FALSE(read.link);
  EXPECT_TRUE(read.damaged);
}

}  // namespace
}  // namespace tv
