#include "Profile.h"

#include "FileIo.h"
#include "ListFile.h"

#include <vector>

namespace tv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names compare with ASCII letters folded; the trail byte of a double-byte character, which may
// look like a letter, is compared exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

struct Line {
  std::size_t start = 0;       // first byte
  std::size_t contentEnd = 0;  // before the line end
  std::size_t end = 0;         // after the line end (CR LF, CR or LF)
  bool isSection = false;
  std::string_view name;       // section name, or key name of a key line (empty: neither)
  std::size_t valueStart = 0;  // key lines: after the "="
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.start = pos;
    std::size_t brk = text.find_first_of("\r\n", pos);
    if (brk == std::string_view::npos) {
      line.contentEnd = line.end = text.size();
    } else {
      line.contentEnd = brk;
      line.end = brk + 1;
      if (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n') line.end = brk + 2;
    }
    std::string_view content = text.substr(line.start, line.contentEnd - line.start);
    std::string_view lead = Trim(content);
    if (!lead.empty() && lead.front() == '[') {
      line.isSection = true;
      std::string_view inner = lead.substr(1);
      line.name = Trim(inner.substr(0, inner.find(']')));
    } else if (std::size_t eq = content.find('='); eq != std::string_view::npos) {
      line.name = Trim(content.substr(0, eq));
      line.valueStart = line.start + eq + 1;
    }
    lines.push_back(line);
    pos = line.end;
  }
  return lines;
}

// The first section with that name: the index of its header line (npos when there is no such
// section) and the index just past its last line.
struct SectionSpan {
  std::size_t header = std::string_view::npos;
  std::size_t end = 0;
};

SectionSpan FindSection(const std::vector<Line>& lines, std::string_view section) {
  SectionSpan span;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].isSection && SameName(lines[i].name, section)) {
      span.header = i;
      span.end = i + 1;
      while (span.end < lines.size() && !lines[span.end].isSection) ++span.end;
      break;
    }
  }
  return span;
}

std::size_t FindKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end; ++i)
    if (!lines[i].isSection && lines[i].valueStart != 0 && !lines[i].name.empty() && SameName(lines[i].name, key))
      return i;
  return std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  std::vector<Line> lines = SplitLines(text);
  SectionSpan span = FindSection(lines, section);
  if (span.header == std::string_view::npos) return std::nullopt;
  std::size_t k = FindKey(lines, span, key);
  if (k == std::string_view::npos) return std::nullopt;
  return text.substr(lines[k].valueStart, lines[k].contentEnd - lines[k].valueStart);
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
  value = value.substr(0, value.find_first_of("\r\n"));
  std::vector<Line> lines = SplitLines(text);
  SectionSpan span = FindSection(lines, section);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);

  if (span.header == std::string_view::npos) {
    out.append(text);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    out.append("[").append(section).append("]\r\n");
    out.append(key).append("=").append(value).append("\r\n");
    return out;
  }
  if (std::size_t k = FindKey(lines, span, key); k != std::string_view::npos) {
    out.append(text.substr(0, lines[k].valueStart));
    out.append(value);
    out.append(text.substr(lines[k].contentEnd));
    return out;
  }
  // A new key goes after the section's last line that is not blank, before the blank lines that
  // part it from the next section.
  std::size_t after = span.header;
  for (std::size_t i = span.header + 1; i < span.end; ++i)
    if (!Trim(text.substr(lines[i].start, lines[i].contentEnd - lines[i].start)).empty()) after = i;
  const Line& anchor = lines[after];
  out.append(text.substr(0, anchor.end));
  if (anchor.end == anchor.contentEnd) out += "\r\n";  // the anchor was the text's last, unended line
  out.append(key).append("=").append(value).append("\r\n");
  out.append(text.substr(anchor.end));
  return out;
}

std::optional<std::string> ProfileFile::readValue(std::string_view section, std::string_view key) const {
  std::string text;
  if (!ReadWholeFile(path_, text)) return std::nullopt;
  std::optional<std::string_view> v = FindProfileValue(text, section, key);
  if (!v) return std::nullopt;
  return std::string(v->substr(0, kProfileValueMax));
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
  std::optional<std::string> v = readValue(section, key);
  return v ? *v : std::string(def.substr(0, kProfileValueMax));
}

int32_t ProfileFile::readInteger(std::string_view section, std::string_view key, int32_t def) const {
  std::optional<std::string> v = readValue(section, key);
  if (!v) return def;
  return ParseListInt(*v).value_or(def);
}

bool ProfileFile::readBool(std::string_view section, std::string_view key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

bool ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) const {
  std::string text;
  if (PathExists(path_) && !ReadWholeFile(path_, text)) return false;  // never replace what cannot be read
  FileReplacer file(path_);
  return file.open() && file.write(SetProfileValue(text, section, key, value)) && file.commit();
}

bool ProfileFile::writeInteger(std::string_view section, std::string_view key, int32_t value) const {
  return writeString(section, key, std::to_string(value));
}

bool ProfileFile::writeBool(std::string_view section, std::string_view key, bool value) const {
  return writeString(section, key, value ? "1" : "0");
}

}  // namespace tv
