#include "FieldRules.h"

#include <string_view>

namespace tv {

bool FieldKeyPasses(char16_t ch) {
  if (ch == 8 || ch == 27) return true;
  return ch < 128 && std::string_view("-0123456789").find(static_cast<char>(ch)) != std::string_view::npos;
}

bool IsNumericField(int column) { return column == 0 || column == 3 || column == 4; }

int FieldTypedLimit(int column) { return column == 0 ? 3 : 4; }

bool FieldTypingAccepted(int column, int fieldLength, int selectedLength, std::u16string_view typed) {
  if (typed.empty()) return true;
  for (char16_t ch : typed)
    if (!FieldKeyPasses(ch)) return false;
  const bool control = typed.size() == 1 && typed[0] < 32;
  return control || fieldLength - selectedLength + static_cast<int>(typed.size()) <= FieldTypedLimit(column);
}

bool FieldTextAcceptable(std::u16string_view text) {
  for (char16_t ch : text)
    if (ch != u'-' && (ch < u'0' || ch > u'9')) return false;
  return true;
}

bool BannerTextAcceptable(std::u16string_view text) { return text.find_first_of(u"\r\n") == std::u16string_view::npos; }

int NextChoice(int choice) { return choice >= 10 || choice < 1 ? 1 : choice + 1; }
int PreviousChoice(int choice) { return choice <= 1 || choice > 10 ? 10 : choice - 1; }

std::string RowStatusText(int currentRow, int rowCount) {
  return std::to_string(currentRow + 1) + "/" + std::to_string(rowCount);
}

}  // namespace tv
