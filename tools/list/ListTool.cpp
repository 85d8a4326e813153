#include "ListTool.h"

#include "FileIo.h"
#include "ListFile.h"
#include "SjisText.h"

#include <optional>
#include <ostream>

namespace tv {
namespace {

constexpr const char* kUsageLine =
    "usage: tarvelle-list check FILE.fwl | to-tsv FILE.fwl | from-tsv IN.tsv OUT.fwl | onsets MUSIC | beats MUSIC | tempo MUSIC"
    " | snap LIST.fwl";

constexpr const char* kUsageText =
    "Checks fireworks lists (*.fwl) and converts them to and from tab-separated text.\n"
    "\n"
    "  check FILE.fwl           the rows that would misfire in the show, with their numbers;\n"
    "                           exit 0 all fine, 1 some misfire, 2 not a list\n"
    "  to-tsv FILE.fwl          the rows as the editor reads them, five UTF-8 cells a line,\n"
    "                           then \"#banner<TAB>\" and the banner, on standard output\n"
    "  from-tsv IN.tsv OUT.fwl  the reverse, written exactly as the editor saves\n"
    "  onsets MUSIC             the music's onsets, ms, one a line\n"
    "  beats MUSIC              \"BPM <main tempo>\", then the music's beats, ms, one a line\n"
    "  tempo MUSIC              the tempo map: \"ms BPM\" a line, one line per change\n"
    "  snap LIST.fwl [--rows A-B] [--to beats|onsets|both] [--music FILE] [--dry-run]\n"
    "                           each chosen row's break onto the nearest beat or onset within\n"
    "                           half a beat; prints \"row old_break_ms new_break_ms\" a moved row\n"
    "  -h, --help               this text\n"
    "\n"
    "In the tab-separated text a backslash, tab, LF and CR inside a cell are written \\\\, \\t,\n"
    "\\n and \\r, and a byte that is no Shift-JIS character as \\xHH, so that from-tsv gives\n"
    "back every list byte for byte. Exit codes of the conversions: 0 done, 1 the input or output\n"
    "failed, 2 usage error.\n";

constexpr std::string_view kBannerTag = "#banner\t";
constexpr const char* kEscapeRule = "a backslash must start \\\\, \\t, \\n, \\r or \\x and two hex digits";
constexpr std::array<const char*, 5> kColumnNames = {"Time", "Type", "Color", "Left", "Top"};

// Command-line paths are in the file system's encoding (UTF-8); the list functions take
// Shift-JIS. A name with characters Shift-JIS lacks cannot be passed on.
bool ToSjisPath(const std::string& native, std::string& sjis) {
  sjis = Utf8ToSjis(native);
  return !native.empty() && SjisToUtf8(sjis) == native;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

void AppendHexEscape(std::string& out, unsigned char c) {
  constexpr const char* kHex = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

// The UTF-8 form of one Shift-JIS character when it has one that converts back to the same bytes
// and is no control character; nullopt for bytes that are no character (a lone lead byte, an
// unassigned pair, bytes the converter turns into U+FFFD or a control).
std::optional<std::string> CharacterText(std::string_view sjisChar) {
  std::string utf8 = SjisToUtf8(sjisChar);
  if (Utf8ToSjis(utf8) != sjisChar) return std::nullopt;
  std::u16string u16 = SjisToUtf16(sjisChar);
  for (char16_t c : u16)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD) return std::nullopt;
  return utf8;
}

// A cell's Shift-JIS bytes as TSV text: characters as UTF-8, backslash, tab, LF and CR as \\, \t,
// \n, \r, and every other byte that is no character of its own as \xHH, so that from-tsv gives
// back the same bytes.
std::string CellToTsv(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size());
  for (std::size_t i = 0; i < sjis.size();) {
    const auto c = static_cast<unsigned char>(sjis[i]);
    switch (c) {
      case '\\': out += "\\\\"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      default: break;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t len =
        IsLeadByte(c) && i + 1 < sjis.size() && IsTrailByte(static_cast<unsigned char>(sjis[i + 1])) ? 2 : 1;
    if (std::optional<std::string> text = CharacterText(sjis.substr(i, len))) {
      out += *text;
      i += len;
    } else {
      AppendHexEscape(out, c);  // the byte after it, if any, is looked at on its own
      ++i;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class CellError { None, BadEscape, NotShiftJis };

// UTF-8 to Shift-JIS without silent substitution: false when a character has no Shift-JIS form
// or the text is not valid UTF-8.
bool ToSjisText(const std::string& utf8, std::string& sjis) {
  sjis = Utf8ToSjis(utf8);
  return SjisToUtf8(sjis) == utf8;
}

// The reverse of CellToTsv: the text between escapes converted to Shift-JIS, \xHH bytes as they are.
CellError TsvToCell(std::string_view text, std::string& sjis) {
  sjis.clear();
  std::string run;  // UTF-8 since the last \xHH
  auto flush = [&] {
    std::string part;
    if (!ToSjisText(run, part)) return false;
    sjis += part;
    run.clear();
    return true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      run += text[i];
      continue;
    }
    if (++i >= text.size()) return CellError::BadEscape;
    switch (text[i]) {
      case '\\': run += '\\'; break;
      case 't': run += '\t'; break;
      case 'n': run += '\n'; break;
      case 'r': run += '\r'; break;
      case 'x': {
        const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return CellError::BadEscape;
        if (!flush()) return CellError::NotShiftJis;
        sjis += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return CellError::BadEscape;
    }
  }
  return flush() ? CellError::None : CellError::NotShiftJis;
}

std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

int ReadList(const std::string& nativePath, std::string& bytes, std::ostream& err) {
  std::string sjis;
  if (!ToSjisPath(nativePath, sjis) || !ReadWholeFile(sjis, bytes)) {
    err << "tarvelle-list: cannot read " << nativePath << "\n";
    return kToolFailed;
  }
  return kToolOk;
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string bytes;
  if (ReadList(path, bytes, err) != kToolOk) return kToolUsage;
  ProgramList show, named;
  if (LoadShowListBytes(bytes, show) || ReadListBytes(bytes, named)) {
    err << "tarvelle-list: " << path << " " << NotAListReason() << "\n";
    return kToolUsage;
  }
  int misfires = 0;
  for (int r = 0; r < show.rowCount(); ++r) {
    const ListCells& cells = show.rows[static_cast<std::size_t>(r)];
    const ListCells& names = named.rows[static_cast<std::size_t>(r)];
    std::vector<std::string> reasons;
    for (int c : {kColTime, kColLeft, kColTop})
      if (!ParseListInt(cells[static_cast<std::size_t>(c)]))
        reasons.push_back(std::string(kColumnNames[static_cast<std::size_t>(c)]) + " is not an integer: \"" +
                          CellToTsv(cells[static_cast<std::size_t>(c)]) + "\"");
    // An empty Type is a dud: nothing goes up in the show, and the editor's playback reports it.
    if (names[kColType].empty())
      reasons.push_back("no type (a dud: nothing goes up)");
    else if (TypeCodeOf(names[kColType]) == 0)
      reasons.push_back("unknown type \"" + CellToTsv(names[kColType]) + "\"");
    if (!names[kColColor].empty() && ColorCodeOf(names[kColColor]) == 0)
      reasons.push_back("unknown colour \"" + CellToTsv(names[kColColor]) + "\"");
    if (cells[kColType] == "9" && show.banner.empty()) reasons.push_back("character row without banner text");
    if (reasons.empty()) continue;
    ++misfires;
    out << r + 1 << ":";
    for (std::size_t i = 0; i < reasons.size(); ++i) out << (i ? "; " : " ") << reasons[i];
    out << "\n";
  }
  if (misfires > 0) {
    out << misfires << " of " << show.rowCount() << " rows would misfire\n";
    return kToolFailed;
  }
  out << show.rowCount() << (show.rowCount() == 1 ? " row" : " rows") << ", all fine\n";
  return kToolOk;
}

int ToTsv(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string bytes;
  if (ReadList(path, bytes, err) != kToolOk) return kToolFailed;
  ProgramList list;
  if (ReadListBytes(bytes, list)) {
    err << "tarvelle-list: " << path << " " << NotAListReason() << "\n";
    return kToolFailed;
  }
  for (const ListCells& row : list.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) out << (c ? "\t" : "") << CellToTsv(row[c]);
    out << "\n";
  }
  out << kBannerTag << CellToTsv(list.banner) << "\n";
  return kToolOk;
}

int FromTsv(const std::string& inPath, const std::string& outPath, std::ostream& err) {
  std::string text, outSjis;
  if (ReadList(inPath, text, err) != kToolOk) return kToolFailed;
  if (!ToSjisPath(outPath, outSjis)) {
    err << "tarvelle-list: cannot write " << outPath << " (the name has characters outside Shift-JIS)\n";
    return kToolFailed;
  }
  // Spreadsheets often save UTF-8 with a byte order mark and end with blank lines; neither is data.
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  std::size_t first = std::string_view(text).substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
  std::vector<std::string_view> lines;
  for (std::size_t start = first; start < text.size();) {
    std::size_t lf = text.find('\n', start);
    std::string_view line = std::string_view(text).substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = lf == std::string::npos ? text.size() : lf + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  auto fail = [&](std::size_t lineNo, const std::string& why) {
    err << "tarvelle-list: " << inPath << ":" << lineNo << ": " << why << "\n";
    return kToolFailed;
  };
  if (lines.empty() || lines.back().substr(0, kBannerTag.size()) != kBannerTag)
    return fail(lines.size(), "the last line must be \"#banner\" and a tab, then the banner text");

  ProgramList list;
  list.rows.clear();
  const std::size_t rowLines = lines.size() - 1;
  if (rowLines > static_cast<std::size_t>(kMaxListRows)) return fail(rowLines, "more rows than a list can hold");
  list.rows.reserve(std::max<std::size_t>(rowLines, 1));
  for (std::size_t i = 0; i < rowLines; ++i) {
    std::vector<std::string> cells = SplitTabs(lines[i]);
    if (cells.size() != 5) return fail(i + 1, "a row needs five tab-separated cells, found " + std::to_string(cells.size()));
    ListCells row;
    for (std::size_t c = 0; c < 5; ++c) {
      switch (TsvToCell(cells[c], row[c])) {
        case CellError::None: break;
        case CellError::BadEscape: return fail(i + 1, std::string(kColumnNames[c]) + ": " + kEscapeRule);
        case CellError::NotShiftJis: return fail(i + 1, std::string(kColumnNames[c]) + ": text that Shift-JIS cannot hold");
      }
      // A comma would split the cell on reading, a CR end the line, Ctrl-Z end the file.
      if (row[c].find_first_of(std::string_view(",\r\x1a", 3)) != std::string::npos)
        return fail(i + 1, std::string(kColumnNames[c]) + ": a cell may not hold a comma, CR or Ctrl-Z");
    }
    list.rows.push_back(std::move(row));
  }
  if (list.rows.empty()) list.rows.resize(1);  // a list always holds one row, blank when empty
  switch (TsvToCell(lines.back().substr(kBannerTag.size()), list.banner)) {
    case CellError::None: break;
    case CellError::BadEscape: return fail(lines.size(), std::string("banner: ") + kEscapeRule);
    case CellError::NotShiftJis: return fail(lines.size(), "banner: text that Shift-JIS cannot hold");
  }
  if (list.banner.find_first_of(std::string_view("\r\x1a", 2)) != std::string::npos)
    return fail(lines.size(), "banner: may not hold a CR or Ctrl-Z");

  if (WriteListFile(outSjis, list)) {
    err << "tarvelle-list: cannot write " << outPath << "\n";
    return kToolFailed;
  }
  return kToolOk;
}

}  // namespace

std::string NotAListReason() {
  // The count line holds the last row's index; a negative count reads as an empty list.
  return "is not a fireworks list (its first line is no row count of at most " + std::to_string(kMaxListRows - 1) +
         ")";
}

int RunListTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsageLine << "\n\n" << kUsageText;
    return kToolOk;
  }
  if (args.size() == 2 && args[0] == "check") return Check(args[1], out, err);
  if (args.size() == 2 && args[0] == "to-tsv") return ToTsv(args[1], out, err);
  if (args.size() == 3 && args[0] == "from-tsv") return FromTsv(args[1], args[2], err);
  err << kUsageLine << "\n";
  return kToolUsage;
}

}  // namespace tv
