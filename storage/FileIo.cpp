#include "FileIo.h"

#include "FileSystem.h"
#include "SjisText.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

namespace tv {
namespace {

namespace fs = std::filesystem;

thread_local FileFaults g_faults;
thread_local int g_replacementsOpened = 0;  // since the faults were last set

// Bytes collected before they go to the stream; big enough that a 100,000-row list is a few writes.
constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

fs::path NativePath(const std::string& sjisPath) {
  std::string utf8 = SjisToUtf8(sjisPath);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

namespace {

bool ReadWholeNativeFile(const fs::path& p, std::string& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return false;
  const std::uintmax_t size = fs::file_size(p, ec);
  if (ec || size > kMaxReadBytes) return false;
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  try {
    std::string data;
    data.reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      data.append(chunk, static_cast<std::size_t>(in.gcount()));
      if (data.size() > kMaxReadBytes) return false;  // grew while being read
      if (!in) break;
    }
    if (in.bad()) return false;
    bytes.swap(data);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace

bool ReadWholeFile(const std::string& sjisPath, std::string& bytes) {
  if (sjisPath.empty()) return false;
  return ReadWholeNativeFile(NativePath(sjisPath), bytes);
}

bool PathExists(const std::string& sjisPath) {
  if (sjisPath.empty()) return false;
  std::error_code ec;
  // A link counts by what it points to: a dangling one names nothing that could be played.
  return fs::exists(fs::status(NativePath(sjisPath), ec));
}

FileReplacer::FileReplacer(const std::string& sjisPath) {
  if (sjisPath.empty()) {
    failed_ = true;
    return;
  }
  target_ = NativePath(sjisPath);
  file_ = std::make_unique<OsFile>();
  std::error_code ec;
  // Replace what a link points to, not the link itself.
  if (fs::is_symlink(target_, ec)) {
    fs::path resolved = fs::weakly_canonical(target_, ec);
    if (!ec) target_ = resolved;
  }
}

FileReplacer::~FileReplacer() { discard(); }

void FileReplacer::discard() {
  if (file_) file_->close();
  if (!temp_.empty() && !inPlace_) {
    std::error_code ec;
    fs::remove(temp_, ec);
    temp_.clear();
  }
}

bool FileReplacer::open() {
  if (failed_ || opened_) return !failed_ && opened_;
  if (g_faults.failReplacement && *g_faults.failReplacement == g_replacementsOpened++) {
    failed_ = true;
    return false;
  }
  std::error_code ec;
  auto st = fs::status(target_, ec);
  if (fs::exists(st)) {
    if (!fs::is_regular_file(st) || !MayWriteFile(target_)) {
      failed_ = true;
      return false;
    }
  }
  for (int attempt = 0; attempt < 16 && temp_.empty(); ++attempt) {
    // Made exclusively: a name that exists (a file or a link someone put there) is never used.
    const fs::path candidate = HiddenNameBeside(target_, ".tmp");
    if (file_->createNew(candidate)) temp_ = candidate;
  }
  if (temp_.empty()) {
    // The folder refuses new files (a shared folder, a program folder made writable for one file):
    // a file that may itself be written is then written in place, as the platform's own profile
    // functions write it. Opened without truncation, so that nothing is lost before the first byte.
    if (!fs::exists(st)) {
      failed_ = true;
      return false;
    }
    if (!file_->openExisting(target_)) {
      failed_ = true;
      return false;
    }
    inPlace_ = true;
    formerSize_ = fs::file_size(target_, ec);
    if (ec) {
      file_->close();
      failed_ = true;
      return false;
    }
    // Kept to be put back should the rewrite fail after it has begun; a file that may be written
    // but not read cannot be, and its save goes ahead without that safety.
    std::string former;
    if (ReadWholeNativeFile(target_, former)) former_ = std::move(former);
  }
  opened_ = true;
  buffer_.reserve(kBufferBytes);
  return true;
}

bool FileReplacer::writeOut(const char* data, std::size_t n) {
  bool injected = false;
  if (g_faults.failAfterBytes && written_ + n > *g_faults.failAfterBytes) {
    n = *g_faults.failAfterBytes > written_ ? *g_faults.failAfterBytes - written_ : 0;
    injected = true;
  }
  // At its own offset: making room may have moved the file's position.
  const bool ok = file_->writeAt(written_, data, n);
  written_ += n;
  return ok && !injected;
}

bool FileReplacer::flushBuffer() {
  if (buffer_.empty()) return true;
  bool ok = true;
  if (inPlace_) {
    try {
      pending_ += buffer_;
    } catch (const std::bad_alloc&) {
      ok = false;
    } catch (const std::length_error&) {
      ok = false;
    }
  } else {
    ok = writeOut(buffer_.data(), buffer_.size());
  }
  buffer_.clear();
  if (!ok) failed_ = true;
  return ok;
}

bool FileReplacer::write(std::string_view bytes) {
  if (failed_ || !opened_) return false;
  // A large piece goes out a buffer at a time, so that it is never copied whole.
  while (!bytes.empty()) {
    std::size_t n = std::min(bytes.size(), kBufferBytes - buffer_.size());
    buffer_.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
    if (buffer_.size() >= kBufferBytes && !flushBuffer()) return false;
  }
  return true;
}

bool FileReplacer::commit() {
  if (failed_ || !opened_) {
    discard();
    return false;
  }
  if (!flushBuffer()) {
    discard();
    return false;
  }
  if (inPlace_) return commitInPlace();
  // Keep the former file's permission bits on the new one.
  std::error_code ec;
  const auto st = fs::status(target_, ec);
  if (!ec && fs::exists(st)) file_->setPermissions(st.permissions());
  const bool synced = file_->sync();
  if (!file_->close() || !synced || g_faults.failCommit) {
    failed_ = true;
    discard();
    return false;
  }
  if (!ReplaceFileAtomically(temp_, target_)) {
    failed_ = true;
    discard();
    return false;
  }
  temp_.clear();
  opened_ = false;
  SyncFolderToDisk(target_.parent_path());
  return true;
}

bool FileReplacer::commitInPlace() {
  opened_ = false;
  failed_ = true;
  // Room first: on a full disk the save fails here, while the file still holds every former byte.
  const std::uint64_t room = std::max<std::uint64_t>(formerSize_, pending_.size());
  if (g_faults.failReserve || !file_->reserve(room)) {
    // Reserving may have lengthened the file with zeros: cut them off again.
    file_->truncate(formerSize_);
    file_->close();
    return false;
  }
  // Then the new bytes from the first one, the rest of a longer former content cut off, all synced.
  bool ok = writeOut(pending_.data(), pending_.size()) && file_->truncate(written_) && file_->sync();
  ok = !g_faults.failCommit && ok;
  if (!ok && former_) {
    // Failed part-way (an I/O error): the former content goes back in the room it still has.
    restored_ = file_->writeAt(0, former_->data(), former_->size()) && file_->truncate(formerSize_) && file_->sync();
  }
  ok = file_->close() && ok;
  failed_ = !ok;
  return ok;
}

void SetFileFaultsForTesting(const FileFaults& faults) {
  g_faults = faults;
  g_replacementsOpened = 0;
}

bool KeyWriteFaultForTesting(int keyNumber) { return g_faults.failKeyWrite && *g_faults.failKeyWrite == keyNumber; }

}  // namespace tv
