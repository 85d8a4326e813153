#include "Profile.h"

#include "FileIo.h"
#include "ListFile.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tv {
namespace {

constexpr std::size_t npos = std::string_view::npos;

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

// The name in one spelling per SameName class: two names are the same exactly when their folded
// forms are equal (a lead byte is never a letter, so both names split into characters alike).
std::string FoldName(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size())
      ++i;
    else
      out[i] = FoldAscii(out[i]);
  }
  return out;
}

// One line of a profile text, found without copying it.
struct Line {
  std::size_t start = 0;       // first byte
  std::size_t contentEnd = 0;  // before the line end
  std::size_t end = 0;         // after the line end (CR LF, CR or LF)
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;       // section name, or key name of a key line
  std::size_t valueStart = 0;  // key lines: after the "="
  bool blank = true;           // nothing but blanks
  bool unended() const { return end == contentEnd; }  // the text's last line, without a line end
};

Line ScanLine(std::string_view text, std::size_t pos) {
  Line line;
  line.start = pos;
  std::size_t i = pos;
  const std::size_t n = text.size();
  while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
  line.contentEnd = i;
  line.end = i;
  if (i < n) line.end = (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? i + 2 : i + 1;
  std::string_view content = text.substr(pos, i - pos);
  std::string_view lead = Trim(content);
  line.blank = lead.empty();
  if (line.blank) return line;
  if (lead.front() == '[') {
    line.kind = Line::kSection;
    std::string_view inner = lead.substr(1);
    line.name = Trim(inner.substr(0, inner.find(']')));
  } else if (std::size_t eq = content.find('='); eq != npos) {
    line.name = Trim(content.substr(0, eq));
    // A line "=value" names no key.
    if (!line.name.empty()) {
      line.kind = Line::kKey;
      line.valueStart = pos + eq + 1;
    }
  }
  return line;
}

// Past a run of empty lines: a file of millions of bare line ends is crossed at memory speed. The
// byte after the run begins a line.
std::size_t SkipEmptyLines(std::string_view text, std::size_t pos) {
  while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
  return pos;
}

// The first section with that name: its header line and the span of its body up to the next
// section's header (or the text's end).
struct SectionSpan {
  bool found = false;
  Line header;
  std::size_t bodyEnd = 0;
};

SectionSpan LocateSection(std::string_view text, std::string_view section) {
  SectionSpan span;
  for (std::size_t pos = SkipEmptyLines(text, 0); pos < text.size(); pos = SkipEmptyLines(text, pos)) {
    Line line = ScanLine(text, pos);
    if (line.kind == Line::kSection) {
      if (span.found) {
        span.bodyEnd = line.start;
        return span;
      }
      if (SameName(line.name, section)) {
        span.found = true;
        span.header = line;
      }
    }
    pos = line.end;
  }
  span.bodyEnd = text.size();
  return span;
}

struct ValueSpan {
  std::size_t start = 0, end = 0;  // the value's bytes in the text
};

// The keys of one section's body, found in one pass. Only the first line of each name counts. So
// that a section of millions of distinct keys cannot fill the memory, at most kIndexedNames names
// are kept; the lines after the one where the index filled are searched when a key is not in it.
struct SectionIndex {
  static constexpr std::size_t kIndexedNames = 1024;
  SectionSpan span;
  std::unordered_map<std::string, ValueSpan> first;  // folded name -> value
  std::size_t unindexedFrom = npos;                  // start of the lines not in the index
  Line anchor;  // the body's last line that is not blank, or the header: new keys go after it
};

SectionIndex IndexSection(std::string_view text, std::string_view section) {
  SectionIndex index;
  index.span = LocateSection(text, section);
  if (!index.span.found) return index;
  index.anchor = index.span.header;
  for (std::size_t pos = SkipEmptyLines(text, index.span.header.end); pos < index.span.bodyEnd;
       pos = SkipEmptyLines(text, pos)) {
    Line line = ScanLine(text, pos);
    if (!line.blank) index.anchor = line;
    if (line.kind == Line::kKey && index.unindexedFrom == npos) {
      std::string folded = FoldName(line.name);
      if (index.first.count(folded) == 0) {
        if (index.first.size() < SectionIndex::kIndexedNames)
          index.first.emplace(std::move(folded), ValueSpan{line.valueStart, line.contentEnd});
        else
          index.unindexedFrom = line.start;
      }
    }
    pos = line.end;
  }
  return index;
}

// The first key line with that name in [from, to), by a plain scan.
std::optional<ValueSpan> ScanForKey(std::string_view text, std::size_t from, std::size_t to, std::string_view key) {
  for (std::size_t pos = SkipEmptyLines(text, from); pos < to; pos = SkipEmptyLines(text, pos)) {
    Line line = ScanLine(text, pos);
    if (line.kind == Line::kKey && SameName(line.name, key)) return ValueSpan{line.valueStart, line.contentEnd};
    pos = line.end;
  }
  return std::nullopt;
}

std::optional<ValueSpan> FindInSection(std::string_view text, const SectionIndex& index, std::string_view key) {
  if (!index.span.found) return std::nullopt;
  if (auto it = index.first.find(FoldName(key)); it != index.first.end()) return it->second;
  if (index.unindexedFrom == npos) return std::nullopt;
  return ScanForKey(text, index.unindexedFrom, index.span.bodyEnd, key);
}

std::string_view CutValue(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

void AppendKeyLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append("=").append(value).append("\r\n");
}

// Names that read back as themselves once written: a section name without "]", line breaks and
// outer blanks; a key name that is not empty, holds no "=" or line break, has no outer blanks and
// does not begin with "[". Only such names can be collected in a ProfileEdit; others are written
// on the spot, as SetProfileValue writes them.
bool PlainSectionName(std::string_view s) {
  return s.find_first_of("]\r\n") == npos && Trim(s).size() == s.size();
}
bool PlainKeyName(std::string_view k) {
  return !k.empty() && k.find_first_of("=\r\n") == npos && Trim(k).size() == k.size() && k.front() != '[';
}

std::optional<std::string> CutRead(std::optional<std::string_view> v) {
  if (!v) return std::nullopt;
  return std::string(v->substr(0, kProfileValueMax));
}

}  // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  SectionSpan span = LocateSection(text, section);
  if (!span.found) return std::nullopt;
  std::optional<ValueSpan> v = ScanForKey(text, span.header.end, span.bodyEnd, key);
  if (!v) return std::nullopt;
  return text.substr(v->start, v->end - v->start);
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
  value = CutValue(value);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
  SectionSpan span = LocateSection(text, section);
  if (!span.found) {
    out.append(text);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    out.append("[").append(section).append("]\r\n");
    AppendKeyLine(out, key, value);
    return out;
  }
  Line anchor = span.header;
  for (std::size_t pos = SkipEmptyLines(text, span.header.end); pos < span.bodyEnd; pos = SkipEmptyLines(text, pos)) {
    Line line = ScanLine(text, pos);
    if (line.kind == Line::kKey && SameName(line.name, key)) {
      out.append(text.substr(0, line.valueStart));
      out.append(value);
      out.append(text.substr(line.contentEnd));
      return out;
    }
    if (!line.blank) anchor = line;
    pos = line.end;
  }
  // A new key goes after the section's last line that is not blank, before the blank lines that
  // part it from the next section.
  out.append(text.substr(0, anchor.end));
  if (anchor.unended()) out += "\r\n";
  AppendKeyLine(out, key, value);
  out.append(text.substr(anchor.end));
  return out;
}

