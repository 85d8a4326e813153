#include "FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <sys/stat.h>

namespace tv {

void SyncFolderToDisk(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: the rename itself has already succeeded
    ::close(fd);
  }
}

bool MayWriteFile(const std::filesystem::path& file) { return ::access(file.c_str(), W_OK) == 0; }

bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

OsFile::~OsFile() { close(); }

bool OsFile::createNew(const std::filesystem::path& file) {
  close();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool OsFile::openExisting(const std::filesystem::path& file) {
  close();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool OsFile::write(const char* data, std::size_t size) {
  if (!isOpen()) return false;
  while (size > 0) {
    const ssize_t n = ::write(static_cast<int>(handle_), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool OsFile::reserve(std::uint64_t size) {
  if (!isOpen()) return false;
  if (size == 0) return true;
  // Allocates what the file lacks below `size` and lengthens it to `size` if shorter; where the
  // file system has no fallocate, glibc writes a zero into each unallocated block instead (never
  // over a byte that is not already zero).
  int r = 0;
  do {
    r = ::posix_fallocate(static_cast<int>(handle_), 0, static_cast<off_t>(size));
  } while (r == EINTR);
  return r == 0;
}

bool OsFile::writeAt(std::uint64_t offset, const char* data, std::size_t size) {
  if (!isOpen()) return false;
  while (size > 0) {
    const ssize_t n = ::pwrite(static_cast<int>(handle_), data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool OsFile::truncate(std::uint64_t size) {
  return isOpen() && ::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) == 0;
}

bool OsFile::setPermissions(std::filesystem::perms perms) {
  return isOpen() && ::fchmod(static_cast<int>(handle_), static_cast<mode_t>(perms) & 07777) == 0;
}

bool OsFile::sync() { return isOpen() && ::fsync(static_cast<int>(handle_)) == 0; }

bool OsFile::close() {
  if (!isOpen()) return true;
  const bool ok = ::close(static_cast<int>(handle_)) == 0;
  handle_ = kNone;
  return ok;
}

namespace {

// The permission bits a file replacing `target` gets: the target's own, when there is one.
void TakeTargetsMode(int fd, const std::filesystem::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
}

std::string ProcName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

PendingFile::~PendingFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  if (!tempName_.empty()) ::unlink(tempName_.c_str());
}

bool PendingFile::create(const std::filesystem::path& target) {
  target_ = target;
  const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
#ifdef O_TMPFILE
  // Mode 0666 under the umask, as any new file. Written by others through its /proc name, which
  // is also how it gets its name at the end (linkat needs no privilege that way).
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    if (::access(ProcName(fd).c_str(), W_OK) == 0) {
      TakeTargetsMode(fd, target);
      handle_ = fd;
      writePath_ = ProcName(fd);
      unnamed_ = true;
      return true;
    }
    ::close(fd);  // no /proc to reach it by: a named file instead
  }
#endif
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path name = HiddenNameBeside(target, ".part");
    const int named = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (named < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    TakeTargetsMode(named, target);
    ::close(named);
    tempName_ = writePath_ = name;
    return true;
  }
  return false;
}

bool PendingFile::publish() {
  if (unnamed_ && handle_ >= 0) {
    const int fd = static_cast<int>(handle_);
    if (::fsync(fd) != 0) return false;
    TakeTargetsMode(fd, target_);  // the target may have come meanwhile
    // Straight under the target's name when it is free; else under a hidden name renamed over it.
    if (::linkat(AT_FDCWD, ProcName(fd).c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno != EEXIST) return false;
      bool linked = false;
      for (int attempt = 0; attempt < 16 && !linked; ++attempt) {
        tempName_ = HiddenNameBeside(target_, ".part");
        linked = ::linkat(AT_FDCWD, ProcName(fd).c_str(), AT_FDCWD, tempName_.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!linked && errno != EEXIST) break;
      }
      if (!linked) {
        tempName_.clear();
        return false;
      }
      if (!ReplaceFileAtomically(tempName_, target_)) return false;  // the destructor removes the name
      tempName_.clear();
    }
    ::close(fd);
    handle_ = -1;
    unnamed_ = false;
  } else {
    const int fd = ::open(tempName_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced || !ReplaceFileAtomically(tempName_, target_)) return false;
    tempName_.clear();
  }
  SyncFolderToDisk(target_.parent_path());
  return true;
}

}  // namespace tv
