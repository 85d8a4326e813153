// Saving in place on a disk that is full: a small tmpfs of the test's own, mounted in a private
// mount namespace (as root, or as any user through a user namespace), filled to the last page, in
// a folder that the saving user may not create files in. The save must be refused before any byte
// of the former file changes.
#include "FileIo.h"
#include "ListFile.h"
#include "Settings.h"
#include "OtherUser.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

enum ChildEnd { kKept = 0, kSaveSucceeded = 1, kFileChanged = 2, kNoSetUp = 3 };

bool WriteTextFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A mount namespace of this (child) process's own, in which it may mount; false when the system
// allows neither.
bool PrivateMounts(bool& asRoot) {
  asRoot = ::geteuid() == 0;
  if (asRoot) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
  } else {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!WriteTextFile("/proc/self/setgroups", "deny") ||
        !WriteTextFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteTextFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Gives up every privilege: root becomes "nobody"; in a user namespace its capabilities go.
bool DropPrivileges(bool asRoot) {
  if (asRoot) return test::BecomeNobody();
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[2] = {};
  return ::syscall(SYS_capset, &header, none) == 0;
}

// Writes zeros into `path` until the disk says it is full.
bool FillDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  const std::string block(4096, '\0');
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n > 0) continue;
    const bool full = n < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
  }
}

// In a child: the tmpfs over `mountPoint` holding `name` with `former`, the disk filled up, the
// folder closed to new files; then `save` of the file as an unprivileged user, and the file
// compared. Returns the child's ChildEnd; `why` says what could not be set up.
int SaveOnFullDisk(const fs::path& mountPoint, const std::string& name, const std::string& former,
                   const std::function<bool(const std::string&)>& save) {
  const pid_t child = ::fork();
  if (child < 0) return kNoSetUp;
  if (child == 0) {
    bool asRoot = false;
    if (!PrivateMounts(asRoot)) {
      std::fprintf(stderr, "no private mount namespace: %s\n", std::strerror(errno));
      ::_exit(kNoSetUp);
    }
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
      std::fprintf(stderr, "cannot mount a tmpfs: %s\n", std::strerror(errno));
      ::_exit(kNoSetUp);
    }
    const std::string file = (mountPoint / name).string();
    WriteBytes(file, former);
    ::chmod(file.c_str(), 0644);
    if (asRoot && ::chown(file.c_str(), kNobody, kNoGroup) != 0) ::_exit(kNoSetUp);
    if (!FillDisk((mountPoint / "filler").string())) {
      std::fprintf(stderr, "the tmpfs did not fill up\n");
      ::_exit(kNoSetUp);
    }
    ::chmod(mountPoint.c_str(), 0555);
    if (!DropPrivileges(asRoot)) {
      std::fprintf(stderr, "cannot give up privileges: %s\n", std::strerror(errno));
      ::_exit(kNoSetUp);
    }
    // The case under test: no temporary file can be made beside the file, the file may be written.
    const std::string probe = (mountPoint / "probe").string();
    if (::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) >= 0 || ::access(file.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "the folder takes new files, or the file may not be written\n");
      ::_exit(kNoSetUp);
    }
    const bool saved = save(file);
    if (ReadBytes(file) != former) ::_exit(kFileChanged);
    ::_exit(saved ? kSaveSucceeded : kKept);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kNoSetUp;
  return WEXITSTATUS(status);
}

struct FullDiskCase {
  const char* name;
  std::string file;
  std::string former;
  std::function<bool(const std::string&)> save;  // true when the save says it succeeded
};

std::string FormerList() {
  // A 3.6 kB list: one page of the tmpfs.
  std::string bytes = "149\r\n";
  for (int i = 0; i < 150; ++i) bytes += std::to_string(i * 3) + ",1,1,100,200\r\n";
  return bytes + "banner\r\n";
}

ProgramList LongerList() {
  ProgramList list;
  for (int i = 0; i < 800; ++i) list.rows.push_back(ListCells{"5", "1", "2", std::to_string(i), "300"});
  list.banner = "new";
  return list;
}

std::string FormerSettings() {
  // Under a page, with the sections a dialog save keeps after the ones it rewrites.
  std::string bytes = "[Status]\r\nRandSpeed=41\r\n";
  for (int i = 0; i < 60; ++i) bytes += "Note" + std::to_string(i) + "=" + std::string(40, 'k') + "\r\n";
  return bytes + "[Sound]\r\nSound=1\r\n[Display]\r\nMonitors=1\r\nScale=2\r\n";
}

TEST(FullDisk, InPlaceSaveIsRefusedBeforeAnyByteChanges) {
  const FullDiskCase cases[] = {
      {"list", "show.fwl", FormerList(), [](const std::string& f) { return !WriteListFile(f, LongerList()); }},
      {"dialog settings", "Tarvelle.ini", FormerSettings(),
       [](const std::string& f) {
         DialogSettings d;
         d.sound = DefaultSoundSettings(std::string(300, 'd') + "/");
         return !WriteDialogSettings(f, d).failed;
       }},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.former.size(), 4096u);
    TempFolder dir;
    const int end = SaveOnFullDisk(dir.path(), c.file, c.former, c.save);
    if (end == kNoSetUp) GTEST_SKIP() << "no small file system of our own can be mounted here";
    EXPECT_NE(end, kFileChanged) << "the former file was changed";
    EXPECT_NE(end, kSaveSucceeded) << "the save said it succeeded";
    EXPECT_EQ(end, kKept);
  }
}

}  // namespace
}  // namespace tv
