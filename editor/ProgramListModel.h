#pragma once
// The editor's program list as a table model: five text columns over a ProgramList of Shift-JIS
// cells, shown as Unicode. Cells are not edited in place; the window writes them through setCell
// and changes rows through the row operations, which keep the attached views' rows in step.
#include "ProgramList.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace tv {

class ProgramListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ProgramListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const ProgramList& list() const { return list_; }
  // For the run logic, which writes cells directly: it calls refreshRow for every row it changed.
  ProgramList& editableList() { return list_; }
  void refreshRow(int row);
  const std::string& cell(int row, int column) const;
  // Unicode form of a cell, as the grid and the fields show it.
  QString cellText(int row, int column) const;
  void setCell(int row, int column, const std::string& sjis);
  void setBanner(const std::string& sjis) { list_.banner = sjis; }

  // Runs an operation that may replace the whole list (open, append, new) as one model reset; the
  // list keeps at least one row afterwards. Returns what the operation returned.
  bool replaceWith(const std::function<bool(ProgramList&)>& operation);

  // The row commands; each returns the row that is current afterwards.
  int deleteRows(int top, int count);
  int insertRow(int row);
  int addRow();
  int pasteRows(int row, const std::vector<ListCells>& rows);

 private:
  ProgramList list_;
};

}  // namespace tv
