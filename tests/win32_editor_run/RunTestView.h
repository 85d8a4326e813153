#pragma once
// What a test or the host needs of an editor window around the run components: an EditorRunView
// that keeps the grid's part in a list (the current row, the selection) and hands the run's
// controls to the run bar, the time bar and the preview, as the editor window does.
#include "EditorPreviewWin.h"
#include "EditorRun.h"
#include "EditorRunView.h"
#include "ProgramList.h"
#include "RunBarWin.h"
#include "TimeBarWin.h"

#include <string>
#include <utility>

namespace tv::test {

class RunTestView : public EditorRunView {
 public:
  RunTestView(ProgramList& list, win32::RunBarWin& runBar, win32::TimeBarWin& timeBar, win32::EditorPreviewWin& preview)
      : list_(list), runBar_(runBar), timeBar_(timeBar), preview_(preview) {}
  EditorRun* run = nullptr;  // showing a row moves the time bar, as the window's grid does

  void selectRows(int from, int to) override {
    selection = {from, to};
    current = to;
  }
  void setCurrentRow(int row) override {
    current = row;
    showCurrentRow();
  }
  void showCurrentRow() override {
    if (run) run->slbTimeChange(current);
  }
  void updateRowStatus() override {
    if (run) run->refreshTimeBar();
  }
  void insertRow() override {
    list_.rows.insert(list_.rows.begin() + current, ListCells{});
    showCurrentRow();
    updateRowStatus();
  }
  void addRow() override {
    list_.rows.push_back(ListCells{});
    current = list_.rowCount() - 1;
    showCurrentRow();
    updateRowStatus();
  }
  void rowChanged(int) override {}
  void setModified() override { modified = true; }
  std::string bannerText() const override { return list_.banner; }
  bool dragFireAllowed() const override { return true; }
  int chosenType() const override { return 3; }   // peony
  int chosenColor() const override { return 1; }  // red
  void setStatusWord(const std::string& s) override { statusWord = s; }
  void setMessage(const std::string& s) override { message = s; }
  void showTimeBar(int maximum, int position, const std::string& now, const std::string& max) override {
    timeBar_.show(maximum, position, now, max);
  }
  void setButtons(const RunButtons& down) override { runBar_.setDown(down); }
  void setPauseChecked(bool) override {}
  void setTimerOn(bool on) override { preview_.setTimerOn(on); }
  void clearPreview() override { preview_.clearToBlack(); }
  void framePainted() override { preview_.flush(); }

  std::pair<int, int> selection{-1, -1};
  int current = 0;
  bool modified = false;
  std::string statusWord, message;

 private:
  ProgramList& list_;
  win32::RunBarWin& runBar_;
  win32::TimeBarWin& timeBar_;
  win32::EditorPreviewWin& preview_;
};

}  // namespace tv::test
