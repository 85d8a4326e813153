#include "ListTool.h"

#include "FileIo.h"
#include "ListFile.h"
#include "SjisText.h"

#include <ostream>

namespace tv {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageLine =
    "usage: tarvelle-list check FILE.fwl | to-tsv FILE.fwl | from-tsv IN.tsv OUT.fwl";

constexpr std::string_view kBannerTag = "#banner\t";
constexpr std::array<const char*, 5> kColumnNames = {"Time", "Type", "Color", "Left", "Top"};

// Command-line paths are in the file system's encoding (UTF-8); the list functions take
// Shift-JIS. A name with characters Shift-JIS lacks cannot be passed on.
bool ToSjisPath(const std::string& native, std::string& sjis) {
  sjis = Utf8ToSjis(native);
  return !native.empty() && SjisToUtf8(sjis) == native;
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// UTF-8 to Shift-JIS without silent substitution: false when a character has no Shift-JIS form
// or the text is not valid UTF-8.
bool ToSjisText(const std::string& utf8, std::string& sjis) {
  sjis = Utf8ToSjis(utf8);
  return SjisToUtf8(sjis) == utf8;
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
    return kFailed;
  }
  return kOk;
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string bytes;
  if (ReadList(path, bytes, err) != kOk) return kUsage;
  ProgramList show, named;
  if (LoadShowListBytes(bytes, show) || ReadListBytes(bytes, named)) {
    err << "tarvelle-list: " << path << " is not a fireworks list (its first line is no row count in range)\n";
    return kUsage;
  }
  int misfires = 0;
  for (int r = 0; r < show.rowCount(); ++r) {
    const ListCells& cells = show.rows[static_cast<std::size_t>(r)];
    const ListCells& names = named.rows[static_cast<std::size_t>(r)];
    std::vector<std::string> reasons;
    for (int c : {kColTime, kColLeft, kColTop})
      if (!ParseListInt(cells[static_cast<std::size_t>(c)]))
        reasons.push_back(std::string(kColumnNames[static_cast<std::size_t>(c)]) + " is not an integer: \"" +
                          SjisToUtf8(cells[static_cast<std::size_t>(c)]) + "\"");
    // An empty Type is a dud: nothing goes up in the show, and the editor's playback reports it.
    if (names[kColType].empty())
      reasons.push_back("no type (a dud: nothing goes up)");
    else if (TypeCodeOf(names[kColType]) == 0)
      reasons.push_back("unknown type \"" + SjisToUtf8(names[kColType]) + "\"");
    if (!names[kColColor].empty() && ColorCodeOf(names[kColColor]) == 0)
      reasons.push_back("unknown colour \"" + SjisToUtf8(names[kColColor]) + "\"");
    if (cells[kColType] == "9" && show.banner.empty()) reasons.push_back("character row without banner text");
    if (reasons.empty()) continue;
    ++misfires;
    out << r + 1 << ":";
    for (std::size_t i = 0; i < reasons.size(); ++i) out << (i ? "; " : " ") << reasons[i];
    out << "\n";
  }
  if (misfires > 0) {
    out << misfires << " of " << show.rowCount() << " rows would misfire\n";
    return kFailed;
  }
  out << show.rowCount() << (show.rowCount() == 1 ? " row" : " rows") << ", all fine\n";
  return kOk;
}

int ToTsv(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string bytes;
  if (ReadList(path, bytes, err) != kOk) return kFailed;
  ProgramList list;
  if (ReadListBytes(bytes, list)) {
    err << "tarvelle-list: " << path << " is not a fireworks list (its first line is no row count in range)\n";
    return kFailed;
  }
  for (const ListCells& row : list.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) out << (c ? "\t" : "") << Escape(SjisToUtf8(row[c]));
    out << "\n";
  }
  out << kBannerTag << Escape(SjisToUtf8(list.banner)) << "\n";
  return kOk;
}

int FromTsv(const std::string& inPath, const std::string& outPath, std::ostream& err) {
  std::string text, outSjis;
  if (ReadList(inPath, text, err) != kOk) return kFailed;
  if (!ToSjisPath(outPath, outSjis)) {
    err << "tarvelle-list: cannot write " << outPath << " (the name has characters outside Shift-JIS)\n";
    return kFailed;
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
    return kFailed;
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
      std::string utf8;
      if (!Unescape(cells[c], utf8)) return fail(i + 1, std::string(kColumnNames[c]) + ": a backslash must start \\\\, \\t, \\n or \\r");
      if (!ToSjisText(utf8, row[c])) return fail(i + 1, std::string(kColumnNames[c]) + ": text that Shift-JIS cannot hold");
      // A comma would split the cell on reading, a CR end the line, Ctrl-Z end the file.
      if (row[c].find_first_of(std::string_view(",\r\x1a", 3)) != std::string::npos)
        return fail(i + 1, std::string(kColumnNames[c]) + ": a cell may not hold a comma, CR or Ctrl-Z");
    }
    list.rows.push_back(std::move(row));
  }
  if (list.rows.empty()) list.rows.resize(1);  // a list always holds one row, blank when empty
  std::string banner;
  if (!Unescape(lines.back().substr(kBannerTag.size()), banner)) return fail(lines.size(), "banner: bad backslash escape");
  if (!ToSjisText(banner, list.banner)) return fail(lines.size(), "banner: text that Shift-JIS cannot hold");
  if (list.banner.find_first_of(std::string_view("\r\x1a", 2)) != std::string::npos)
    return fail(lines.size(), "banner: may not hold a CR or Ctrl-Z");

  if (WriteListFile(outSjis, list)) {
    err << "tarvelle-list: cannot write " << outPath << "\n";
    return kFailed;
  }
  return kOk;
}

}  // namespace

int RunListTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "check") return Check(args[1], out, err);
  if (args.size() == 2 && args[0] == "to-tsv") return ToTsv(args[1], out, err);
  if (args.size() == 3 && args[0] == "from-tsv") return FromTsv(args[1], args[2], err);
  err << kUsageLine << "\n";
  return kUsage;
}

}  // namespace tv
