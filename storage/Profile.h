#pragma once
// A profile (INI) file with the platform's profile semantics: Shift-JIS bytes; "[Section]" lines
// open sections, "Key=value" lines give keys; section and key names match without regard to
// ASCII letter case; lines end in CR LF, CR or LF. Of two sections with one name only the first
// counts, and of two keys in it only the first.
//
// The windows read and write their keys in sequences (all keys of a window, in a fixed order). A
// sequence answers every key as reading that key alone from the file would, and leaves the file as
// writing its keys one after the other would, but it reads the file once (ProfileReader) or
// rewrites it once (ProfileWriter): a settings file of many megabytes costs one pass, not one per
// key. Nothing is kept between two sequences. A write replaces one value and leaves every other
// line byte for byte as it was (new lines end in CR LF).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Values read are cut to their first kProfileValueMax bytes.
inline constexpr std::size_t kProfileValueMax = 2047;

// The value of a key in a profile text: the bytes after the first "=" of the first matching key line
// of the first matching section, unchanged (blanks included). nullopt when section or key is missing.
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);
// The profile text with one key set: its value replaced in place, or the key added after the last
// line of its section that is not blank, or the section added at the end of the text. A value is
// cut at its first CR or LF, since a line break would end the value and start a line of its own.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// A profile text with a sequence of key writes applied: byte for byte what SetProfileValue applied
// key after key gives, made in one pass over the text however many keys are set.
class ProfileEdit {
 public:
  explicit ProfileEdit(std::string text);
  ~ProfileEdit();
  ProfileEdit(ProfileEdit&&) noexcept;
  ProfileEdit& operator=(ProfileEdit&&) noexcept;

  void set(std::string_view section, std::string_view key, std::string_view value);
  bool changed() const;
  // The edited text, handed to the sink piece by piece in order; false as soon as the sink refuses.
  bool emit(const std::function<bool(std::string_view)>& sink) const;
  std::string text() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One read sequence: the file is read when the reader is made; the reads then answer from that copy,
// each key by the rules of FindProfileValue and the type rules below. A missing or unreadable file
// reads every key as its default. Reading never creates or changes the file.
class ProfileReader {
 public:
  explicit ProfileReader(const std::string& sjisPath);
  ~ProfileReader();
  ProfileReader(const ProfileReader&) = delete;
  ProfileReader& operator=(const ProfileReader&) = delete;

  std::optional<std::string> readValue(std::string_view section, std::string_view key) const;
  // The reader's default for a missing section or key or a value that does not fit the type
  // (integers: ParseListInt's syntax; booleans: an integer, 0 false).
  std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t readInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool readBool(std::string_view section, std::string_view key, bool def) const;

 private:
  struct Index;
  std::string text_;
  bool loaded_ = false;
  std::unique_ptr<Index> index_;  // sections looked up so far
};

// One write sequence. Each write takes its key into the sequence; finish() then rewrites the file
// once with all of them (the file is created when missing; its folder is not). A sequence stops at
// the first key that cannot be written: that write and every later one return false, and finish()
// still writes the keys before it. A file that exists but cannot be read fails the first key: what
// cannot be read is never replaced.
class ProfileWriter {
 public:
  explicit ProfileWriter(std::string sjisPath);
  ~ProfileWriter();
  ProfileWriter(const ProfileWriter&) = delete;
  ProfileWriter& operator=(const ProfileWriter&) = delete;

  const std::string& path() const { return path_; }
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool writeInteger(std::string_view section, std::string_view key, int32_t value);
  bool writeBool(std::string_view section, std::string_view key, bool value);
  // true when every key taken was written and no key failed.
  bool finish();

 private:
  std::string path_;
  std::optional<ProfileEdit> edit_;  // made at the first write
  int keysTaken_ = 0;
  bool stopped_ = false;
};

// Single reads and writes, each a sequence of one key.
class ProfileFile {
 public:
  explicit ProfileFile(std::string sjisPath) : path_(std::move(sjisPath)) {}
  const std::string& path() const { return path_; }

  std::optional<std::string> readValue(std::string_view section, std::string_view key) const;
  std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t readInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool readBool(std::string_view section, std::string_view key, bool def) const;

  // true when the key was written.
  bool writeString(std::string_view section, std::string_view key, std::string_view value) const;
  bool writeInteger(std::string_view section, std::string_view key, int32_t value) const;
  bool writeBool(std::string_view section, std::string_view key, bool value) const;

 private:
  std::string path_;
};

}  // namespace tv
