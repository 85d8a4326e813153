#include "ListFile.h"

#include "FileIo.h"
#include "SjisText.h"

#include <algorithm>
#include <new>
#include <vector>

namespace tv {
namespace {

constexpr char kCtrlZ = 26;  // ends the file for the readers

// The readers' lines: a line ends at CR, and an LF directly after that CR belongs to the line
// end; an LF anywhere else is an ordinary byte. Past the end every line is empty.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : data_(bytes.substr(0, bytes.find(kCtrlZ))) {}

  std::string_view next() {
    if (pos_ >= data_.size()) return {};
    std::size_t cr = data_.find('\r', pos_);
    if (cr == std::string_view::npos) {
      std::string_view line = data_.substr(pos_);
      pos_ = data_.size();
      return line;
    }
    std::string_view line = data_.substr(pos_, cr - pos_);
    pos_ = cr + 1;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    return line;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// The message panel during an operation: its text, then one "．" more per progress step, then
// empty. Every change goes to the sink at once.
class Progress {
 public:
  Progress(const ProgressSink& sink, const std::string& text) : sink_(sink) {
    if (sink_) {
      text_ = text;
      sink_(text_);
    }
  }
  ~Progress() {
    if (sink_) sink_(std::string());
  }
  // The step from a count (the index of the last row): count div 10, at least 1.
  void setCount(int64_t count) { step_ = std::max<int64_t>(1, count / 10); }
  void afterRow(int64_t gridIndex) {
    if (sink_ && gridIndex % step_ == 0) {
      text_ += Dot();
      sink_(text_);
    }
  }

 private:
  static const std::string& Dot() {
    static const std::string dot = Sjis("．");
    return dot;
  }
  const ProgressSink& sink_;
  std::string text_;
  int64_t step_ = 1;
};

// The text read from a list: rows to place and the banner line (s after the last row).
struct ReadResult {
  std::vector<ListCells> rows;  // count + 1 rows when count >= 0, else none
  std::string banner;
};

// Reads the count line, the rows by the field-carrying rule and the banner. firstIndex is the grid
// index of the first row read, for the progress dots.
// false when the count is not an integer or the list would grow past kMaxListRows.
bool ReadListText(std::string_view bytes, int64_t firstIndex, Progress* progress, ReadResult& out) {
  LineReader lines(bytes);
  std::optional<int32_t> count = ParseListInt(lines.next());
  if (!count) return false;
  int64_t n = *count;
  if (n >= 0 && firstIndex + n + 1 > kMaxListRows) return false;
  std::string_view s = lines.next();
  if (n >= 0) {
    if (progress) progress->setCount(n);
    out.rows.resize(static_cast<std::size_t>(n + 1));
    for (int64_t r = 0; r <= n; ++r) {
      ListCells& row = out.rows[static_cast<std::size_t>(r)];
      for (std::string& cell : row) {
        std::size_t comma = s.find(',');
        if (comma != std::string_view::npos) {
          cell.assign(s.substr(0, comma));
          s.remove_prefix(comma + 1);
        } else {
          cell.assign(s);
          s = lines.next();
        }
      }
      if (progress) progress->afterRow(firstIndex + r);
    }
  }
  out.banner.assign(s);
  return true;
}

// Runs a reader and turns running out of memory into a failure; the list is changed only by
// apply(), after the whole text has been read.
template <class Apply>
bool ReadAndApply(std::string_view bytes, int64_t firstIndex, Progress* progress, Apply apply) {
  try {
    ReadResult result;
    if (!ReadListText(bytes, firstIndex, progress, result)) return true;
    apply(result);
    return false;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::length_error&) {
    return true;
  }
}

void ReplaceList(ProgramList& list, ReadResult& result) {
  if (result.rows.empty()) result.rows.resize(1);  // negative count: one empty row
  list.rows.swap(result.rows);
  list.banner.swap(result.banner);
}

void AppendRowLine(std::string& out, const ListCells& row) {
  for (int c = 0; c < 5; ++c) {
    if (c > 0) out += ',';
    const std::string& cell = row[static_cast<std::size_t>(c)];
    if (!cell.empty())
      out += cell;
    else if (c == kColTime || c == kColLeft || c == kColTop)
      out += '0';
  }
  out += "\r\n";
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ParseListInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return std::nullopt;
  // Magnitude up to 2^31 so that -2147483648 is representable; anything larger is no integer.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * base + d;
    if (value > kLimit) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

const std::string& SavingText() {
  static const std::string text = Sjis("保存しています。しばらくお待ち下さい");
  return text;
}
const std::string& OpeningText() {
  static const std::string text = Sjis("開いています。しばらくお待ち下さい");
  return text;
}
const std::string& AppendingText() {
  static const std::string text = Sjis("追加で開いています。しばらくお待ち下さい");
  return text;
}

std::string ListFileBytes(const ProgramList& list) {
  std::string out = std::to_string(list.rowCount() - 1) + "\r\n";
  for (const ListCells& row : list.rows) AppendRowLine(out, row);
  out += list.banner;
  out += "\r\n";
  return out;
}

bool WriteListFile(const std::string& path, const ProgramList& list, const ProgressSink& progressSink) {
  Progress progress(progressSink, SavingText());
  FileReplacer file(path);
  if (!file.open()) return true;
  const int64_t count = list.rowCount() - 1;
  progress.setCount(count);
  std::string line = std::to_string(count) + "\r\n";
  if (!file.write(line)) return true;
  for (int64_t r = 0; r <= count; ++r) {
    line.clear();
    AppendRowLine(line, list.rows[static_cast<std::size_t>(r)]);
    if (!file.write(line)) return true;
    progress.afterRow(r);
  }
  line = list.banner + "\r\n";
  if (!file.write(line)) return true;
  return !file.commit();
}

bool ReadListBytes(std::string_view bytes, ProgramList& list, const ProgressSink& progressSink) {
  Progress progress(progressSink, OpeningText());
  return ReadAndApply(bytes, 0, &progress, [&](ReadResult& r) { ReplaceList(list, r); });
}

bool AppendListBytes(std::string_view bytes, ProgramList& list, const ProgressSink& progressSink) {
  Progress progress(progressSink, AppendingText());
  return ReadAndApply(bytes, list.rowCount(), &progress, [&](ReadResult& r) {
    list.rows.reserve(list.rows.size() + r.rows.size());
    std::move(r.rows.begin(), r.rows.end(), std::back_inserter(list.rows));
    list.banner += r.banner;
  });
}

bool LoadShowListBytes(std::string_view bytes, ProgramList& list) {
  return ReadAndApply(bytes, 0, nullptr, [&](ReadResult& r) {
    for (ListCells& row : r.rows) {
      row[kColType] = std::to_string(TypeCodeOf(row[kColType]));
      row[kColColor] = std::to_string(ColorCodeOf(row[kColColor]));
    }
    ReplaceList(list, r);
  });
}

bool ReadListFile(const std::string& path, ProgramList& list, const ProgressSink& progressSink) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    Progress shown(progressSink, OpeningText());  // the panel still shows the text, then empties
    return true;
  }
  return ReadListBytes(bytes, list, progressSink);
}

bool AppendListFile(const std::string& path, ProgramList& list, const ProgressSink& progressSink) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    Progress shown(progressSink, AppendingText());
    return true;
  }
  return AppendListBytes(bytes, list, progressSink);
}

