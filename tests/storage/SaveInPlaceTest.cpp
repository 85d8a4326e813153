// Saving where the folder refuses new files but the file itself may be written, and the safe
// save's permission bits. Folder permissions do not bind root, so the saves that need them run in a
// child process that has given up root for the unprivileged user "nobody".
#include "FileIo.h"
#include "ListFile.h"
#include "Settings.h"
#include "SjisText.h"
#include "OtherUser.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

using test::kNobody;
using test::kNoGroup;

// Runs f as an unprivileged user (this process's own when it is not root; else "nobody" in a
// child); its result, or nullopt with the reason when no unprivileged user can be had.
struct Unprivileged {
  std::optional<bool> result;
  std::string whyNot;
};

Unprivileged RunUnprivileged(const std::function<bool()>& f) {
  if (::geteuid() != 0) return {f(), {}};
  const pid_t child = ::fork();
  if (child < 0) return {std::nullopt, "fork failed"};
  if (child == 0) {
    if (!test::BecomeNobody()) ::_exit(3);
    if (::access("/", W_OK) == 0 && ::geteuid() == 0) ::_exit(3);
    ::_exit(f() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {std::nullopt, "the child did not end"};
  if (WEXITSTATUS(status) == 3) return {std::nullopt, "cannot change to the user nobody (no CAP_SETUID)"};
  return {WEXITSTATUS(status) == 0, {}};
}

// A folder in which the unprivileged user may not create files, holding one file he may write.
struct ClosedFolder : ::testing::Test {
  TempFolder dir;
  std::string file = dir.file("Tarvelle.ini");

  void SetUp() override { fs::permissions(dir.path(), fs::perms(0755)); }
  void giveFile(const std::string& bytes) {
    WriteBytes(file, bytes);
    fs::permissions(file, fs::perms(0640));
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(file.c_str(), kNobody, kNoGroup), 0);
    }
  }
  void TearDown() override { fs::permissions(dir.path(), fs::perms::owner_all); }
  // The folder as seen by the unprivileged user: refusing, so that the test means something.
  bool folderRefusesNewFiles() {
    auto r = RunUnprivileged([&] { return std::ofstream(dir.file("probe")).is_open(); });
    return r.result && !*r.result;
  }
};

#define RUN_UNPRIVILEGED_OR_SKIP(outcome, body)                 \
  Unprivileged outcome = RunUnprivileged(body);                  \
  if (!outcome.result) GTEST_SKIP() << outcome.whyNot;

TEST_F(ClosedFolder, DialogSettingsAreWrittenInPlace) {
  const std::string before = "[Status]\r\nRandSpeed=41\r\nUnknown=kept\r\n" + std::string(5000, ';') + "\r\n";
  giveFile(before);
  if (!folderRefusesNewFiles()) GTEST_SKIP() << "the folder takes new files even for the unprivileged user";
  DialogSettings d;
  d.sound = DefaultSoundSettings("/d/");
  d.RandSpeed = 5;
  RUN_UNPRIVILEGED_OR_SKIP(run, [&] { return !WriteDialogSettings(file, d).failed; });
  EXPECT_TRUE(*run.result);
  EXPECT_EQ(ReadDialogSettings(file, "/d/", 0, 0).RandSpeed, 5);
  // The same bytes as the safe save gives in a folder that takes new files.
  TempFolder open;
  WriteBytes(open.file("Tarvelle.ini"), before);
  ASSERT_FALSE(WriteDialogSettings(open.file("Tarvelle.ini"), d).failed);
  EXPECT_EQ(ReadBytes(file), ReadBytes(open.file("Tarvelle.ini")));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"Tarvelle.ini"});
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

