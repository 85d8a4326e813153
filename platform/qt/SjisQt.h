#pragma once
// Shift-JIS bytes to and from QString, for widgets, painting and file names.
#include "SjisText.h"

#include <QString>

#include <string>
#include <string_view>

namespace tv {

inline QString QStringFromSjis(std::string_view sjis) { return QString::fromStdU16String(SjisToUtf16(sjis)); }
inline std::string SjisFromQString(const QString& text) { return Utf16ToSjis(text.toStdU16String()); }

}  // namespace tv
