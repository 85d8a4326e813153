#pragma once
// The rows that copy and cut put aside for paste. One buffer serves the whole program run: it
// outlives every editor window, so rows copied in one editor paste into the next one. It is held
// inside the program, not on the system clipboard.
#include "ProgramList.h"

#include <vector>

namespace tv {

class RowBuffer {
 public:
  bool empty() const { return rows_.empty(); }
  const std::vector<ListCells>& rows() const { return rows_; }
  // Replaces the buffer as a whole.
  void assign(std::vector<ListCells> rows) { rows_ = std::move(rows); }
  void clear() { rows_.clear(); }

 private:
  std::vector<ListCells> rows_;
};

// The program-wide buffer; empty when the program starts.
RowBuffer& ProgramRowBuffer();

}  // namespace tv
