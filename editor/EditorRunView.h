#pragma once
// What the editor's run (playback and recording) asks of its window. EditorRun drives the list,
// the slot table and its own state; everything the user sees goes through this interface, so the
// run can be tested without widgets. Texts are Shift-JIS.
#include <string>

namespace tv {

// Down states of the four toggle run buttons.
struct RunButtons {
  bool rec = false;
  bool play = false;
  bool stay = false;  // pause
  bool stop = true;   // the stop button is down when the window opens
  friend bool operator==(const RunButtons&, const RunButtons&) = default;
};

class EditorRunView {
 public:
  virtual ~EditorRunView() = default;

  // --- the grid and its fields (window commands) ---
  // Selects whole rows from..to; row `to` becomes current with the last column current and is
  // scrolled into view. Does not show the row in the fields.
  virtual void selectRows(int from, int to) = 0;
  // Moves the grid's current row, which shows it (fields filled, focus to the current column's field).
  virtual void setCurrentRow(int row) = 0;
  // Shows the current row: fields take its cells, focus to the field of the current column.
  virtual void showCurrentRow() = 0;
  // The list status panel: (current row + 1) "/" row count.
  virtual void updateRowStatus() = 0;
  // Inserts a blank row at the current row, which stays current (the insert-row command).
  virtual void insertRow() = 0;
  // Appends a blank row and makes it current with the Time column current (the add-row command).
  virtual void addRow() = 0;
  // Cells of this row were written directly into the list.
  virtual void rowChanged(int row) = 0;
  virtual void setModified() = 0;
  // Around each change the run makes to the list (one recorded click, with the row it inserts or
  // adds), and before it writes cells of a row itself: the window's history takes the clicks of
  // one recording (RecordingNumber) as one step.
  virtual void listEditBegins() {}
  virtual void rowWriting(int row) {}
  virtual void listEditEnds() {}

  // --- what the run reads from the window ---
  virtual std::string bannerText() const = 0;  // edtText, Shift-JIS
  virtual bool dragFireAllowed() const = 0;     // chkFire
  virtual int chosenType() const = 0;           // 1..9, 10 = random
  virtual int chosenColor() const = 0;          // 1..9, 10 = random

  // --- status and controls ---
  virtual void setStatusWord(const std::string& sjis) = 0;  // main status panel 1
  virtual void setMessage(const std::string& sjis) = 0;     // main status panel 3
  // slbTime with its labels: the bar's range 0..maximum at position, lblNow, lblMax texts.
  virtual void showTimeBar(int maximum, int position, const std::string& now, const std::string& max) = 0;
  virtual void setButtons(const RunButtons& down) = 0;
  virtual void setPauseChecked(bool checked) = 0;  // mnuStay's check mark
  virtual void setTimerOn(bool on) = 0;            // TimFire: 50 ms or off

  // --- preview ---
  virtual void clearPreview() = 0;  // to black
  virtual void framePainted() = 0;  // a tick drew into the preview: repaint what changed
};

}  // namespace tv
