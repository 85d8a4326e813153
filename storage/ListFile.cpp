// Placeholder: the readers and the writer come next.
#include "ListFile.h"

#include "SjisText.h"

namespace tv {

bool WriteListFile(const std::string&, const ProgramList&, const ProgressSink&) { return true; }
bool ReadListFile(const std::string&, ProgramList&, const ProgressSink&) { return true; }
bool AppendListFile(const std::string&, ProgramList&, const ProgressSink&) { return true; }
bool LoadShowList(const std::string&, ProgramList&) { return true; }
std::optional<int32_t> ParseListInt(std::string_view) { return std::nullopt; }

const std::array<std::string, 10>& TypeNames() {
  static const std::array<std::string, 10> names = {
      "", Sjis("一尺玉"), Sjis("菊"), Sjis("牡丹"), Sjis("千輪"), Sjis("蝶"), Sjis("柳"), Sjis("火柱"), Sjis("閃光"), Sjis("文字")};
  return names;
}
const std::array<std::string, 10>& ColorNames() {
  static const std::array<std::string, 10> names = {
      "", Sjis("赤"), Sjis("緑"), Sjis("青"), Sjis("黄"), Sjis("紫"), Sjis("水色"), Sjis("白"), Sjis("黒"), Sjis("虹")};
  return names;
}
int TypeCodeOf(std::string_view n) {
  for (int c = 9; c >= 1; --c) if (TypeNames()[c] == n) return c;
  return 0;
}
int ColorCodeOf(std::string_view n) {
  for (int c = 9; c >= 1; --c) if (ColorNames()[c] == n) return c;
  return 0;
}

}  // namespace tv
