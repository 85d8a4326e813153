/*
 * Gives the session its access to the window's widgets through an abstract view, and creates and
 * ends the window around that session. Session calls become reads and writes of the grid, fields
 * and panels, with text converted between Qt strings and the session's own encodings. List changes
 * are bracketed by rowsChanging() and rowsChanged(), which drive the grid's model. The constructor
 * makes view and prompts before the session that refers to them, then builds the widgets.
 */
#include "FGEdit.h"

#include "EditorPreview.h"
#include "ListGrid.h"
#include "SjisQt.h"
#include "TimelineWidget.h"
#include "WidgetRunView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tv {

// The window as the session sees it: its grid, fields, banner line, bars and panels.
class TfrmGEdit::View : public EditorSessionView {
 public:
  // Just the reference is kept: the view is made in the window's initialiser list, before build()
  // has run, so no widget may be touched here.
  explicit View(TfrmGEdit& w) : w_(w) {}

  void setCaption(const std::string& sjis) override { w_.setWindowTitle(QStringFromSjis(sjis)); }

  std::optional<EditorCell> currentCell() const override {
    const QModelIndex i = w_.sgdList->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return EditorCell{i.row(), i.column()};
  }

  std::optional<EditorRowRange> selectedRows() const override {
    // Merges the ranges into the smallest span of rows that covers them: rows 3 to 5 and 8 to 9
    // give 3 to 9. With nothing selected the result stays empty.
    std::optional<EditorRowRange> range;
    for (const QItemSelectionRange& r : w_.sgdList->selectionModel()->selection()) {
      if (!r.isValid()) continue;
      if (!range) range = EditorRowRange{r.top(), r.bottom()};
      range->top = std::min(range->top, r.top());
      range->bottom = std::max(range->bottom, r.bottom());
    }
    return range;
  }

  // The grid reports the move (ListGrid::currentCellMoved, at once for a move made here).
  void moveCurrentCell(int row, int column) override {
    w_.sgdList->selectionModel()->setCurrentIndex(w_.model_->index(row, column), QItemSelectionModel::ClearAndSelect);
  }

  void selectRows(int from, int to) override {
    ListGrid* grid = w_.sgdList;
    QItemSelectionModel* sm = grid->selectionModel();
    // NoUpdate moves the current cell without disturbing the selection, which the next call then
    // replaces. The current row is `to`, even when it lies above `from`: from 7 and to 3 selects
    // rows 3 to 7 with row 3 current.
    sm->setCurrentIndex(w_.model_->index(to, 4), QItemSelectionModel::NoUpdate);
    sm->select(QItemSelection(w_.model_->index(std::min(from, to), 0), w_.model_->index(std::max(from, to), 4)),
               QItemSelectionModel::ClearAndSelect);
    // Scrolls by the least amount that brings `to` into view. With first 10 and 20 rows visible, a
    // `to` of 35 gives a new first row of 16, so that 35 becomes the last whole row.
    const int first = grid->firstVisibleRow();
    const int visible = grid->visibleRowCount();
    if (to < first)
      grid->setFirstVisibleRow(to);
    else if (to >= first + visible)
      grid->setFirstVisibleRow(to - visible + 1);
  }

  // The model is told before the list changes and again afterwards, with the same arguments, so
  // the two calls must stay paired.
  void rowsChanging(RowsChange change, int first, int count) override { w_.model_->beginChange(change, first, count); }
  void rowsChanged(RowsChange change, int first, int count) override { w_.model_->endChange(change, first, count); }

  void showFields(const EditorFieldsShown& f) override {
    w_.cmbType->setCurrentIndex(f.typeIndex);
    w_.cmbColor->setCurrentIndex(f.colorIndex);
    w_.edtTime->setText(QString::fromStdU16String(f.time));
    w_.edtWidth->setText(QString::fromStdU16String(f.left));
    w_.edtHeight->setText(QString::fromStdU16String(f.top));
  }

  void focusField(int column) override { w_.fieldOf(column)->setFocus(Qt::OtherFocusReason); }

  std::u16string bannerLine() const override { return w_.edtText->text().toStdU16String(); }
  void showBannerLine(const std::u16string& text) override { w_.edtText->setText(QString::fromStdU16String(text)); }

  void showRowStatus(const std::string& text) override {
    w_.stbListPanels[0]->setText(QString::fromStdString(text));
  }
  void showPanelMessage(const std::string& sjis) override { w_.showPanelMessage(sjis); }
  void showChosen(int type, int color) override { w_.showChosenButtons(type, color); }

  void applyViewLayout(const ViewOptions& options, const ViewLayout& layout) override {
    SetViewMenuChecks(w_.runMenus, options);
    ApplyViewLayout(w_.runMenus, w_.viewWidgets(), layout);
  }

  void editHistoryChanged() override { w_.updateHistoryItems(); }
  void showTimeline(bool shown) override {
    // The strip and its menu item are tested separately, so either may be absent without stopping
    // the other from being updated.
    if (w_.pnlTimeline) w_.pnlTimeline->setVisible(shown);
    if (QAction* a = w_.action(EditorCommand::ViewTimeline)) a->setChecked(shown);
  }

  EditorWindowState windowState() const override {
    EditorWindowState s;
    s.left = w_.x();
    s.top = w_.y();
    s.width = w_.width();
    s.height = w_.height();
    s.maximized = w_.isMaximized();
    s.screenMode = w_.cmbSize->currentIndex();
    s.dragFire = w_.chkFire->isChecked();
    return s;
  }

 private:
  TfrmGEdit& w_;
};

// The view's class is complete only here: the window's constructor and destructor live beside it.
TfrmGEdit::TfrmGEdit(QWidget* parent, std::string settingsPath, std::string exeDir)
    : QMainWindow(parent),
      view_(std::make_unique<View>(*this)),
      prompts_(std::make_unique<PromptsAsk>(this, std::make_unique<QtEditorPrompts>())),
      session_(std::make_unique<EditorSession>(*view_, *prompts_, std::move(settingsPath), std::move(exeDir))) {
  // build() waits for the constructor's body because by then the session, view and prompts exist
  // for the widgets to use.
  build();
}

TfrmGEdit::~TfrmGEdit() {
  // The run is told of the closing while its view and the session are still alive, since the
  // members are destroyed right after this body.
  if (run_) run_->WindowClosing();
  // The children outlive the session (they go with QObject's destructor): none may reach it now.
  for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

}  // namespace tv
