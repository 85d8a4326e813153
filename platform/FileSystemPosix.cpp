#include "FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

}  // namespace tv