bool LoadShowList(const std::string& path, ProgramList& list) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return true;
  return LoadShowListBytes(bytes, list);
}

const std::array<std::string, 10>& TypeNames() {
  static const std::array<std::string, 10> names = {"",          Sjis("一尺玉"), Sjis("菊"),   Sjis("牡丹"),
                                                    Sjis("千輪"), Sjis("蝶"),     Sjis("柳"),   Sjis("火柱"),
                                                    Sjis("閃光"), Sjis("文字")};
  return names;
}

const std::array<std::string, 10>& ColorNames() {
  static const std::array<std::string, 10> names = {"",        Sjis("赤"), Sjis("緑"), Sjis("青"),   Sjis("黄"),
                                                    Sjis("紫"), Sjis("水色"), Sjis("白"), Sjis("黒"), Sjis("虹")};
  return names;
}

int TypeCodeOf(std::string_view sjisName) {
  for (int c = 9; c >= 1; --c)
    if (TypeNames()[static_cast<std::size_t>(c)] == sjisName) return c;
  return 0;
}

int ColorCodeOf(std::string_view sjisName) {
  for (int c = 9; c >= 1; --c)
    if (ColorNames()[static_cast<std::size_t>(c)] == sjisName) return c;
  return 0;
}

}  // namespace tv
