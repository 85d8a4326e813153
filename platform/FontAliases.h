#pragma once
// The two font names of the settings' defaults, "ＭＳ ゴシック" and "ＭＳ Ｐゴシック", offered on every
// system: where a face of that name is not installed, the first installed of the faces listed
// for it stands in (the last of them when none is), so the defaults resolve as on a Japanese
// Windows. Plain rules; each face asks its own font list (QFontDatabase, EnumFontFamiliesExW).
#include <functional>
#include <string>
#include <vector>

namespace tv {

struct FontAlias {
  const char* nameUtf8;
  std::vector<const char*> facesUtf8;  // first installed one wins
};

const std::vector<FontAlias>& FontAliases();

// The face to draw a listed Shift-JIS name with, UTF-8: an alias's stand-in (when the name itself
// is not installed), else the name. installed: whether a face of that UTF-8 name exists.
std::string FontFaceFor(const std::string& sjisName, const std::function<bool(const std::string&)>& installed);

// Sorts a font list by name without regard to ASCII letter case and drops repeats.
void SortFontNames(std::vector<std::string>& names);

}  // namespace tv
