#pragma once
// The editor's whole-row commands as plain operations on a program list. Row indexes count from 0;
// each command returns the row that is current afterwards. A list never ends up without rows:
// removing the last one leaves one row of five empty cells.
#include "ProgramList.h"

#include <vector>

namespace tv {

// The rows top..bottom (clamped to the list), each with all five cells, in list order.
std::vector<ListCells> CopyRows(const ProgramList& list, int top, int bottom);

// Removes count rows starting at top. The current row keeps the index top, or is the new last row
// when the rows removed were the last ones.
int DeleteRows(ProgramList& list, int top, int count);

// Inserts an empty row at row (0..row count); the rows from there move down by one. Returns row.
int InsertRow(ProgramList& list, int row);

// Appends an empty row and returns its index.
int AddRow(ProgramList& list);

// Inserts the rows, in order, where row was; the row that was there follows them and is current
// again (its new index is returned).
int PasteRows(ProgramList& list, int row, const std::vector<ListCells>& rows);

}  // namespace tv
