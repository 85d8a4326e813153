#pragma once
// Text at the edge of the Win32 face: every window, file name and GDI call takes UTF-16 (the wide
// functions), converted from and to the Shift-JIS bytes the program stores with our own code-page
// 932 rules (SjisText.h), never with the system's ANSI code page. So an English or German Windows
// shows the Japanese texts as a Japanese one does.
#include <string>
#include <string_view>

namespace tv::win32 {

std::wstring WideFromSjis(std::string_view sjis);
std::string SjisFromWide(std::wstring_view wide);
// The program's own fixed texts, written in UTF-8 in the sources.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace tv::win32
