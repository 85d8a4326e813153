#pragma once
// The list editor's undo and redo: every change of the document (the program list's rows and its
// banner) recorded as steps, each step the changes one command made, kept as what the change
// touched (the rows inserted or erased, a row's cells before and after, the banner before and
// after), never as a copy of the list. Plain C++.
//
// The session (EditorSession) owns one history and reports every change of its list to it from
// the few places that change the list (rows inserted, rows erased, a row's cells written, the
// banner written) while a step is open; a step opens and closes around each command, so a command
// joins the history without code of its own. How a new command joins: see EditStep in
// EditorSession.h.
//
// Steps may grow on: a step begun with the same EditMerge key as the step before it, with nothing
// else in between (no other step, undo, redo or save), joins that step. The typing into one cell
// and the clicks of one recording are one step this way.
//
// The saved state is remembered: modifiedSinceSaved() tells whether the document differs from
// the one last saved (or opened) by a step that marks a document modified. Banner steps do not:
// the banner alone brings no unsaved-changes question.
//
// Bounded: at most Limits::steps steps and about Limits::bytes bytes of recorded changes; the
// oldest steps go first.
#include "ProgramList.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tv {

// What a step is applied through when it is undone or redone: the session, which keeps its
// window in step with the list. Rows are in range: the history replays the changes it recorded.
class EditTarget {
 public:
  virtual ~EditTarget() = default;
  virtual void insertRows(int at, const std::vector<ListCells>& rows) = 0;
  virtual void eraseRows(int at, int count) = 0;
  virtual void setRow(int row, const ListCells& cells) = 0;
  virtual void setBanner(const std::string& bytes) = 0;
};

// The key under which consecutive steps join; kind 0 never joins. The session's kinds are below;
// a new kind of growing step takes the next number.
enum EditMergeKind : int {
  kMergeNever = 0,
  kMergeFieldTyping = 1,  // a = row, b = the field's entry and column
  kMergeBannerTyping = 2,
  kMergeRecording = 3,    // a = the recording's number (EditorRun::RecordingNumber)
  kMergeTimelineDrag = 4, // a = the drag's key (EditorSession::NewDragKey)
};
struct EditMerge {
  int kind = 0;
  int64_t a = 0, b = 0;
  friend bool operator==(const EditMerge&, const EditMerge&) = default;
};

class EditHistory {
 public:
  struct Limits {
    std::size_t steps = 200;
    std::size_t bytes = std::size_t{64} << 20;
  };
  EditHistory() : EditHistory(Limits{}) {}
  explicit EditHistory(Limits limits) : limits_(limits) {}

  // ---- recording ----
  // Opens a step (name: UTF-8, kept as given, a literal), or joins the open one: only the
  // outermost begin names the step. marksModified: whether the step makes the document differ
  // from its file (false for the banner).
  void begin(const char* name, EditMerge merge = {}, bool marksModified = true);
  // Closes what begin opened; the outermost end closes the step (a step that changed nothing is
  // no step). Returns true when the history changed (a step was added, grown or dropped).
  bool end(const ProgramList& list);
  bool recording() const { return depth_ > 0 && !applying_; }
  // The changes, reported while a step is open (ignored otherwise and while a step is applied).
  void rowsInserted(const ProgramList& list, int first, int count);  // after the insert
  void rowsErasing(const ProgramList& list, int first, int count);   // before the erase
  void rowChanging(const ProgramList& list, int row);                 // before a row's cells are written
  void bannerChanging(const ProgramList& list);                       // before the banner is written

  // ---- undo and redo ----
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  // The name of the step undo or redo would apply; null when there is none.
  const char* undoName() const { return undo_.empty() ? nullptr : undo_.back().name; }
  const char* redoName() const { return redo_.empty() ? nullptr : redo_.back().name; }
  // Applies the step back (or again) through the target; false when there was none.
  bool undo(EditTarget& target);
  bool redo(EditTarget& target);

  // ---- the saved state ----
  // The document as it is now is the one in its file.
  void markSaved();
  // The saved state can no longer be reached (the document changed outside the history).
  void forgetSaved() { savedState_ = kLost; }
  bool modifiedSinceSaved() const;
  // A new document (new list, opened file): no steps, and it is the saved one.
  void clear();

  // ---- size ----
  std::size_t bytes() const { return bytes_; }  // what the kept steps hold, about
  std::size_t undoCount() const { return undo_.size(); }
  std::size_t redoCount() const { return redo_.size(); }
  const Limits& limits() const { return limits_; }

 private:
  struct Change {
    enum class Kind : uint8_t { Insert, Erase, Row, Banner };
    Kind kind = Kind::Row;
    bool pending = false;  // Row, Banner: the after-state is still to be taken
    int at = 0;
    std::vector<ListCells> rows;  // Insert, Erase: the rows; Row: before, after
    std::string before, after;    // Banner
  };
  struct Step {
    const char* name = "";
    EditMerge merge;
    bool marksModified = true;
    uint64_t id = 0;  // the document after this step is state `id`
    std::size_t bytes = 0;
    std::vector<Change> changes;
  };
  static constexpr uint64_t kLost = ~uint64_t{0};

  void settle(const ProgramList& list);  // takes the pending after-states
  Change& add(Change::Kind kind, int at);
  static std::size_t BytesOf(const Step& step);
  uint64_t currentState() const { return undo_.empty() ? baseState_ : undo_.back().id; }
  void trim();

  Limits limits_;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  Step open_;
  int depth_ = 0;
  bool applying_ = false;
  bool joinable_ = false;  // the top step may take the next step of its key
  uint64_t nextId_ = 1;
  uint64_t baseState_ = 0;   // the state below the oldest kept step
  uint64_t savedState_ = 0;  // the state in the file, kLost when unreachable
  std::size_t bytes_ = 0;
};

}  // namespace tv