// ---- ProfileEdit -------------------------------------------------------------------------------

// The edits are kept apart from the text and laid into it when it is handed out: values replaced
// in place, keys added after their section's anchor line, new sections at the end. That gives the
// per-key bytes because none of these edits moves another: a replaced value leaves its line a key
// line of the same name; an added key line is not blank, so the next added key goes after it; a new
// section is added at the text's end, after every section of the text.
struct ProfileEdit::State {
  struct Section {
    std::string folded;
    std::string name;  // as first written: the header of a new section
    SectionIndex index;
    std::vector<std::pair<std::string, std::string>> added;  // new key lines in order: key, value
  };
  struct Replacement {
    std::size_t end = 0;  // the old value's end
    std::string value;
  };
  std::string text;
  std::vector<Section> sections;                 // in the order of their first write
  std::vector<std::pair<std::size_t, Replacement>> replaced;  // value start -> new value
  bool changed = false;

  Section& sectionFor(std::string_view name) {
    std::string folded = FoldName(name);
    for (Section& s : sections)
      if (s.folded == folded) return s;
    Section s;
    s.folded = std::move(folded);
    s.name = std::string(name);
    s.index = IndexSection(text, name);
    sections.push_back(std::move(s));
    return sections.back();
  }

  // Lays every collected edit into the text and starts afresh from the result.
  void settle() {
    if (sections.empty() && replaced.empty()) return;
    std::string out;
    out.reserve(text.size());
    emit([&](std::string_view piece) {
      out.append(piece);
      return true;
    });
    text = std::move(out);
    sections.clear();
    replaced.clear();
  }

