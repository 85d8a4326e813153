#pragma once
// Whole-file reads and crash-safe whole-file replacement for the settings and list files.
// Paths are Shift-JIS; they are converted to the file system's encoding here and nowhere else.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

class OsFile;

std::filesystem::path NativePath(const std::string& sjisPath);

// The largest settings or list file read: 256 MiB, far above a 1,000,000-row list (some 25 MB),
// so that a wrong file chosen by mistake (a video, a disk image) fails at once instead of filling
// the memory.
inline constexpr std::uintmax_t kMaxReadBytes = std::uintmax_t{256} << 20;

// Reads the whole file into bytes. false when it cannot be opened or read (missing, a folder,
// no access, empty path) or is larger than kMaxReadBytes; bytes is then untouched.
bool ReadWholeFile(const std::string& sjisPath, std::string& bytes);

// Anything at the path: a file or a folder of any kind (a link counts by what it points to).
bool PathExists(const std::string& sjisPath);

// Writes a new version of a file without ever exposing a half-written one: the bytes go to a
// fresh temporary file in the same folder, which is flushed to disk and then renamed over the
// target in one step, with the former file's permission bits. Until commit() succeeds the former
// file stays byte-identical; a writer that is destroyed uncommitted removes its temporary file.
// A target that exists but may not be written (read-only) is refused, as the platform's own
// profile functions refuse it. Where the folder refuses the temporary file but the target exists
// and may be written, the target itself is rewritten, as the platform's own profile functions
// write it: the new bytes are held in memory until commit(), which first makes room for the larger
// of the former and the new content (so that a full disk refuses the save before any byte
// changes), then writes from the first byte, cuts off the rest and syncs. A write that still fails
// after that (an I/O error) puts the former bytes back where they could be read beforehand;
// formerRestored() then tells.
class FileReplacer {
 public:
  explicit FileReplacer(const std::string& sjisPath);
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  bool open();
  bool write(std::string_view bytes);  // buffered in pieces of 64 KiB; false once anything has failed
  bool commit();                       // flush, sync, rename; false when the target is unchanged
  // After a failed in-place commit: the former content was written back whole (the file is as it was).
  bool formerRestored() const { return restored_; }

 private:
  bool flushBuffer();
  // Writes n bytes through the file, with the test seam's injected failure; counts them in written_.
  bool writeOut(const char* data, std::size_t n);
  bool commitInPlace();
  void discard();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::unique_ptr<OsFile> file_;  // the temporary file, or the target itself when written in place
  bool opened_ = false;
  std::string buffer_;
  std::size_t written_ = 0;
  bool failed_ = false;
  bool inPlace_ = false;  // writing into the target itself
  std::string pending_;   // in place: the whole new content, written at commit()
  std::uint64_t formerSize_ = 0;       // in place: the target's length before
  std::optional<std::string> former_;  // in place: the target's bytes before, when they could be read
  bool restored_ = false;
};

// Test seam, per thread: make the next replacements fail at a chosen stage.
struct FileFaults {
  std::optional<std::size_t> failAfterBytes{};  // the write that passes this many bytes fails
  bool failCommit = false;                      // the final rename fails
  bool failReserve = false;                     // making room for an in-place write fails (a full disk)
  std::optional<int> failReplacement{};         // only the replacement with this 0-based number fails
  std::optional<int> failKeyWrite{};            // the key with this 0-based number in a settings write
                                                // sequence cannot be written
};
void SetFileFaultsForTesting(const FileFaults& faults);
// Whether the settings key with this 0-based number in its write sequence is to fail.
bool KeyWriteFaultForTesting(int keyNumber);

}  // namespace tv
