// libFuzzer target: profile text lookup, single-key replacement and write sequences over arbitrary bytes.
#include "ListFile.h"
#include "Profile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto speed = tv::FindProfileValue(text, "Status", "RandSpeed");
  Check(speed == tv::FindProfileValue(text, "sTATUS", "randspeed"));  // ASCII case does not matter
  if (speed) (void)tv::ParseListInt(*speed);

  const auto left = tv::FindProfileValue(text, "Status", "Left");
  const auto font = tv::FindProfileValue(text, "Edit", "Font");
  std::string written = tv::SetProfileValue(text, "Status", "RandSpeed", "13");
  Check(tv::FindProfileValue(written, "Status", "RandSpeed") == std::optional<std::string_view>("13"));
  Check(tv::FindProfileValue(written, "Status", "Left") == left);  // every other key as it was
  Check(tv::FindProfileValue(written, "Edit", "Font") == font);

  // A value with a line break cannot smuggle a key in.
  std::string again = tv::SetProfileValue(written, "Edit", "Font", "x\r\nLeft=1\n[Status]\nLeft=2");
  Check(tv::FindProfileValue(again, "Edit", "Font") == std::optional<std::string_view>("x"));
  Check(tv::FindProfileValue(again, "Status", "Left") == left);

  // A write sequence leaves the bytes of its keys written one after the other.
  tv::ProfileEdit edit{std::string(text)};
  std::string oneByOne(text);
  for (auto [section, key, value] : {std::array<const char*, 3>{"Status", "Left", "1"}, {"sound", "Play1", "0"},
                                     {"Status", "RandSpeed", "5"}, {"Edit", "Max", "1"}, {"STATUS", "left", "2"}}) {
    edit.set(section, key, value);
    oneByOne = tv::SetProfileValue(oneByOne, section, key, value);
  }
  Check(edit.text() == oneByOne);
  return 0;
}
