// The system file handle behind the safe save: exclusive creation, writing, cutting.
#include "FileSystem.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tv {
namespace {

std::string Contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(OsFile, CreateNewNeverOpensANameThatExistsNorWritesThroughALink) {
  test::TempFolder dir;
  const auto victim = dir.path() / "victim.ini";
  Put(victim, "keep");
  const auto existing = dir.path() / ".Tarvelle.ini.1.tmp";
  Put(existing, "other");
  OsFile file;
  EXPECT_FALSE(file.createNew(existing));
  EXPECT_EQ(Contents(existing), "other");

  std::error_code noLinks;
  const auto link = dir.path() / ".Tarvelle.ini.2.tmp";
  std::filesystem::create_symlink(victim, link, noLinks);
  if (!noLinks) {
    EXPECT_FALSE(file.createNew(link));
    const auto dangling = dir.path() / ".Tarvelle.ini.3.tmp";
    std::filesystem::create_symlink(dir.path() / "planted.ini", dangling, noLinks);
    EXPECT_FALSE(file.createNew(dangling));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "planted.ini"));
  }
  EXPECT_EQ(Contents(victim), "keep");
}

TEST(OsFile, WritesCutsAndSyncsThroughOneHandle) {
  test::TempFolder dir;
  const auto fresh = dir.path() / "fresh.fwl";
  OsFile file;
  ASSERT_TRUE(file.createNew(fresh));
  EXPECT_TRUE(file.write("0\r\n", 3));
  EXPECT_TRUE(file.sync());
  EXPECT_TRUE(file.close());
  EXPECT_EQ(Contents(fresh), "0\r\n");

  // In place: written from the first byte without cutting, then cut to what was written.
  const auto target = dir.path() / "Tarvelle.ini";
  Put(target, "[Status]\r\nLeft=100\r\n");
  ASSERT_TRUE(file.openExisting(target));
  EXPECT_TRUE(file.write("[Edit]", 6));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(Contents(target), "[Edit]s]\r\nLeft=100\r\n");
  ASSERT_TRUE(file.openExisting(target));
  EXPECT_TRUE(file.write("[Edit]", 6));
  EXPECT_TRUE(file.truncate(6));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(Contents(target), "[Edit]");

  EXPECT_FALSE(file.openExisting(dir.path() / "missing.ini"));
  EXPECT_FALSE(file.write("x", 1));
}

TEST(OsFile, ReservingRoomNeverChangesAByteAndWritesGoWhereTheyAreAsked) {
  test::TempFolder dir;
  const auto target = dir.path() / "show.fwl";
  Put(target, "0\r\n1,2\r\n");
  OsFile file;
  ASSERT_TRUE(file.openExisting(target));
  EXPECT_TRUE(file.reserve(4));  // shorter than the file: its length stays
  EXPECT_EQ(std::filesystem::file_size(target), 8u);
  EXPECT_TRUE(file.reserve(20));
  EXPECT_EQ(Contents(target), std::string("0\r\n1,2\r\n") + std::string(12, '\0'));
  EXPECT_TRUE(file.writeAt(3, "\n9", 2));
  EXPECT_TRUE(file.writeAt(0, "5", 1));
  EXPECT_TRUE(file.truncate(8));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(Contents(target), "5\r\n\n92\r\n");
  EXPECT_FALSE(file.reserve(1)) << "no file open";
}

TEST(PendingFile, TakesTheTargetsNameOnlyWhenPublishedAndLeavesNothingOtherwise) {
  test::TempFolder dir;
  const auto target = dir.path() / "show.mp4";
  Put(target, "an earlier video");
  {
    PendingFile pending;
    ASSERT_TRUE(pending.create(target));
    Put(pending.writePath(), "abandoned");
    EXPECT_EQ(Contents(target), "an earlier video");
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"show.mp4"}) << "an abandoned file leaves no name behind";
  EXPECT_EQ(Contents(target), "an earlier video");

  for (const char* name : {"show.mp4", "new.gif"}) {
    PendingFile pending;
    const auto to = dir.path() / name;
    ASSERT_TRUE(pending.create(to));
    Put(pending.writePath(), std::string("the video ") + name);
    ASSERT_TRUE(pending.publish());
    EXPECT_EQ(Contents(to), std::string("the video ") + name);
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"new.gif", "show.mp4"}));
  EXPECT_FALSE(PendingFile().create(dir.path() / "missing" / "x.mp4"));
}

}  // namespace
}  // namespace tv
