#pragma once
// The few file-system calls that differ between POSIX and Windows, for the crash-safe file
// replacement in storage/FileIo. Paths are native (std::filesystem).
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tv {

// Flushes a folder's entries (a rename in it) to the disk, best effort.
void SyncFolderToDisk(const std::filesystem::path& folder);
// Whether this process may write the existing file (permission bits, access rights, read-only).
bool MayWriteFile(const std::filesystem::path& file);
// Puts `from` in the place of `to` in one step, replacing `to` when it exists; the data reach the
// disk before the call returns (POSIX: rename; Windows: MoveFileExW with MOVEFILE_REPLACE_EXISTING
// and MOVEFILE_WRITE_THROUGH). false when `to` is unchanged.
bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// A fresh hidden name in `target`'s folder: ".NAME.NUMBER" followed by `suffix` (".tmp"), the number
// random, the name put together as a path so that it stays in the file system's own encoding.
std::filesystem::path HiddenNameBeside(const std::filesystem::path& target, const char* suffix);

// A file written through the system's own handle, for the safe replacement: its temporary file is
// created exclusively (never through a name that someone else made, or a link put in its place),
// and the data are written, cut and synced through the one handle that was opened.
class OsFile {
 public:
  OsFile() = default;
  ~OsFile();
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;

  // Creates a new file for writing; false when anything already has the name (also a link).
  bool createNew(const std::filesystem::path& file);
  // Opens an existing file for writing from its first byte, without cutting it.
  bool openExisting(const std::filesystem::path& file);
  bool isOpen() const { return handle_ != kNone; }
  // Writes all the bytes; false when any could not be written.
  bool write(const char* data, std::size_t size);
  // Makes the disk room for `size` bytes, so that writing up to that size cannot fail for want of
  // space; a file shorter than that grows to it (with zeros), one that is longer keeps its length.
  // Never changes a byte the file holds. false when the disk cannot give the room.
  bool reserve(std::uint64_t size);
  // Writes all the bytes at `offset`; false when any could not be written.
  bool writeAt(std::uint64_t offset, const char* data, std::size_t size);
  // Cuts the file (or lengthens it with zeros) to `size` bytes.
  bool truncate(std::uint64_t size);
  // Gives the file these permission bits (POSIX; Windows keeps the folder's rights).
  bool setPermissions(std::filesystem::perms perms);
  // Flushes the file's data to the disk.
  bool sync();
  // false when closing reports an error (a delayed write that failed).
  bool close();

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;  // a file descriptor or a HANDLE
};

// A new file beside `target` that takes the target's name only once it is complete (a video being
// exported): until publish() nothing of it shows under any name where the system allows that (on
// Linux an unnamed file, O_TMPFILE, that a killed process leaves nowhere), else it has a hidden
// temporary name ".NAME.NUMBER.part" in the same folder, removed by the destructor. Its permission
// bits are those of a new file under the umask, or those of the target it replaces.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // unpublished: what was written goes
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // false when the folder refuses a new file.
  bool create(const std::filesystem::path& target);
  // A name through which the file can be opened for writing (and read again) while it is pending.
  const std::filesystem::path& writePath() const { return writePath_; }
  // Whether the pending file has no name in the folder at all.
  bool unnamed() const { return unnamed_; }
  // Flushes it to the disk and puts it under the target's name, replacing what has that name.
  bool publish();

 private:
  std::filesystem::path target_;
  std::filesystem::path writePath_;
  std::filesystem::path tempName_;  // the hidden name, while it has one
  std::intptr_t handle_ = -1;       // the unnamed file's descriptor
  bool unnamed_ = false;
};

}  // namespace tv
