#include "ProgramListModel.h"

#include "RowCommands.h"
#include "SjisQt.h"

#include <algorithm>

namespace tv {

namespace {
const std::string kNoCell;

// Cells are mostly digits; they skip the converter.
QString toUnicode(const std::string& sjis) {
  if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return QString::fromLatin1(sjis.data(), static_cast<qsizetype>(sjis.size()));
  return QStringFromSjis(sjis);
}
}  // namespace

ProgramListModel::ProgramListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ProgramListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : list_.rowCount();
}

int ProgramListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant ProgramListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return cellText(index.row(), index.column());
}

Qt::ItemFlags ProgramListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

const std::string& ProgramListModel::cell(int row, int column) const {
  if (row < 0 || row >= list_.rowCount() || column < 0 || column > 4) return kNoCell;
  return list_.rows[row][column];
}

QString ProgramListModel::cellText(int row, int column) const { return toUnicode(cell(row, column)); }

void ProgramListModel::setCell(int row, int column, const std::string& sjis) {
  if (row < 0 || row >= list_.rowCount() || column < 0 || column > 4) return;
  list_.rows[row][column] = sjis;
  const QModelIndex at = index(row, column);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

void ProgramListModel::refreshRow(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  emit dataChanged(index(row, 0), index(row, 4), {Qt::DisplayRole});
}

bool ProgramListModel::replaceWith(const std::function<bool(ProgramList&)>& operation) {
  beginResetModel();
  const bool result = operation(list_);
  if (list_.rows.empty()) list_.rows.resize(1);
  endResetModel();
  return result;
}

int ProgramListModel::deleteRows(int top, int count) {
  const int n = list_.rowCount();
  top = std::clamp(top, 0, n - 1);
  count = std::clamp(count, 0, n - top);
  if (count == 0) return top;
  if (count == n) {
    // The list keeps one row: an empty one in place of the first.
    beginRemoveRows({}, 1, n - 1);
    list_.rows.resize(1);
    endRemoveRows();
    list_.rows[0] = ListCells{};
    emit dataChanged(index(0, 0), index(0, 4), {Qt::DisplayRole});
    return 0;
  }
  beginRemoveRows({}, top, top + count - 1);
  const int current = DeleteRows(list_, top, count);
  endRemoveRows();
  return current;
}

int ProgramListModel::insertRow(int row) {
  row = std::clamp(row, 0, list_.rowCount());
  beginInsertRows({}, row, row);
  InsertRow(list_, row);
  endInsertRows();
  return row;
}

int ProgramListModel::addRow() { return insertRow(list_.rowCount()); }

int ProgramListModel::pasteRows(int row, const std::vector<ListCells>& rows) {
  row = std::clamp(row, 0, list_.rowCount());
  if (rows.empty()) return row;
  beginInsertRows({}, row, row + static_cast<int>(rows.size()) - 1);
  const int current = PasteRows(list_, row, rows);
  endInsertRows();
  return current;
}

}  // namespace tv
