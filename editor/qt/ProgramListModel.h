#pragma once
// The editor's program list as a table model: five text columns over a ProgramList of Shift-JIS
// cells, shown as Unicode. Cells are not edited in place. In the editor window the list is the
// session's (EditorSession changes it and tells the model before and after, through
// beginChange/endChange); standing alone the model keeps a list of its own.
#include "EditorSessionView.h"
#include "ProgramList.h"

#include <QAbstractTableModel>

#include <functional>

namespace tv {

class ProgramListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ProgramListModel(QObject* parent = nullptr);
  // Over a list kept elsewhere, which must outlive the model.
  explicit ProgramListModel(ProgramList& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const ProgramList& list() const { return *list_; }
  ProgramList& editableList() { return *list_; }
  void refreshRow(int row);
  const std::string& cell(int row, int column) const;
  // Unicode form of a cell, as the grid and the fields show it.
  QString cellText(int row, int column) const;
  void setCell(int row, int column, const std::string& sjis);
  void setBanner(const std::string& sjis) { list_->banner = sjis; }

  // Runs an operation that may replace the whole list (a file read) as one model reset; the
  // list keeps at least one row afterwards. Returns what the operation returned.
  bool replaceWith(const std::function<bool(ProgramList&)>& operation);

  // The list's rows change by someone else: the views are told before and after.
  void beginChange(RowsChange change, int first, int count);
  void endChange(RowsChange change, int first, int count);

 private:
  ProgramList ownList_;
  ProgramList* list_;
};

}  // namespace tv
