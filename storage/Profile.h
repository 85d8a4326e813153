#pragma once
// A profile (INI) file with the platform's profile semantics: Shift-JIS bytes; "[Section]" lines
// open sections, "Key=value" lines give keys; section and key names match without regard to
// ASCII letter case. Every read and every write is one step on the file: it is opened by its path,
// used and let go, with no copy kept between two calls. A write replaces one value and leaves
// every other line byte for byte as it was (new lines end in CR LF), and goes through a temporary
// file, so a failed write leaves the former file intact.
#include <cstdint>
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
// The profile text with one key set: its value replaced in place, or the key added at the end of
// its section, or the section added at the end of the text. A value is cut at its first CR or LF,
// since a line break would end the value and start a line of its own.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// Profile reads of the three types: the reader's default for a missing file, section or key or a
// value that does not fit the type (integers: ParseListInt's syntax; booleans: an integer, 0 false).
class ProfileFile {
 public:
  explicit ProfileFile(std::string sjisPath) : path_(std::move(sjisPath)) {}
  const std::string& path() const { return path_; }

  std::optional<std::string> readValue(std::string_view section, std::string_view key) const;
  std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t readInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool readBool(std::string_view section, std::string_view key, bool def) const;

  // true when the key was written. The file is created when missing (its folder is not).
  bool writeString(std::string_view section, std::string_view key, std::string_view value) const;
  bool writeInteger(std::string_view section, std::string_view key, int32_t value) const;
  bool writeBool(std::string_view section, std::string_view key, bool value) const;

 private:
  std::string path_;
};

}  // namespace tv
