#include "SjisText.h"

#include "SjisCodec.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tv {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool IsKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// The converter's answers, asked once per code and kept: each slot is 0 until known.
// Decoding: index (lead << 8 | trail) for pairs, the byte itself for single bytes; the value is
// 0x10000 | character, or 0x10000 | U+FFFD when undefined.
std::array<std::atomic<uint32_t>, 65536> g_decoded{};
// Encoding: index = character; the value is 1 << 24 | length << 16 | bytes, or 1 << 24 when the
// character is written as "?".
std::array<std::atomic<uint32_t>, 65536> g_encoded{};

char16_t DecodeCode(unsigned char lead, int trail) {
  const unsigned index = trail < 0 ? lead : (unsigned{lead} << 8 | static_cast<unsigned>(trail));
  uint32_t v = g_decoded[index].load(std::memory_order_relaxed);
  if (v == 0) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char16_t c = kReplacement;
    if (!sjis_codec::Decode(bytes, trail < 0 ? 1 : 2, c)) c = kReplacement;
    v = 0x10000u | c;
    g_decoded[index].store(v, std::memory_order_relaxed);
  }
  return static_cast<char16_t>(v & 0xFFFF);
}

void AppendDecoded(std::string_view sjis, std::u16string& out) {
  const size_t n = sjis.size();
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
    } else if (IsLead(b)) {
      if (i + 1 < n && IsTrail(static_cast<unsigned char>(sjis[i + 1]))) {
        out.push_back(DecodeCode(b, static_cast<unsigned char>(sjis[i + 1])));
        i += 2;
      } else {
        out.push_back(kReplacement);
        ++i;
      }
    } else {
      out.push_back(IsKana(b) ? DecodeCode(b, -1) : kReplacement);
      ++i;
    }
  }
}

// The bytes of one BMP character by the rules above, appended.
void AppendEncoded(char16_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  uint32_t v = g_encoded[c].load(std::memory_order_relaxed);
  if (v == 0) {
    v = 1u << 24;
    std::string bytes;
    if (c != kReplacement && sjis_codec::Encode(c, bytes)) {
      const auto b0 = static_cast<unsigned char>(bytes[0]);
      const bool readsBack = bytes.size() == 1
                                 ? IsKana(b0) && DecodeCode(b0, -1) == c
                                 : IsLead(b0) && IsTrail(static_cast<unsigned char>(bytes[1])) &&
                                       DecodeCode(b0, static_cast<unsigned char>(bytes[1])) == c;
      if (readsBack) {
        v |= static_cast<uint32_t>(bytes.size()) << 16 | b0;
        if (bytes.size() == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[1])) << 8;
      }
    }
    g_encoded[c].store(v, std::memory_order_relaxed);
  }
  const uint32_t length = (v >> 16) & 0xFF;
  if (length == 0) {
    out.push_back('?');
    return;
  }
  out.push_back(static_cast<char>(v & 0xFF));
  if (length == 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// UTF-8 -> UTF-16; each ill-formed subsequence (Unicode's "maximal subpart") becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int need = 0;
    uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= n) {
        ok = false;
        break;
      }
      const auto c = static_cast<unsigned char>(s[j]);
      if (c < (k == 0 ? lo : 0x80) || c > (k == 0 ? hi : 0xBF)) {
        ok = false;
        break;
      }
      cp = cp << 6 | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return out;
}

// UTF-16 -> UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view u) {
  std::string out;
  out.reserve(u.size() * 3);
  for (size_t i = 0; i < u.size(); ++i) {
    uint32_t cp = u[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

std::u16string SjisToUtf16(std::string_view sjis) {
  std::u16string out;
  out.reserve(sjis.size());
  AppendDecoded(sjis, out);
  return out;
}

std::string Utf16ToSjis(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      // No code page 932 character lies outside the BMP: a pair is one "?", as is a lone half.
      if (c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) ++i;
      out.push_back('?');
      continue;
    }
    AppendEncoded(c, out);
  }
  return out;
}

std::string SjisToUtf8(std::string_view sjis) { return Utf16ToUtf8(SjisToUtf16(sjis)); }

std::string Utf8ToSjis(std::string_view utf8) { return Utf16ToSjis(Utf8ToUtf16(utf8)); }

}  // namespace tv
