#pragma once
// Small rules of the editor's fields and tool bar, kept apart from the widgets.
#include <string>

namespace tv {

// Characters the Time, Left and Top fields accept as typed: "-0123456789", Backspace (8) and
// Escape (27). Everything else, letters, "+", "." and double-byte characters, is dropped.
bool FieldKeyPasses(char16_t ch);

// The type and colour choice cycle 1, 2, ..., 9, 10 (random), 1.
int NextChoice(int choice);
int PreviousChoice(int choice);

// The list status text: current row counted from 1, "/", row count ("3/12").
std::string RowStatusText(int currentRow, int rowCount);

}  // namespace tv
