#pragma once
// An EditorRunView that keeps what a window would show, and carries out the grid commands on the
// list the way the editor's row commands do (insert at the current row, add at the end).
#include "EditorRun.h"
#include "EditorRunView.h"
#include "ProgramList.h"

#include <string>
#include <utility>
#include <vector>

namespace tv::test {

class FakeRunView : public EditorRunView {
 public:
  explicit FakeRunView(ProgramList& list) : list_(list) {}
  EditorRun* run = nullptr;  // when set, showing a row moves the time bar as the window does

  void selectRows(int from, int to) override {
    selection = {from, to};
    selections.push_back(selection);
    current = to;
  }
  void setCurrentRow(int row) override {
    current = row;
    showCurrentRow();
  }
  void showCurrentRow() override {
    ++shows;
    if (run) run->slbTimeChange(current);
  }
  void updateRowStatus() override {
    rowStatus = std::to_string(current + 1) + "/" + std::to_string(list_.rowCount());
    if (run) run->refreshTimeBar();
  }
  void insertRow() override {
    list_.rows.insert(list_.rows.begin() + current, ListCells{});
    ++inserts;
    showCurrentRow();
    updateRowStatus();
    modified = true;
  }
  void addRow() override {
    list_.rows.push_back(ListCells{});
    current = list_.rowCount() - 1;
    ++adds;
    showCurrentRow();
    updateRowStatus();
    modified = true;
  }
  void rowChanged(int row) override { changedRows.push_back(row); }
  void setModified() override { modified = true; }

  std::string bannerText() const override { return list_.banner; }
  bool dragFireAllowed() const override { return dragFire; }
  int chosenType() const override { return type; }
  int chosenColor() const override { return color; }

  void setStatusWord(const std::string& s) override { statusWord = s; }
  void setMessage(const std::string& s) override {
    message = s;
    messages.push_back(s);
  }
  void showTimeBar(int maximum, int position, const std::string& now, const std::string& max) override {
    barMax = maximum;
    barPos = position;
    lblNow = now;
    lblMax = max;
  }
  void setButtons(const RunButtons& down) override { buttons = down; }
  void setPauseChecked(bool checked) override { pauseChecked = checked; }
  void setTimerOn(bool on) override { timerOn = on; }
  void clearPreview() override { ++clears; }
  void framePainted() override { ++frames; }

  // What the window shows.
  std::pair<int, int> selection{-1, -1};
  std::vector<std::pair<int, int>> selections;
  int current = 0;
  int shows = 0, inserts = 0, adds = 0, clears = 0, frames = 0;
  std::string rowStatus;
  std::vector<int> changedRows;
  bool modified = false;
  std::string statusWord, message;
  std::vector<std::string> messages;
  int barMax = -1, barPos = -1;
  std::string lblNow, lblMax;
  RunButtons buttons;
  bool pauseChecked = false;
  bool timerOn = false;

  // What the window holds.
  bool dragFire = true;
  int type = 3;   // peony
  int color = 1;  // red

 private:
  ProgramList& list_;
};

}  // namespace tv::test
