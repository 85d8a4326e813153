// The system file handle behind the safe save: exclusive creation, writing, cutting.
#include "FileSystem.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
}  // namespace tv
