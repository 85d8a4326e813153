// Code page 932 through ICU's "windows-31j" converter, used where the system has no code page 932.
#include "SjisCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>
#include <stdexcept>

namespace tv::sjis_codec {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per thread (ICU converters carry state), stopping at anything it cannot convert so
// that the caller decides the replacement.
UConverter* Converter() {
  thread_local ConverterPtr conv = [] {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open("windows-31j", &err));
    if (U_FAILURE(err)) throw std::runtime_error("ICU converter windows-31j is missing");
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    return c;
  }();
  ucnv_reset(conv.get());
  return conv.get();
}

}  // namespace

bool Decode(const char* bytes, int length, char16_t& out) {
  UChar u[4];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(Converter(), u, 4, bytes, length, &err);
  if (U_FAILURE(err) || n != 1) return false;
  out = static_cast<char16_t>(u[0]);
  return true;
}

bool Encode(char16_t c, std::string& out) {
  const UChar u = static_cast<UChar>(c);
  char bytes[8];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(Converter(), bytes, sizeof bytes, &u, 1, &err);
  if (U_FAILURE(err) || n < 1 || n > 2) return false;
  out.assign(bytes, static_cast<size_t>(n));
  return true;
}

}  // namespace tv::sjis_codec
