#include "SjisText.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

namespace tv {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per thread: ICU converters carry state and are not thread-safe.
UConverter* cp932() {
  thread_local ConverterPtr conv = [] {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open("windows-31j", &err));
    if (U_FAILURE(err)) throw std::runtime_error("ICU converter windows-31j is missing");
    // Unicode -> SJIS: unmappable characters become '?'.
    ucnv_setSubstChars(c.get(), "?", 1, &err);
    return c;
  }();
  ucnv_reset(conv.get());
  return conv.get();
}

}  // namespace

std::u16string SjisToUtf16(std::string_view sjis) {
  if (sjis.empty()) return {};
  UConverter* c = cp932();
  std::u16string out(sjis.size() + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            sjis.data(), static_cast<int32_t>(sjis.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(n) + 1, u'\0');
    err = U_ZERO_ERROR;
    n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), sjis.data(),
                      static_cast<int32_t>(sjis.size()), &err);
  }
  if (U_FAILURE(err)) return std::u16string(sjis.size(), u'\uFFFD');
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Utf16ToSjis(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  UConverter* c = cp932();
  std::string out(utf16.size() * 2 + 1, '\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(n) + 1, '\0');
    err = U_ZERO_ERROR;
    n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()), &err);
  }
  if (U_FAILURE(err)) return std::string(utf16.size(), '?');
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string SjisToUtf8(std::string_view sjis) {
  std::u16string u = SjisToUtf16(sjis);
  if (u.empty()) return {};
  std::string out(u.size() * 3 + 1, '\0');
  int32_t n = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, reinterpret_cast<const UChar*>(u.data()),
                     static_cast<int32_t>(u.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::u16string u(utf8.size() + 1, u'\0');
  int32_t n = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(u.data()), static_cast<int32_t>(u.size()), &n, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return {};
  u.resize(static_cast<size_t>(n));
  return Utf16ToSjis(u);
}

}  // namespace tv
