#include "XScreensaverList.h"

#include <cstddef>
#include <optional>

namespace tv {
namespace {

struct Line {
  std::size_t begin = 0;  // offset of the line's first byte
  std::size_t end = 0;    // offset just past its text, before the '\n' (if any)
  std::size_t next = 0;   // offset of the following line
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    lines.push_back({pos, end, nl == std::string_view::npos ? text.size() : nl + 1});
    pos = lines.back().next;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// A line goes on in the next one when its last byte is an unescaped backslash.
bool Continues(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[line.size() - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}

// The value part of a "programs:" line (what follows the colon), or nullopt for any other line.
std::optional<std::size_t> ProgramsValueStart(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  constexpr std::string_view kKey = "programs";
  if (line.size() - i < kKey.size() + 1) return std::nullopt;
  for (std::size_t k = 0; k < kKey.size(); ++k) {
    char c = line[i + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kKey[k]) return std::nullopt;
  }
  if (line[i + kKey.size()] != ':') return std::nullopt;
  return i + kKey.size() + 1;
}

// The programs: resource as physical lines [first, last] of the file, with its value's offset.
struct Resource {
  std::size_t first = 0, last = 0;
  std::size_t valueStart = 0;  // offset in the file
};

std::optional<Resource> FindProgramsResource(std::string_view text, const std::vector<Line>& lines) {
  std::optional<Resource> found;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t last = i;
    while (last + 1 < lines.size() && Continues(text.substr(lines[last].begin, lines[last].end - lines[last].begin)))
      ++last;
    const std::string_view head = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    if (const auto value = ProgramsValueStart(head)) found = Resource{i, last, lines[i].begin + *value};
    i = last + 1;
  }
  return found;
}

// The resource's value with continuations joined and the escapes of the resource reader resolved
// ("\n" a line break, "\t" a tab, "\x" the character x).
std::string ResolvedValue(std::string_view text, const std::vector<Line>& lines, const Resource& r) {
  std::string joined;
  for (std::size_t i = r.first; i <= r.last; ++i) {
    const std::size_t from = i == r.first ? r.valueStart : lines[i].begin;
    std::string_view part = text.substr(from, lines[i].end - from);
    if (i < r.last && Continues(part)) part.remove_suffix(1);
    joined.append(part);
  }
  std::string value;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] != '\\' || i + 1 == joined.size()) {
      value += joined[i];
      continue;
    }
    const char next = joined[++i];
    value += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return value;
}

XScreensaverHack ParseHack(std::string_view entry) {
  XScreensaverHack hack;
  std::string_view s = Trim(entry);
  if (!s.empty() && s.front() == '-') {
    hack.enabled = false;
    s = Trim(s.substr(1));
  }
  // A visual: one word of letters, digits or dashes followed by a colon ("GL:", "mono:").
  std::size_t w = 0;
  while (w < s.size() && !IsBlank(s[w]) && s[w] != ':' && s[w] != '"') ++w;
  if (w > 0 && w < s.size() && s[w] == ':') s = Trim(s.substr(w + 1));
  // A name in double quotes.
  if (!s.empty() && s.front() == '"') {
    const std::size_t close = s.find('"', 1);
    s = close == std::string_view::npos ? std::string_view{} : Trim(s.substr(close + 1));
  }
  std::string command;
  bool blank = false;
  for (char c : s) {  // the wrapped continuation leaves runs of blanks inside the command
    if (IsBlank(c) || c == '\n') {
      blank = true;
      continue;
    }
    if (blank && !command.empty()) command += ' ';
    blank = false;
    command += c;
  }
  hack.command = command;
  hack.program = ProgramOfCommand(command);
  return hack;
}

// Columns as xscreensaver counts them: tabs stop every 8 columns.
std::size_t ColumnAfter(std::string_view s, std::size_t col) {
  for (char c : s) col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
  return col;
}

void TabTo(std::string& out, std::size_t from, std::size_t to) {
  while ((from / 8 + 1) * 8 <= to) {
    out += '\t';
    from = (from / 8 + 1) * 8;
  }
  while (from < to) {
    out += ' ';
    ++from;
  }
}

// One hack's line of the list, as xscreensaver-settings lays it out: the command at column 32, the
// hack's end "\n" and the continuation at column 75.
std::string HackLine(std::string_view command) {
  std::string line;
  TabTo(line, 0, 32);
  line.append(command);
  TabTo(line, ColumnAfter(command, 32), 75);
  line += " \\n\\\n";
  return line;
}

// True when a hack ends at the end of this line of the list: the line (without its continuation
// backslash and trailing blanks) ends in the escape "\n", or it is the list's first line and holds
// nothing after the colon.
bool EndsAHack(std::string_view part, bool isHeader) {
  if (Continues(part)) part.remove_suffix(1);
  while (!part.empty() && IsBlank(part.back())) part.remove_suffix(1);
  if (isHeader && part.empty()) return true;
  if (part.size() < 2 || part.back() != 'n') return false;
  std::size_t n = 0;
  while (n + 1 < part.size() && part[part.size() - 2 - n] == '\\') ++n;
  return n % 2 == 1;
}

}  // namespace

