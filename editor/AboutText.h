#pragma once
// The about box's text, for both faces: four lines with labels 10 characters wide, the last one
// the executable's last-write time as "YYYY/MM/DD HH:NN", where "/" and ":" stand for the
// system's date and time separators. Texts are Shift-JIS.
#include "EditorTexts.h"

#include <string>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr const char* kProgramTitle = editor_text::kProgramTitle;  // UTF-8
inline constexpr const char* kProgramVersion = "2.1.0.0";
inline constexpr const char* kProgramMaker = "Tarvelle Project";
inline constexpr const char* kAboutCaption = "情報";  // UTF-8

// A local date and time to the minute (seconds are not shown).
struct AboutTime {
  int year = 0;    // four digits
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};

// The system's separators of dates and times; a system that names none has "/" and ":".
struct DateTimeSeparators {
  std::string date = "/";
  std::string time = ":";
};

// "Title     : ...", "Virsion   : 2.1.0.0", "Produce   : ...", "LastUpdate: YYYY/MM/DD HH:NN".
std::vector<std::string> AboutLines(const AboutTime& lastWrite, const DateTimeSeparators& separators = {});
// The lines joined by carriage returns (byte 13).
std::string AboutText(const AboutTime& lastWrite, const DateTimeSeparators& separators = {});

}  // namespace tv
