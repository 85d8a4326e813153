#include "FileSystem.h"

#include <windows.h>

namespace tv {

// Windows commits a folder's entries with the rename (MOVEFILE_WRITE_THROUGH).
void SyncFolderToDisk(const std::filesystem::path&) {}

bool MayWriteFile(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  // Access rights: opening for writing tells, without changing the file.
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

namespace {

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// A handle for writing `file`, others may read it meanwhile; -1 when it cannot be opened.
std::intptr_t OpenForWriting(const std::filesystem::path& file, DWORD disposition) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

}  // namespace

OsFile::~OsFile() { close(); }

bool OsFile::createNew(const std::filesystem::path& file) {
  close();
  // CREATE_NEW fails on any existing name, a link included.
  handle_ = OpenForWriting(file, CREATE_NEW);
  return isOpen();
}

bool OsFile::openExisting(const std::filesystem::path& file) {
  close();
  handle_ = OpenForWriting(file, OPEN_EXISTING);
  return isOpen();
}

bool OsFile::write(const char* data, std::size_t size) {
  if (!isOpen()) return false;
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool OsFile::reserve(std::uint64_t size) {
  if (!isOpen()) return false;
  HANDLE h = AsHandle(handle_);
  LARGE_INTEGER length;
  if (!GetFileSizeEx(h, &length)) return false;
  // A file this long has its clusters already (files here are never sparse).
  if (static_cast<std::uint64_t>(length.QuadPart) >= size) return true;
  // The clusters for `size` bytes, then the end of the shorter file moved there (zeros, clusters
  // allocated as it grows): both fail on a full disk without touching the content. A file system
  // that takes no allocation request (some network shares) still has the second.
  FILE_ALLOCATION_INFO allocation = {};
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFileInformationByHandle(h, FileAllocationInfo, &allocation, sizeof allocation)) {
    const DWORD why = GetLastError();
    if (why == ERROR_DISK_FULL || why == ERROR_HANDLE_DISK_FULL) return false;
  }
  return truncate(size);
}

bool OsFile::writeAt(std::uint64_t offset, const char* data, std::size_t size) {
  if (!isOpen()) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) && write(data, size);
}

bool OsFile::truncate(std::uint64_t size) {
  if (!isOpen()) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) && SetEndOfFile(AsHandle(handle_));
}

bool OsFile::setPermissions(std::filesystem::perms) { return isOpen(); }

bool OsFile::sync() { return isOpen() && FlushFileBuffers(AsHandle(handle_)); }

bool OsFile::close() {
  if (!isOpen()) return true;
  const bool ok = CloseHandle(AsHandle(handle_)) != 0;
  handle_ = kNone;
  return ok;
}

// Windows has no unnamed file: a hidden temporary name beside the target, renamed over it.
PendingFile::~PendingFile() {
  if (!tempName_.empty()) DeleteFileW(tempName_.c_str());
}

bool PendingFile::create(const std::filesystem::path& target) {
  target_ = target;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path name = HiddenNameBeside(target, ".part");
    OsFile file;
    if (!file.createNew(name)) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    file.close();
    tempName_ = writePath_ = name;
    return true;
  }
  return false;
}

bool PendingFile::publish() {
  if (tempName_.empty() || !ReplaceFileAtomically(tempName_, target_)) return false;
  tempName_.clear();
  return true;
}

}  // namespace tv

