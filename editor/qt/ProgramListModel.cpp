/*
 * Presents a ProgramList to Qt's views and carries changes back to it. Reads go through cell(),
 * which checks the bounds, and then toUnicode(). Writes either pass through the model, which
 * signals them itself, or are made by other code between beginChange() and endChange(), which must
 * come as a pair with the same arguments. Views rely on these signals, so a change to the rows
 * without them leaves the views out of step.
 */
#include "ProgramListModel.h"

#include "SjisQt.h"

#include <algorithm>

namespace tv {

namespace {
const std::string kNoCell;

// Cells are mostly digits; they skip the converter.
QString toUnicode(const std::string& sjis) {
  // The cast matters where char is signed: a byte such as 0x82 would be negative there and pass as
  // less than 0x80.
  if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return QString::fromLatin1(sjis.data(), static_cast<qsizetype>(sjis.size()));
  return QStringFromSjis(sjis);
}
}  // namespace

ProgramListModel::ProgramListModel(QObject* parent) : QAbstractTableModel(parent), list_(&ownList_) {}

ProgramListModel::ProgramListModel(ProgramList& list, QObject* parent) : QAbstractTableModel(parent), list_(&list) {}

int ProgramListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells in a table have no children, hence 0.
  return parent.isValid() ? 0 : list_->rowCount();
}

int ProgramListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant ProgramListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return cellText(index.row(), index.column());
}

Qt::ItemFlags ProgramListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Out-of-range positions give the shared empty string, so callers need no check of their own. The
// reference otherwise points into the list and must not be kept across a change of its rows.
const std::string& ProgramListModel::cell(int row, int column) const {
  if (row < 0 || row >= list_->rowCount() || column < 0 || column > 4) return kNoCell;
  return list_->rows[row][column];
}

QString ProgramListModel::cellText(int row, int column) const { return toUnicode(cell(row, column)); }

void ProgramListModel::setCell(int row, int column, const std::string& sjis) {
  if (row < 0 || row >= list_->rowCount() || column < 0 || column > 4) return;
  list_->rows[row][column] = sjis;
  const QModelIndex at = index(row, column);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

void ProgramListModel::refreshRow(int row) {
  if (row < 0 || row >= list_->rowCount()) return;
  emit dataChanged(index(row, 0), index(row, 4), {Qt::DisplayRole});
}

bool ProgramListModel::replaceWith(const std::function<bool(ProgramList&)>& operation) {
  beginResetModel();
  const bool result = operation(*list_);
  // Done inside the reset, so the views see the added blank row and never an empty list, whether
  // or not the operation succeeded.
  if (list_->rows.empty()) list_->rows.resize(1);
  endResetModel();
  return result;
}

void ProgramListModel::beginChange(RowsChange change, int first, int count) {
  switch (change) {
    case RowsChange::Reset: beginResetModel(); break;
    // Qt wants the last row inclusive: first 3 and count 2 announce rows 3 to 4. The count must
    // therefore be at least 1 here and for Removed.
    case RowsChange::Inserted: beginInsertRows({}, first, first + count - 1); break;
    case RowsChange::Removed: beginRemoveRows({}, first, first + count - 1); break;
    // Qt has no signal before a change of contents; endChange() reports it afterwards.
    case RowsChange::Changed: break;
  }
}

void ProgramListModel::endChange(RowsChange change, int first, int count) {
  switch (change) {
    case RowsChange::Reset: endResetModel(); break;
    case RowsChange::Inserted: endInsertRows(); break;
    case RowsChange::Removed: endRemoveRows(); break;
    case RowsChange::Changed:
      // With a count of 0 the last index would fall on the row before first, so nothing is sent.
      if (count > 0) emit dataChanged(index(first, 0), index(first + count - 1, 4), {Qt::DisplayRole});
      break;
  }
}

}  // namespace tv