TEST_F(ClosedFolder, ListIsSavedInPlaceAndReadsBack) {
  giveFile("0\r\n0,,,0,0\r\nold banner that is longer than the new one\r\n");
  if (!folderRefusesNewFiles()) GTEST_SKIP() << "the folder takes new files even for the unprivileged user";
  ProgramList list;
  list.rows = {ListCells{"10", Sjis("菊"), Sjis("赤"), "1", "2"}};
  list.banner = "new";
  RUN_UNPRIVILEGED_OR_SKIP(run, [&] { return !WriteListFile(file, list); });
  EXPECT_TRUE(*run.result);
  EXPECT_EQ(ReadBytes(file), "0\r\n10," + Sjis("菊") + "," + Sjis("赤") + ",1,2\r\nnew\r\n");
}

TEST_F(ClosedFolder, MissingFileCannotBeCreatedThere) {
  if (!folderRefusesNewFiles()) GTEST_SKIP() << "the folder takes new files even for the unprivileged user";
  RUN_UNPRIVILEGED_OR_SKIP(run, [&] { return !WriteEditSettings(file, EditSettings{}).failed; });
  EXPECT_FALSE(*run.result);
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(ClosedFolder, FailureWritingInPlaceIsReportedAndTheFormerBytesPutBack) {
  const std::string before = "[Status]\r\nRandSpeed=41\r\n";
  giveFile(before);
  if (!folderRefusesNewFiles()) GTEST_SKIP() << "the folder takes new files even for the unprivileged user";
  for (FileFaults faults : {FileFaults{.failAfterBytes = 10}, FileFaults{.failCommit = true}}) {
    RUN_UNPRIVILEGED_OR_SKIP(run, [&] {
      SetFileFaultsForTesting(faults);
      return !WriteDialogSettings(file, DialogSettings{}).failed;
    });
    EXPECT_FALSE(*run.result);
    EXPECT_EQ(ReadBytes(file), before);
  }
  // The writer says that it put them back.
  RUN_UNPRIVILEGED_OR_SKIP(restored, [&] {
    SetFileFaultsForTesting(FileFaults{.failAfterBytes = 3});
    FileReplacer replacer(file);
    const bool refused = replacer.open() && replacer.write(std::string(100, 'x')) && !replacer.commit();
    SetFileFaultsForTesting({});
    return refused && replacer.formerRestored();
  });
  EXPECT_TRUE(*restored.result);
  EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(ClosedFolder, RefusedRoomLeavesTheFileAsItWas) {
  const std::string before = "[Status]\r\nRandSpeed=41\r\n" + std::string(3000, ';') + "\r\n";
  giveFile(before);
  if (!folderRefusesNewFiles()) GTEST_SKIP() << "the folder takes new files even for the unprivileged user";
  RUN_UNPRIVILEGED_OR_SKIP(run, [&] {
    SetFileFaultsForTesting(FileFaults{.failReserve = true});
    const bool refused = WriteDialogSettings(file, DialogSettings{}).failed;
    SetFileFaultsForTesting({});
    return refused;
  });
  EXPECT_TRUE(*run.result);
  EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(ClosedFolder, ReadOnlyFileIsNotWrittenInPlaceEither) {
  const std::string before = "[Status]\r\nRandSpeed=41\r\n";
  giveFile(before);
  fs::permissions(file, fs::perms(0440));
  if (!folderRefusesNewFiles()) GTEST_SKIP() << "the folder takes new files even for the unprivileged user";
  RUN_UNPRIVILEGED_OR_SKIP(run, [&] { return !WriteDialogSettings(file, DialogSettings{}).failed; });
  EXPECT_FALSE(*run.result);
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SafeSave, KeepsTheFormerFilesPermissionBits) {
  TempFolder dir;
  const std::string file = dir.file("Tarvelle.ini");
  for (fs::perms bits : {fs::perms(0600), fs::perms(0604), fs::perms(0666)}) {
    WriteBytes(file, "[Status]\r\nRandSpeed=41\r\n");
    fs::permissions(file, bits);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_FALSE(WriteDialogSettings(file, DialogSettings{}).failed);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a folder that takes new files gets the safe save";
    EXPECT_EQ(fs::status(file).permissions(), bits);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Tarvelle.ini"});
  }
}

}  // namespace
}  // namespace tv
