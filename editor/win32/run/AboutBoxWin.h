#pragma once
// mnuAboutClick of the Win32 editor: the information box "情報" with the four lines of the about
// text (AboutText.h) and one OK button.
#include "AboutText.h"

#include <windows.h>

#include <optional>
#include <string>

namespace tv::win32 {

// The last-write time of the running executable, local time; nullopt when it cannot be read.
std::optional<AboutTime> ExecutableLastWriteWin();
// The user's date and time separators (LOCALE_SDATE, LOCALE_STIME); "/" and ":" when unnamed.
DateTimeSeparators SystemDateTimeSeparators();
// The box's text: the four lines joined by carriage returns.
std::wstring AboutBoxText();
// Shows the box modally over owner.
void ShowAboutBoxWin(HWND owner);

}  // namespace tv::win32