  bool emit(const std::function<bool(std::string_view)>& sink) const {
    struct Event {
      std::size_t at;
      const Replacement* replacement;  // or else the added keys of:
      const Section* section;
    };
    std::vector<Event> events;
    for (const auto& [start, r] : replaced) events.push_back({start, &r, nullptr});
    for (const Section& s : sections)
      if (s.index.span.found && !s.added.empty()) events.push_back({s.index.anchor.end, nullptr, &s});
    // A value on the unended last line ends where its section's added keys begin: value first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });

    std::optional<char> last;  // the last byte handed out
    auto put = [&](std::string_view piece) {
      if (piece.empty()) return true;
      last = piece.back();
      return sink(piece);
    };
    std::string lines;
    std::size_t pos = 0;
    const std::string_view all = text;
    for (const Event& e : events) {
      if (!put(all.substr(pos, e.at - pos))) return false;
      pos = e.at;
      if (e.replacement) {
        if (!put(e.replacement->value)) return false;
        pos = e.replacement->end;
        continue;
      }
      lines.clear();
      if (e.section->index.anchor.unended()) lines += "\r\n";
      for (const auto& [key, value] : e.section->added) AppendKeyLine(lines, key, value);
      if (!put(lines)) return false;
    }
    if (!put(all.substr(pos))) return false;
    for (const Section& s : sections) {
      if (s.index.span.found) continue;
      lines.clear();
      if (last && *last != '\n' && *last != '\r') lines += "\r\n";
      lines.append("[").append(s.name).append("]\r\n");
      for (const auto& [key, value] : s.added) AppendKeyLine(lines, key, value);
      if (!put(lines)) return false;
    }
    return true;
  }
};

ProfileEdit::ProfileEdit(std::string text) : state_(std::make_unique<State>()) { state_->text = std::move(text); }
ProfileEdit::~ProfileEdit() = default;
ProfileEdit::ProfileEdit(ProfileEdit&&) noexcept = default;
ProfileEdit& ProfileEdit::operator=(ProfileEdit&&) noexcept = default;

void ProfileEdit::set(std::string_view section, std::string_view key, std::string_view value) {
  State& st = *state_;
  value = CutValue(value);
  st.changed = true;
  if (!PlainSectionName(section) || !PlainKeyName(key)) {
    st.settle();
    st.text = SetProfileValue(st.text, section, key, value);
    return;
  }
  State::Section& s = st.sectionFor(section);
  if (std::optional<ValueSpan> v = FindInSection(st.text, s.index, key)) {
    auto it = std::find_if(st.replaced.begin(), st.replaced.end(), [&](const auto& r) { return r.first == v->start; });
    if (it != st.replaced.end())
      it->second.value = std::string(value);
    else
      st.replaced.push_back({v->start, {v->end, std::string(value)}});
    return;
  }
  for (auto& [k, v] : s.added) {
    if (SameName(k, key)) {
      v = std::string(value);
      return;
    }
  }
  s.added.emplace_back(std::string(key), std::string(value));
}

bool ProfileEdit::changed() const { return state_->changed; }

bool ProfileEdit::emit(const std::function<bool(std::string_view)>& sink) const { return state_->emit(sink); }

