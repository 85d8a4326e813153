#pragma once
// EditorRunView over the editor window's own widgets: the window builds its controls, fills in
// RunWidgets and RunCallbacks, constructs this view and an EditorRun over it, and calls connect().
#include "EditorRun.h"
#include "EditorRunView.h"

#include <QObject>

#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTableView;
class QTimer;

namespace tv {

class EditorPreview;
struct EditorMenuActions;

struct RunWidgets {
  QAbstractButton* sbnBegin = nullptr;
  QAbstractButton* sbnRec = nullptr;
  QAbstractButton* sbnPlay = nullptr;
  QAbstractButton* sbnEnd = nullptr;
  QAbstractButton* sbnStay = nullptr;
  QAbstractButton* sbnStop = nullptr;
  QScrollBar* slbTime = nullptr;
  QLabel* lblNow = nullptr;
  QLabel* lblMax = nullptr;
  QLabel* statusWord = nullptr;  // stbMain panel 1
  QLabel* pointer = nullptr;     // stbMain panel 2
  QLabel* message = nullptr;     // stbMain panel 3
  QAction* mnuStay = nullptr;    // gets the pause check mark
  QTimer* timFire = nullptr;
  EditorPreview* preview = nullptr;
  QLineEdit* edtText = nullptr;        // banner line
  QAbstractButton* chkFire = nullptr;  // drag launching allowed
  QTableView* grid = nullptr;          // sgdList, for the default selectRows
};

// The window's own operations. Empty ones fall back to what the widgets above allow (selectRows
// on the grid's selection model), or do nothing.
struct RunCallbacks {
  std::function<void(int from, int to)> selectRows;  // SelectRows
  std::function<void(int row)> setCurrentRow;        // grid's current row := row (shows it)
  std::function<void()> showCurrentRow;              // sgdListClick
  std::function<void()> updateRowStatus;             // UpdateRowStatus
  std::function<void()> insertRow;                   // mnuInsertClick
  std::function<void()> addRow;                      // mnuAddClick
  std::function<void(int row)> rowChanged;           // the model refreshes this row
  std::function<void()> setModified;                 // Modified := true
  std::function<void()> listEditBegins;              // around a recorded click: one step of the history
  std::function<void(int row)> rowWriting;           // before the run writes cells of a row
  std::function<void()> listEditEnds;
  std::function<int()> chosenType;                   // ChosenType
  std::function<int()> chosenColor;                  // ChosenColor
  std::function<std::string()> bannerText;           // the banner's bytes; else edtText converted
};

class WidgetRunView : public QObject, public EditorRunView {
  Q_OBJECT

 public:
  WidgetRunView(const RunWidgets& widgets, RunCallbacks callbacks, QObject* parent = nullptr);

  // A run to music: how many frame ticks each timer event runs (default one), and who is told
  // when the timer goes on or off (the music starts and stops with it).
  void setMusicHooks(std::function<int()> ticksPerEvent, std::function<void(bool on)> timerChanged) {
    ticksPerEvent_ = std::move(ticksPerEvent);
    timerChanged_ = std::move(timerChanged);
  }

  // Wires buttons, timer, time bar and preview to the run; with menus, the run menu too (its
  // items' enabling follows the buttons when it opens).
  void connect(EditorRun& run, const EditorMenuActions* menus = nullptr);

  void selectRows(int from, int to) override;
  void setCurrentRow(int row) override;
  void showCurrentRow() override;
  void updateRowStatus() override;
  void insertRow() override;
  void addRow() override;
  void rowChanged(int row) override;
  void setModified() override;
  void listEditBegins() override;
  void rowWriting(int row) override;
  void listEditEnds() override;
  std::string bannerText() const override;
  bool dragFireAllowed() const override;
  int chosenType() const override;
  int chosenColor() const override;
  void setStatusWord(const std::string& sjis) override;
  void setMessage(const std::string& sjis) override;
  void showTimeBar(int maximum, int position, const std::string& now, const std::string& max) override;
  void setButtons(const RunButtons& down) override;
  void setPauseChecked(bool checked) override;
  void setTimerOn(bool on) override;
  void clearPreview() override;
  void framePainted() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<int()> ticksPerEvent_;
  std::function<void(bool)> timerChanged_;
  RunWidgets w_;
  RunCallbacks cb_;
  EditorRun* run_ = nullptr;
  bool settingBar_ = false;
};

}  // namespace tv
