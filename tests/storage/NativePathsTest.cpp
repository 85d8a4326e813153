// Settings and list files reached by Shift-JIS paths as the platform writes them: on Windows with
// a drive letter and "\" separators, on every platform through folder names whose second byte is
// 0x5C (the byte of "\"), which a path cut by bytes would split.
#include "FileIo.h"
#include "ListFile.h"
#include "Settings.h"
#include "SjisText.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tv {
namespace {

// The platform's own spelling of a path, as Shift-JIS bytes.
std::string SjisPath(const std::filesystem::path& p) {
  const std::u8string utf8 = p.u8string();
  return Utf8ToSjis(std::string(utf8.begin(), utf8.end()));
}

TEST(NativePaths, FilesInAFolderWhoseNameHoldsByte5CAreWrittenAndReadBack) {
  test::TempFolder dir;
  const std::filesystem::path folder = dir.path() / u8"表示ソフト";  // 0x95 0x5C, 0x83 0x5C
  std::filesystem::create_directory(folder);
  const std::string ini = SjisPath(folder / "Tarvelle.ini");
  ASSERT_NE(ini.find("\x95\x5c"), std::string::npos);
  if (std::filesystem::path::preferred_separator == L'\\') {
    ASSERT_EQ(ini[1], ':') << "a Windows path starts with its drive";
    ASSERT_NE(ini.find('\\'), std::string::npos);
  }

  DialogSettings written = ReadDialogSettings(ini, SjisPath(folder) + "/", 10, 20);
  written.TextName = Sjis("表示テスト");
  written.FileName = SjisPath(folder / "show.fwl");
  ASSERT_FALSE(WriteDialogSettings(ini, written).failed);
  const DialogSettings read = ReadDialogSettings(ini, SjisPath(folder) + "/", 10, 20);
  EXPECT_EQ(read.TextName, written.TextName);
  EXPECT_EQ(read.FileName, written.FileName);

  ProgramList list;
  list.rows[0] = {"0", Sjis("牡丹"), Sjis("赤"), "100", "200"};
  list.banner = Sjis("ソフト");
  ASSERT_FALSE(WriteListFile(read.FileName, list));
  ProgramList back;
  ASSERT_FALSE(ReadListFile(read.FileName, back));
  EXPECT_EQ(back.rows, list.rows);
  EXPECT_EQ(back.banner, list.banner);

  // Both files are written with CR LF line ends, whatever the platform's text mode would do.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(read.FileName, bytes));
  EXPECT_EQ(bytes.substr(0, 5), "0\r\n0,");
  ASSERT_TRUE(ReadWholeFile(ini, bytes));
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
}

}  // namespace
}  // namespace tv
