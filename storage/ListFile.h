#pragma once
// Fireworks list files (*.fwl): a count line, one line of five comma-separated fields per row,
// the banner line; Shift-JIS, CR LF. The four operations take a Shift-JIS path and return true
// when they FAILED; none shows a message of its own.
#include "ProgramList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Receives the message panel's whole text after every change (progress text, its dots, empty).
using ProgressSink = std::function<void(const std::string& sjisPanelText)>;

bool WriteListFile(const std::string& path, const ProgramList& list, const ProgressSink& progress = {});
bool ReadListFile(const std::string& path, ProgramList& list, const ProgressSink& progress = {});
bool AppendListFile(const std::string& path, ProgramList& list, const ProgressSink& progress = {});
// Fills the show's grid and banner; Type and Color cells then hold the codes "0".."9".
bool LoadShowList(const std::string& path, ProgramList& list);

// The largest list the readers accept, in rows (count line + 1), so that a damaged or hostile count
// cannot exhaust memory: one row of five short cells takes some 160 bytes, so 1,000,000 rows stay
// near 160 MB. A count above kMaxListRows - 1, or an append that would pass kMaxListRows, fails.
inline constexpr int32_t kMaxListRows = 1'000'000;

// The three readers over a file's whole content already in memory: the same rules and results as
// the operations above without the file (for tools and fuzzing). true when they FAILED.
bool ReadListBytes(std::string_view bytes, ProgramList& list, const ProgressSink& progress = {});
bool AppendListBytes(std::string_view bytes, ProgramList& list, const ProgressSink& progress = {});
bool LoadShowListBytes(std::string_view bytes, ProgramList& list);
// The exact bytes WriteListFile writes for a list.
std::string ListFileBytes(const ProgramList& list);

// Progress texts of the message panel, Shift-JIS.
const std::string& SavingText();
const std::string& OpeningText();
const std::string& AppendingText();

// The integer syntax of counts and cells: leading blanks, optional sign and decimal digits, or
// hexadecimal after "$", "0x" or "0X"; nothing may follow. nullopt when it is not an integer.
std::optional<int32_t> ParseListInt(std::string_view text);

// Names of the type and colour codes 0..9 as Shift-JIS (index 0 is empty).
const std::array<std::string, 10>& TypeNames();
const std::array<std::string, 10>& ColorNames();
// Exact byte match from 9 down to 1; anything else (empty, a digit) is 0.
int TypeCodeOf(std::string_view sjisName);
int ColorCodeOf(std::string_view sjisName);

}  // namespace tv
