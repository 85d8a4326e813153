/*
 * Records document changes as steps on two stacks and replays them through an EditTarget. Between
 * begin and the outermost end, the reporting methods append changes to open_; end drops those that
 * changed nothing and pushes what is left onto undo_. Undo and redo move a step from one stack to
 * the other. A step's id also names the document state after it, which is how the saved state is
 * found again.
 */
#include "EditHistory.h"

#include <algorithm>

namespace tv {

namespace {

// Bytes a string holds outside itself.
std::size_t HeapOf(const std::string& s) {
  static const std::size_t inPlace = std::string().capacity();
  return s.capacity() > inPlace ? s.capacity() + 1 : 0;
}

// Comparing with rowCount minus count avoids overflow in first plus count. With 5 rows and first
// 3, a count of 2 passes and 3 fails.
bool InRange(const ProgramList& list, int first, int count) {
  return first >= 0 && count >= 0 && first <= list.rowCount() - count;
}

}  // namespace

void EditHistory::begin(const char* name, EditMerge merge, bool marksModified) {
  if (applying_) return;
  if (depth_++ > 0) return;
  open_ = Step{};
  open_.name = name ? name : "";
  open_.merge = merge;
  open_.marksModified = marksModified;
  // The step grows the one before it: same key, nothing in between, and not over the saved state.
  if (merge.kind != 0 && joinable_ && !undo_.empty() && undo_.back().merge == merge &&
      currentState() != savedState_) {
    // The older step replaces open_ whole, so its name, marksModified and id win over the ones
    // just set. Its nonzero id tells end that the step is grown.
    open_ = std::move(undo_.back());
    undo_.pop_back();
    bytes_ -= open_.bytes;
  }
}

bool EditHistory::end(const ProgramList& list) {
  if (applying_ || depth_ == 0) return false;
  if (--depth_ > 0) return false;
  settle(list);
  std::erase_if(open_.changes, [](const Change& c) {
    return (c.kind == Change::Kind::Row && c.rows[0] == c.rows[1]) ||
           (c.kind == Change::Kind::Banner && c.before == c.after);
  });
  const bool grown = open_.id != 0;
  Step step = std::move(open_);
  open_ = Step{};
  if (step.changes.empty()) {
    // A grown step that came back to where it began is gone as a whole.
    joinable_ = false;
    return grown;
  }
  // A grown step keeps its id and finds redo_ already empty: a new step clears it before joinable_
  // is set, and undo and redo reset joinable_.
  if (!grown) {
    step.id = nextId_++;
    bytes_ -= std::min(bytes_, [this] {
      std::size_t n = 0;
      for (const Step& s : redo_) n += s.bytes;
      return n;
    }());
    redo_.clear();
  }
  // Shrinking comes first because BytesOf counts capacity, not size.
  step.changes.shrink_to_fit();
  step.bytes = BytesOf(step);
  bytes_ += step.bytes;
  joinable_ = step.merge.kind != 0;
  undo_.push_back(std::move(step));
  trim();
  return true;
}

EditHistory::Change& EditHistory::add(Change::Kind kind, int at) {
  Change& c = open_.changes.emplace_back();
  c.kind = kind;
  c.at = at;
  return c;
}

void EditHistory::settle(const ProgramList& list) {
  for (Change& c : open_.changes) {
    if (!c.pending) continue;
    c.pending = false;
    if (c.kind == Change::Kind::Banner) {
      c.after = list.banner;
    } else if (c.kind == Change::Kind::Row && c.at < list.rowCount()) {
      c.rows[1] = list.rows[static_cast<std::size_t>(c.at)];
    }
  }
}

void EditHistory::rowsInserted(const ProgramList& list, int first, int count) {
  if (!recording() || count <= 0 || !InRange(list, first, count)) return;
  settle(list);
  Change& c = add(Change::Kind::Insert, first);
  c.rows.assign(list.rows.begin() + first, list.rows.begin() + first + count);
}

void EditHistory::rowsErasing(const ProgramList& list, int first, int count) {
  if (!recording() || count <= 0 || !InRange(list, first, count)) return;
  // Runs before the rows go, while a pending row change can still read its cells at its index.
  settle(list);
  Change& c = add(Change::Kind::Erase, first);
  c.rows.assign(list.rows.begin() + first, list.rows.begin() + first + count);
}

void EditHistory::rowChanging(const ProgramList& list, int row) {
  if (!recording() || !InRange(list, row, 1)) return;
  // The same row written again: the change keeps its first before-state.
  if (!open_.changes.empty() && open_.changes.back().kind == Change::Kind::Row && open_.changes.back().at == row) {
    // Only the last change is looked at, because an insert or erase in between can make the same
    // index a different row.
    open_.changes.back().pending = true;
    return;
  }
  settle(list);
  Change& c = add(Change::Kind::Row, row);
  c.rows.reserve(2);
  // Slot 0 is the before-state; slot 1 repeats it until settle writes the after-state there.
  c.rows.push_back(list.rows[static_cast<std::size_t>(row)]);
  c.rows.push_back(list.rows[static_cast<std::size_t>(row)]);
  c.pending = true;
}

void EditHistory::bannerChanging(const ProgramList& list) {
  if (!recording()) return;
  for (Change& c : open_.changes) {
    if (c.kind == Change::Kind::Banner) {
      // The banner written again in this step: the first before-state stays.
      c.pending = true;
      return;
    }
  }
  settle(list);
  Change& c = add(Change::Kind::Banner, 0);
  c.before = list.banner;
  c.after = list.banner;
  c.pending = true;
}

bool EditHistory::undo(EditTarget& target) {
  if (undo_.empty() || depth_ > 0) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // While this is set, begin, end and the reporting methods ignore calls, so the replay is not
  // recorded as a new step.
  applying_ = true;
  // Backwards, because each index assumes the changes before it are in place. After an insert at 2
  // and a write to row 2, the write is reverted first, then the row is erased.
  for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) {
    switch (it->kind) {
      case Change::Kind::Insert: target.eraseRows(it->at, static_cast<int>(it->rows.size())); break;
      case Change::Kind::Erase: target.insertRows(it->at, it->rows); break;
      case Change::Kind::Row: target.setRow(it->at, it->rows[0]); break;
      case Change::Kind::Banner: target.setBanner(it->before); break;
    }
  }
  applying_ = false;
  // bytes_ stays as it is, since it counts the steps of both stacks.
  redo_.push_back(std::move(step));
  joinable_ = false;
  return true;
}

