#include "RowCommands.h"

#include <algorithm>

namespace tv {

namespace {
int clampRow(const ProgramList& list, int row) { return std::clamp(row, 0, list.rowCount() - 1); }
}  // namespace

std::vector<ListCells> CopyRows(const ProgramList& list, int top, int bottom) {
  if (list.rows.empty()) return {};
  top = clampRow(list, top);
  bottom = clampRow(list, bottom);
  if (bottom < top) std::swap(top, bottom);
  return {list.rows.begin() + top, list.rows.begin() + bottom + 1};
}

int DeleteRows(ProgramList& list, int top, int count) {
  if (list.rows.empty()) list.rows.resize(1);
  top = clampRow(list, top);
  count = std::clamp(count, 0, list.rowCount() - top);
  list.rows.erase(list.rows.begin() + top, list.rows.begin() + top + count);
  if (list.rows.empty()) list.rows.resize(1);
  return std::min(top, list.rowCount() - 1);
}

int InsertRow(ProgramList& list, int row) {
  row = std::clamp(row, 0, list.rowCount());
  list.rows.insert(list.rows.begin() + row, ListCells{});
  return row;
}

int AddRow(ProgramList& list) {
  list.rows.emplace_back();
  return list.rowCount() - 1;
}

int PasteRows(ProgramList& list, int row, const std::vector<ListCells>& rows) {
  row = std::clamp(row, 0, list.rowCount());
  list.rows.insert(list.rows.begin() + row, rows.begin(), rows.end());
  return row + static_cast<int>(rows.size());
}

}  // namespace tv
