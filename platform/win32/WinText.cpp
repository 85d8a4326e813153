#include "WinText.h"

#include "SjisText.h"

namespace tv::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 face needs a 16-bit wchar_t");

std::wstring WideFromSjis(std::string_view sjis) {
  const std::u16string u = SjisToUtf16(sjis);
  return std::wstring(u.begin(), u.end());
}

std::string SjisFromWide(std::wstring_view wide) {
  const std::u16string u(wide.begin(), wide.end());
  return Utf16ToSjis(u);
}

std::wstring WideFromUtf8(std::string_view utf8) { return WideFromSjis(Utf8ToSjis(utf8)); }

}  // namespace tv::win32
