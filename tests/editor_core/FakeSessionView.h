#pragma once
// An EditorSessionView that behaves as a window's grid does (its current cell and selection are
// the truth; every change of the current cell is reported to the session at once; a reset leaves
// no current cell) and keeps what the window would show. An EditorAsk answered from queues. And
// the run's window commands answered by the session, the rest kept as a window would.
#include "EditorAsk.h"
#include "EditorSession.h"
#include "EditorSessionRunView.h"
#include "EditorSessionView.h"

#include <deque>
#include <string>
#include <vector>

namespace tv::test {

class FakeSessionView : public EditorSessionView {
 public:
  EditorSession* session = nullptr;  // told of the grid's moves

  void setCaption(const std::string& sjis) override { caption = sjis; }

  std::optional<EditorCell> currentCell() const override { return current; }
  std::optional<EditorRowRange> selectedRows() const override { return selection; }
  void moveCurrentCell(int row, int column) override {
    selection = EditorRowRange{row, row};
    moveTo(EditorCell{row, column});
  }
  void selectRows(int from, int to) override {
    selection = EditorRowRange{std::min(from, to), std::max(from, to)};
    moveTo(EditorCell{to, 4});
  }
  // The user clicks a cell, or drags from one row to another.
  void click(int row, int column) { moveCurrentCell(row, column); }
  void dragRows(int from, int to) {
    selection = EditorRowRange{std::min(from, to), std::max(from, to)};
    moveTo(EditorCell{to, current ? current->column : 0});
  }

  void rowsChanging(RowsChange change, int, int) override { changing.push_back(change); }
  void rowsChanged(RowsChange change, int first, int count) override {
    changes.push_back({change, first, count});
    if (change == RowsChange::Reset) {
      current.reset();
      selection.reset();
    }
  }

  void showFields(const EditorFieldsShown& f) override {
    fields = f;
    ++fieldShows;
  }
  void focusField(int column) override { focus = column; }

  std::u16string bannerLine() const override { return banner; }
  void showBannerLine(const std::u16string& text) override { banner = text; }

  void showRowStatus(const std::string& text) override { rowStatus = text; }
  void showPanelMessage(const std::string& sjis) override { messages.push_back(sjis); }
  void showChosen(int t, int c) override {
    type = t;
    color = c;
  }
  void applyViewLayout(const ViewOptions& o, const ViewLayout& l) override {
    marks = o;
    layout = l;
  }
  EditorWindowState windowState() const override { return window; }

  struct Change {
    RowsChange change;
    int first, count;
  };

  std::optional<EditorCell> current;
  std::optional<EditorRowRange> selection;
  std::string caption, rowStatus;
  std::vector<RowsChange> changing;
  std::vector<Change> changes;
  EditorFieldsShown fields;
  int fieldShows = 0;
  int focus = -1;
  std::u16string banner;
  std::vector<std::string> messages;
  int type = 0, color = 0;
  ViewOptions marks;
  ViewLayout layout;
  EditorWindowState window;

 private:
  void moveTo(EditorCell cell) {
    const bool moved = current != cell;
    current = cell;
    if (moved && session) session->gridCellMoved();
  }
};

class ScriptedAsk : public EditorAsk {
 public:
  std::deque<std::string> openFiles, saveFiles;  // answers; "" = cancel
  std::deque<Answer> answers;                    // when empty: Cancel
  std::vector<std::string> questions, errors, messages, saveStartNames, openFolders;

  std::string chooseOpenFile(const std::string& dataDir) override {
    openFolders.push_back(dataDir);
    return pop(openFiles);
  }
  std::string chooseSaveFile(const std::string& startName) override {
    saveStartNames.push_back(startName);
    return pop(saveFiles);
  }
  Answer ask(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) return Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void showError(const std::string& text) override { errors.push_back(text); }
  void showMessage(const std::string& text) override { messages.push_back(text); }

 private:
  static std::string pop(std::deque<std::string>& q) {
    if (q.empty()) return {};
    std::string s = q.front();
    q.pop_front();
    return s;
  }
};

class FakeSessionRunView : public EditorSessionRunView {
 public:
  using EditorSessionRunView::EditorSessionRunView;
  bool dragFireAllowed() const override { return false; }
  void setStatusWord(const std::string&) override {}
  void setMessage(const std::string&) override {}
  void showTimeBar(int, int position, const std::string&, const std::string&) override { barPosition = position; }
  void setButtons(const RunButtons&) override {}
  void setPauseChecked(bool) override {}
  void setTimerOn(bool) override {}
  void clearPreview() override {}
  void framePainted() override {}
  int barPosition = -1;
};

}  // namespace tv::test