std::string ProgramOfCommand(std::string_view command) {
  std::string_view s = Trim(command);
  std::string word;
  char quote = 0;
  for (char c : s) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (IsBlank(c)) {
      break;
    } else {
      word += c;
    }
  }
  const std::size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

std::vector<XScreensaverHack> ProgramsListOf(std::string_view fileText) {
  const std::vector<Line> lines = SplitLines(fileText);
  const std::optional<Resource> r = FindProgramsResource(fileText, lines);
  if (!r) return {};
  const std::string value = ResolvedValue(fileText, lines, *r);
  std::vector<XScreensaverHack> hacks;
  std::size_t pos = 0;
  while (pos <= value.size()) {
    const std::size_t nl = value.find('\n', pos);
    const std::string_view entry =
        std::string_view(value).substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!Trim(entry).empty()) {
      XScreensaverHack hack = ParseHack(entry);
      if (!hack.command.empty()) hacks.push_back(std::move(hack));
    }
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return hacks;
}

ProgramsEdit AddToProgramsList(std::string_view fileText, std::string_view command) {
  const std::vector<Line> lines = SplitLines(fileText);
  const std::optional<Resource> r = FindProgramsResource(fileText, lines);
  if (!r) return {ProgramsEditOutcome::NoProgramsList, {}};

  const std::string program = ProgramOfCommand(command);
  bool listedDisabled = false;
  for (const XScreensaverHack& hack : ProgramsListOf(fileText)) {
    if (hack.program != program) continue;
    if (hack.enabled) return {ProgramsEditOutcome::AlreadyListed, {}};
    listedDisabled = true;
  }
  if (listedDisabled) return {ProgramsEditOutcome::ListedButDisabled, {}};

  // The new line goes after the last line of the list at which a hack ends and the list goes on.
  std::optional<std::size_t> after;
  for (std::size_t i = r->first; i <= r->last; ++i) {
    const std::size_t from = i == r->first ? r->valueStart : lines[i].begin;
    const std::string_view part = fileText.substr(from, lines[i].end - from);
    if (i == r->last && !Continues(part)) break;  // the resource ends here: nothing may follow
    if (EndsAHack(part, i == r->first)) after = i;
  }
  if (!after) return {ProgramsEditOutcome::NoPlaceInList, {}};

  const std::size_t at = lines[*after].next;
  std::string text;
  text.reserve(fileText.size() + 128);
  text.append(fileText.substr(0, at));
  text.append(HackLine(command));
  text.append(fileText.substr(at));
  return {ProgramsEditOutcome::Added, std::move(text)};
}

std::string ProgramsFileFromDefaults(std::string_view appDefaultsText) {
  constexpr std::string_view kResource = "*programs:";
  const std::vector<Line> lines = SplitLines(appDefaultsText);
  auto lineText = [&](std::size_t i) { return appDefaultsText.substr(lines[i].begin, lines[i].end - lines[i].begin); };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view head = lineText(i);
    while (!head.empty() && IsBlank(head.front())) head.remove_prefix(1);
    if (!head.starts_with(kResource)) continue;
    std::string file =
        "# XScreenSaver Preferences File\n"
        "# Written by tarvelle --install-xscreensaver from xscreensaver's own defaults; every\n"
        "# setting that is not here is xscreensaver's default.\n"
        "\n"
        "programs:";
    file += head.substr(kResource.size());
    std::size_t last = i;
    for (; last + 1 < lines.size() && Continues(lineText(last)); ++last) {
      file += '\n';
      file += lineText(last + 1);
    }
    // xscreensaver-settings ends the list with a continued line and an empty one.
    if (!Continues(lineText(last))) file += '\\';
    file += "\n\n";
    return file;
  }
  return {};
}

}  // namespace tv