std::string ProfileEdit::text() const {
  std::string out;
  out.reserve(state_->text.size());
  emit([&](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

// ---- ProfileReader -----------------------------------------------------------------------------

struct ProfileReader::Index {
  std::vector<std::pair<std::string, SectionIndex>> sections;  // folded name -> its index
};

ProfileReader::ProfileReader(const std::string& sjisPath) : index_(std::make_unique<Index>()) {
  loaded_ = ReadWholeFile(sjisPath, text_);
}

ProfileReader::~ProfileReader() = default;

std::optional<std::string> ProfileReader::readValue(std::string_view section, std::string_view key) const {
  if (!loaded_) return std::nullopt;
  std::string folded = FoldName(section);
  auto it = std::find_if(index_->sections.begin(), index_->sections.end(),
                         [&](const auto& s) { return s.first == folded; });
  if (it == index_->sections.end()) {
    index_->sections.emplace_back(std::move(folded), IndexSection(text_, section));
    it = std::prev(index_->sections.end());
  }
  std::optional<ValueSpan> v = FindInSection(text_, it->second, key);
  if (!v) return std::nullopt;
  return CutRead(std::string_view(text_).substr(v->start, v->end - v->start));
}

std::string ProfileReader::readString(std::string_view section, std::string_view key, std::string_view def) const {
  std::optional<std::string> v = readValue(section, key);
  return v ? *v : std::string(def.substr(0, kProfileValueMax));
}

int32_t ProfileReader::readInteger(std::string_view section, std::string_view key, int32_t def) const {
  std::optional<std::string> v = readValue(section, key);
  if (!v) return def;
  return ParseListInt(*v).value_or(def);
}

bool ProfileReader::readBool(std::string_view section, std::string_view key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

// ---- ProfileWriter -----------------------------------------------------------------------------

ProfileWriter::ProfileWriter(std::string sjisPath) : path_(std::move(sjisPath)) {}

ProfileWriter::~ProfileWriter() = default;

bool ProfileWriter::writeString(std::string_view section, std::string_view key, std::string_view value) {
  if (stopped_) return false;
  const int number = keysTaken_++;
  if (KeyWriteFaultForTesting(number)) {
    stopped_ = true;
    return false;
  }
  if (!edit_) {
    std::string text;
    if (path_.empty() || (PathExists(path_) && !ReadWholeFile(path_, text))) {
      stopped_ = true;  // never replace what cannot be read
      return false;
    }
    edit_.emplace(std::move(text));
  }
  edit_->set(section, key, value);
  return true;
}

bool ProfileWriter::writeInteger(std::string_view section, std::string_view key, int32_t value) {
  return writeString(section, key, std::to_string(value));
}

bool ProfileWriter::writeBool(std::string_view section, std::string_view key, bool value) {
  return writeString(section, key, value ? "1" : "0");
}

bool ProfileWriter::finish() {
  bool ok = !stopped_;
  if (edit_ && edit_->changed()) {
    FileReplacer file(path_);
    ok = file.open() && edit_->emit([&](std::string_view piece) { return file.write(piece); }) && file.commit() && ok;
  }
  edit_.reset();
  return ok;
}

// ---- ProfileFile -------------------------------------------------------------------------------

std::optional<std::string> ProfileFile::readValue(std::string_view section, std::string_view key) const {
  return ProfileReader(path_).readValue(section, key);
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
  return ProfileReader(path_).readString(section, key, def);
}

int32_t ProfileFile::readInteger(std::string_view section, std::string_view key, int32_t def) const {
  return ProfileReader(path_).readInteger(section, key, def);
}

bool ProfileFile::readBool(std::string_view section, std::string_view key, bool def) const {
  return ProfileReader(path_).readBool(section, key, def);
}

bool ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) const {
  ProfileWriter w(path_);
  return w.writeString(section, key, value) && w.finish();
}

bool ProfileFile::writeInteger(std::string_view section, std::string_view key, int32_t value) const {
  return writeString(section, key, std::to_string(value));
}

bool ProfileFile::writeBool(std::string_view section, std::string_view key, bool value) const {
  return writeString(section, key, value ? "1" : "0");
}

}  // namespace tv
