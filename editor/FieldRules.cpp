#include "FieldRules.h"

#include <string_view>

namespace tv {

bool FieldKeyPasses(char16_t ch) {
  if (ch == 8 || ch == 27) return true;
  return ch < 128 && std::string_view("-0123456789").find(static_cast<char>(ch)) != std::string_view::npos;
}

int NextChoice(int choice) { return choice >= 10 || choice < 1 ? 1 : choice + 1; }
int PreviousChoice(int choice) { return choice <= 1 || choice > 10 ? 10 : choice - 1; }

std::string RowStatusText(int currentRow, int rowCount) {
  return std::to_string(currentRow + 1) + "/" + std::to_string(rowCount);
}

}  // namespace tv