bool EditHistory::redo(EditTarget& target) {
  if (redo_.empty() || depth_ > 0) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  applying_ = true;
  for (const Change& c : step.changes) {
    switch (c.kind) {
      case Change::Kind::Insert: target.insertRows(c.at, c.rows); break;
      case Change::Kind::Erase: target.eraseRows(c.at, static_cast<int>(c.rows.size())); break;
      case Change::Kind::Row: target.setRow(c.at, c.rows[1]); break;
      case Change::Kind::Banner: target.setBanner(c.after); break;
    }
  }
  applying_ = false;
  undo_.push_back(std::move(step));
  joinable_ = false;
  return true;
}

void EditHistory::markSaved() {
  savedState_ = currentState();
  joinable_ = false;
}

bool EditHistory::modifiedSinceSaved() const {
  if (savedState_ == currentState()) return false;
  if (savedState_ == kLost) return true;
  // The saved state below the present one: undone steps lie between.
  bool marks = false;
  // With steps 1, 2 and 3 done and state 1 saved, the walk passes steps 3 and 2 and tells whether
  // either marks the document modified.
  for (std::size_t i = undo_.size(); i-- > 0;) {
    marks = marks || undo_[i].marksModified;
    if ((i == 0 ? baseState_ : undo_[i - 1].id) == savedState_) return marks;
  }
  // Above it: steps to redo lie between.
  marks = false;
  // The next step to redo is at the back, so this walk goes forward in time, and a step's own id
  // is the state that redoing it reaches.
  for (std::size_t i = redo_.size(); i-- > 0;) {
    marks = marks || redo_[i].marksModified;
    if (redo_[i].id == savedState_) return marks;
  }
  // The saved state is on neither stack, having been trimmed away or dropped with the redo steps,
  // so the document counts as modified.
  return true;
}

void EditHistory::clear() {
  undo_.clear();
  redo_.clear();
  open_.changes.clear();
  baseState_ = nextId_++;
  savedState_ = baseState_;
  bytes_ = 0;
  joinable_ = false;
}

std::size_t EditHistory::BytesOf(const Step& step) {
  std::size_t n = sizeof(Step) + step.changes.capacity() * sizeof(Change);
  for (const Change& c : step.changes) {
    n += c.rows.capacity() * sizeof(ListCells) + HeapOf(c.before) + HeapOf(c.after);
    for (const ListCells& row : c.rows)
      for (const std::string& cell : row) n += HeapOf(cell);
  }
  return n;
}

void EditHistory::trim() {
  while (!undo_.empty() && (undo_.size() + redo_.size() > limits_.steps || bytes_ > limits_.bytes)) {
    // The state after the dropped step becomes the lowest one undo can reach. A single step over
    // the byte limit is dropped too, leaving nothing to undo.
    baseState_ = undo_.front().id;
    bytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
}

}  // namespace tv
