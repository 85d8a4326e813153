#pragma once
// The few file-system calls that differ between POSIX and Windows, for the crash-safe file
// replacement in storage/FileIo. Paths are native (std::filesystem).
#include <filesystem>

namespace tv {

// Flushes a closed file's data to the disk; false when that fails.
bool SyncFileToDisk(const std::filesystem::path& file);
// Flushes a folder's entries (a rename in it) to the disk, best effort.
void SyncFolderToDisk(const std::filesystem::path& folder);
// Whether this process may write the existing file (permission bits, access rights, read-only).
bool MayWriteFile(const std::filesystem::path& file);
// Puts `from` in the place of `to` in one step, replacing `to` when it exists; the data reach the
// disk before the call returns (POSIX: rename; Windows: MoveFileExW with MOVEFILE_REPLACE_EXISTING
// and MOVEFILE_WRITE_THROUGH). false when `to` is unchanged.
bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tv
