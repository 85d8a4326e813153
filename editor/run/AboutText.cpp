#include "AboutText.h"

#include "SjisText.h"

#include <cstdio>

namespace tv {

std::vector<std::string> AboutLines(const AboutTime& t) {
  char when[40];
  std::snprintf(when, sizeof when, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return {"Title     : " + Sjis(kProgramTitle), std::string("Virsion   : ") + kProgramVersion,
          std::string("Produce   : ") + kProgramMaker, std::string("LastUpdate: ") + when};
}

std::string AboutText(const AboutTime& lastWrite) {
  std::string text;
  for (const std::string& line : AboutLines(lastWrite)) {
    if (!text.empty()) text += '\r';
    text += line;
  }
  return text;
}

}  // namespace tv
