#pragma once
// Small rules of the editor's fields and tool bar, kept apart from the widgets.
#include <string>
#include <string_view>

namespace tv {

// Characters the Time, Left and Top fields accept as typed: "-0123456789", Backspace (8) and
// Escape (27). Everything else, letters, "+", "." and double-byte characters, is dropped.
bool FieldKeyPasses(char16_t ch);

// Whether a column's field is one of the three numeric ones (0 Time, 3 Left, 4 Top).
bool IsNumericField(int column);
// How many characters may be typed into the Time (column 0), Left and Top fields (3, 4). Only
// typing is limited: a longer text put in by the program (a cell read from a file) is shown whole.
int FieldTypedLimit(int column);
// A key typed into a numeric field: `typed` (the key's text, one character or more) goes in
// when every character passes FieldKeyPasses and, unless it is a control character, the field
// holds no more than FieldTypedLimit(column) characters afterwards (fieldLength characters now,
// selectedLength of them selected and replaced).
bool FieldTypingAccepted(int column, int fieldLength, int selectedLength, std::u16string_view typed);
// A text put into a numeric field at once (pasted): only "-" and digits, else refused whole (a
// comma or a line end would split the saved row line). A cell shown by the program is not checked.
bool FieldTextAcceptable(std::u16string_view text);
// A text put into the banner line: no carriage return or line feed (the saved file's banner line
// would end early).
bool BannerTextAcceptable(std::u16string_view text);

// The type and colour choice cycle 1, 2, ..., 9, 10 (random), 1.
int NextChoice(int choice);
int PreviousChoice(int choice);

// The list status text: current row counted from 1, "/", row count ("3/12").
std::string RowStatusText(int currentRow, int rowCount);

}  // namespace tv
