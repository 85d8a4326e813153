/*
 * Builds the about text from the running executable's last-write time and the user's separators,
 * converts it from Shift-JIS and shows it in a modal box. When the time cannot be read, a default
 * AboutTime takes its place, so the box still opens.
 */
#include "AboutBoxWin.h"

#include "WinText.h"

namespace tv::win32 {

std::optional<AboutTime> ExecutableLastWriteWin() {
  wchar_t exe[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // A result equal to the buffer size means the path was cut short and would name a different file
  // or none.
  if (n == 0 || n >= MAX_PATH) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(exe, GetFileExInfoStandard, &data)) return std::nullopt;
  SYSTEMTIME utc{}, local{};
  // This conversion applies the daylight saving rule of the file's own date, not today's.
  if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return std::nullopt;
  }
  return AboutTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute};
}

DateTimeSeparators SystemDateTimeSeparators() {
  DateTimeSeparators s;
  auto read = [](LCTYPE what, std::string& into) {
    wchar_t text[8] = {};  // at most three characters and the end
    // The count includes the terminating null: 0 is a failure and 1 an empty separator, and both
    // leave the value that s started with.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, text, 8) > 1) into = SjisFromWide(text);
  };
  read(LOCALE_SDATE, s.date);
  read(LOCALE_STIME, s.time);
  return s;
}

std::wstring AboutBoxText() {
  return WideFromSjis(AboutText(ExecutableLastWriteWin().value_or(AboutTime{}), SystemDateTimeSeparators()));
}

void ShowAboutBoxWin(HWND owner) {
  MessageBoxW(owner, AboutBoxText().c_str(), WideFromUtf8(kAboutCaption).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace tv::win32
