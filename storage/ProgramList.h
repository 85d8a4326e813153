#pragma once
// A fireworks program list: rows of five Shift-JIS cells (Time, Type, Color, Left, Top) and one
// banner line. The editor's grid model and the show's hidden grid both hold one of these.
#include <array>
#include <string>
#include <vector>

namespace tv {

enum ListColumn { kColTime = 0, kColType = 1, kColColor = 2, kColLeft = 3, kColTop = 4 };
using ListCells = std::array<std::string, 5>;

struct ProgramList {
  std::vector<ListCells> rows = std::vector<ListCells>(1);  // never empty
  std::string banner;                                       // Shift-JIS

  int rowCount() const { return static_cast<int>(rows.size()); }
};

}  // namespace tv
