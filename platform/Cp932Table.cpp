#include "Cp932Table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace tv::cp932_table {
namespace {

struct Run {
  uint16_t first;  // code: a single byte b, or lead << 8 | trail
  uint16_t count;
  uint16_t value;  // the first character (linear), or an index into kListed (listed)
  bool listed;
};

struct EncodeOverride {
  char16_t c;
  uint16_t code;  // 0: the character has no code
};

#include "Cp932TableData.inc"

bool IsNecSelected(unsigned code) { return code >= 0xED00 && code < 0xEF00; }

// The run that holds code, or nullptr.
const Run* FindRun(unsigned code) {
  const auto after = std::upper_bound(std::begin(kRuns), std::end(kRuns), code,
                                      [](unsigned c, const Run& r) { return c < r.first; });
  if (after == std::begin(kRuns)) return nullptr;
  const Run* r = std::prev(after);
  return code < unsigned{r->first} + r->count ? r : nullptr;
}

char16_t CharAt(const Run& r, unsigned code) {
  const unsigned i = code - r.first;
  return r.listed ? kListed[r.value + i] : static_cast<char16_t>(r.value + i);
}

// Each character's code (0: none): the first code that reads as it, the NEC-selected IBM
// extensions only where nothing else does, then the table's exceptions. Built once.
const std::array<uint16_t, 0x10000>& Codes() {
  static const std::array<uint16_t, 0x10000> codes = [] {
    std::array<uint16_t, 0x10000> a{};
    for (bool necSelected : {false, true})
      for (const Run& r : kRuns)
        for (unsigned code = r.first; code < unsigned{r.first} + r.count; ++code)
          if (IsNecSelected(code) == necSelected) {
            uint16_t& slot = a[CharAt(r, code)];
            if (slot == 0) slot = static_cast<uint16_t>(code);
          }
    for (const EncodeOverride& o : kEncodeOverrides) a[o.c] = o.code;
    return a;
  }();
  return codes;
}

}  // namespace

bool Decode(const char* bytes, int length, char16_t& out) {
  if (length < 1 || length > 2) return false;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const unsigned code = length == 1 ? b0 : (unsigned{b0} << 8 | static_cast<unsigned char>(bytes[1]));
  // A pair whose first byte stands alone is two characters, and a single byte below 0x80 is not
  // asked: neither has a code in the table.
  if (length == 2 && code < 0x8000) return false;
  const Run* r = FindRun(code);
  if (!r) return false;
  out = CharAt(*r, code);
  return true;
}

bool Encode(char16_t c, std::string& out) {
  const unsigned code = Codes()[c];
  if (code == 0) return false;
  if (code < 0x100)
    out.assign(1, static_cast<char>(code));
  else
    out = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  return true;
}

}  // namespace tv::cp932_table
