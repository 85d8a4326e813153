// libFuzzer target: the three list readers over arbitrary bytes, and the writer's round trip.
#include "ListFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Counts above this only make the run slow (every row is allocated); the limit itself is tested
// by the unit tests.
constexpr int32_t kFuzzMaxCount = 1'000;

bool Writable(const std::string& text, bool isCell) {
  for (char c : text)
    if (c == '\r' || c == 26 || (isCell && c == ',')) return false;
  return true;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The count line as the readers see it: a CR ends it, and so does Ctrl-Z (the end of the file).
  std::string_view first = bytes.substr(0, bytes.find_first_of(std::string_view("\r\x1a", 2)));
  if (auto count = tv::ParseListInt(first); count && *count > kFuzzMaxCount) return 0;

  tv::ProgramList list;
  const bool failed = tv::ReadListBytes(bytes, list);
  Check(list.rowCount() >= 1);

  tv::ProgramList show;
  Check(tv::LoadShowListBytes(bytes, show) == failed);
  Check(show.rowCount() == list.rowCount());
  for (const tv::ListCells& row : show.rows)
    Check(failed || row[tv::kColType].size() <= 1);

  tv::ProgramList appended;
  appended.rows.resize(2);
  appended.banner = "A";
  Check(tv::AppendListBytes(bytes, appended) == failed);
  if (!failed) {
    Check(appended.rowCount() >= 2);
    Check(appended.banner.substr(0, 1) == "A" && appended.banner.substr(1) == list.banner);
  }

  // What the writer writes, the reader gives back (empty number cells as "0"), as long as no cell
  // holds a byte the format cannot carry.
  if (!failed) {
    bool writable = Writable(list.banner, false);
    for (const tv::ListCells& row : list.rows)
      for (const std::string& cell : row) writable = writable && Writable(cell, true);
    if (writable) {
      tv::ProgramList back;
      Check(!tv::ReadListBytes(tv::ListFileBytes(list), back));
      Check(back.rowCount() == list.rowCount());
      Check(back.banner == list.banner);
      for (int r = 0; r < list.rowCount(); ++r)
        for (int c = 0; c < 5; ++c) {
          const std::string& was = list.rows[r][c];
          const std::string& now = back.rows[r][c];
          bool number = c == tv::kColTime || c == tv::kColLeft || c == tv::kColTop;
          Check(now == (was.empty() && number ? std::string("0") : was));
        }
    }
  }
  return 0;
}
