/*
 * Builds the about box's text in Shift-JIS: AboutLines formats the labelled lines and AboutText
 * joins them into one string.
 */
#include "AboutText.h"

#include "SjisText.h"

#include <cstdio>

namespace tv {

namespace {

// Pads with a zero, so 7 gives "07"; a longer number keeps all its digits.
std::string TwoDigits(int v) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d", v);
  return s;
}

}  // namespace

std::vector<std::string> AboutLines(const AboutTime& t, const DateTimeSeparators& sep) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", t.year);
  const std::string when = year + sep.date + TwoDigits(t.month) + sep.date + TwoDigits(t.day) + " " + TwoDigits(t.hour) +
                           sep.time + TwoDigits(t.minute);
  return {"Title     : " + Sjis(kProgramTitle), std::string("Virsion   : ") + kProgramVersion,
          std::string("Produce   : ") + kProgramMaker, "LastUpdate: " + when};
}

std::string AboutText(const AboutTime& lastWrite, const DateTimeSeparators& separators) {
  std::string text;
  for (const std::string& line : AboutLines(lastWrite, separators)) {
    // Added before each line but the first, so no carriage return ends the text.
    if (!text.empty()) text += '\r';
    text += line;
  }
  return text;
}

}  // namespace tv
