// Writes the code page 932 table that the Windows build converts with (platform/Cp932TableData.inc),
// from ICU's "windows-31j" converter, so that both builds read and write Shift-JIS alike without
// asking the Windows installation. Run it again when ICU's table changes:
//   cmake --build build --target regenerate_cp932_table
// The questions it asks ICU are the converter's (SjisCodec.h): one single byte 0x80..0xFF or one
// pair with a lead byte 0x80..0xFF, giving exactly one character; one BMP character, giving one or
// two bytes.
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uversion.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

UConverter* OpenStrict() {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* c = ucnv_open("windows-31j", &err);
  if (U_FAILURE(err)) return nullptr;
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  return U_FAILURE(err) ? nullptr : c;
}

// The character of code (a byte, or lead << 8 | trail), or -1.
int DecodeCode(UConverter* conv, unsigned code) {
  const char bytes[2] = {static_cast<char>(code < 0x100 ? code : code >> 8), static_cast<char>(code & 0xFF)};
  UChar u[4];
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(conv);
  const int32_t n = ucnv_toUChars(conv, u, 4, bytes, code < 0x100 ? 1 : 2, &err);
  return U_FAILURE(err) || n != 1 ? -1 : u[0];
}

// The code ICU writes for c (as above), or 0 when it writes none.
unsigned EncodeChar(UConverter* conv, char16_t c) {
  const UChar u = c;
  char bytes[8];
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(conv);
  const int32_t n = ucnv_fromUChars(conv, bytes, sizeof bytes, &u, 1, &err);
  if (U_FAILURE(err) || n < 1 || n > 2) return 0;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  return n == 1 ? b0 : (unsigned{b0} << 8 | static_cast<unsigned char>(bytes[1]));
}

bool IsNecSelected(unsigned code) { return code >= 0xED00 && code < 0xEF00; }

struct Run {
  unsigned first, count, value;
  bool listed;
};

// A stretch of at least this many codes whose characters count up one by one is written as a
// linear run; shorter ones go into the list.
constexpr unsigned kMinLinear = 3;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarvelle-cp932-table OUT.inc\n";
    return 2;
  }
  UConverter* conv = OpenStrict();
  if (!conv) {
    std::cerr << "tarvelle-cp932-table: ICU has no converter windows-31j\n";
    return 1;
  }

  // Every code the converter may be asked about, in code order: single bytes, then pairs.
  std::vector<int> decoded(0x10000, -1);
  for (unsigned b = 0x80; b < 0x100; ++b) decoded[b] = DecodeCode(conv, b);
  for (unsigned code = 0x8000; code < 0x10000; ++code) decoded[code] = DecodeCode(conv, code);

  std::vector<Run> runs;
  std::vector<unsigned> listed;
  for (unsigned code = 0x80; code < 0x10000;) {
    if (decoded[code] < 0) {
      ++code;
      continue;
    }
    unsigned linear = 1;
    while (code + linear < 0x10000 && decoded[code + linear] == decoded[code] + static_cast<int>(linear)) ++linear;
    if (linear >= kMinLinear) {
      runs.push_back({code, linear, static_cast<unsigned>(decoded[code]), false});
      code += linear;
      continue;
    }
    // Codes that go into the list until a gap or a linear stretch begins.
    if (runs.empty() || !runs.back().listed || runs.back().first + runs.back().count != code)
      runs.push_back({code, 0, static_cast<unsigned>(listed.size()), true});
    listed.push_back(static_cast<unsigned>(decoded[code]));
    ++runs.back().count;
    ++code;
  }

  // Encoding: a character's code is the first code that reads as it, the NEC-selected IBM
  // extensions (lead bytes 0xED, 0xEE) counting only for characters that have no other code;
  // except where ICU says otherwise. Cp932Table.cpp builds the same inverse.
  std::vector<unsigned> inverse(0x10000, 0);
  for (bool necSelected : {false, true})
    for (unsigned code = 0x80; code < 0x10000; ++code)
      if (decoded[code] >= 0 && IsNecSelected(code) == necSelected && inverse[decoded[code]] == 0)
        inverse[decoded[code]] = code;
  std::vector<std::pair<unsigned, unsigned>> overrides;
  for (unsigned c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const unsigned code = EncodeChar(conv, static_cast<char16_t>(c));
    if (code != inverse[c]) overrides.emplace_back(c, code);
  }
  ucnv_close(conv);

  std::ofstream out(argv[1], std::ios::binary);
  char line[64];
  out << "// Code page 932 as ICU " U_ICU_VERSION " has it (\"windows-31j\"), written by tools/cp932-table:\n"
         "// do not edit; regenerate with `cmake --build build --target regenerate_cp932_table`.\n"
         "// Codes: a single byte b is b, a lead/trail pair is lead << 8 | trail.\n\n";
  out << "// " << runs.size() << " runs of consecutive codes, in code order: {first, count, value, listed}. A\n"
         "// linear run reads as value, value + 1, ...; a listed one as kListed[value], kListed[value + 1], ...\n"
         "constexpr Run kRuns[] = {\n";
  for (const Run& r : runs) {
    std::snprintf(line, sizeof line, "    {0x%04X, %u, 0x%04X, %s},\n", r.first, r.count, r.value, r.listed ? "true" : "false");
    out << line;
  }
  out << "};\n\nconstexpr char16_t kListed[] = {";
  for (size_t i = 0; i < listed.size(); ++i) {
    std::snprintf(line, sizeof line, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", listed[i]);
    out << line;
  }
  out << "\n};\n\n// Characters whose code is not the first code that reads as them: {character, code}, code 0 when\n"
         "// the character has none. Sorted by character.\n"
         "constexpr EncodeOverride kEncodeOverrides[] = {";
  for (size_t i = 0; i < overrides.size(); ++i) {
    std::snprintf(line, sizeof line, "%s{0x%04X, 0x%04X},", i % 6 == 0 ? "\n    " : " ", overrides[i].first, overrides[i].second);
    out << line;
  }
  out << "\n};\n";
  if (!out) {
    std::cerr << "tarvelle-cp932-table: cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cout << "tarvelle-cp932-table: " << runs.size() << " runs, " << listed.size() << " listed characters, "
            << overrides.size() << " encoding exceptions\n";
  return 0;
}
