/*
 * Turns a press, its drag and its release into session edits. The press stores the grabbed row and
 * a fresh edit key in the timeline, each move sends the session only what is still missing, and
 * the release tells a click from a drag by the applied total.
 */
#include "TimelineInput.h"

#include <algorithm>

namespace tv {

bool TimelinePress(Timeline& timeline, EditorSession& session, EditorRun& run, int x, int y, bool extend) {
  const int row = timeline.hitTest(x, y);
  if (row < 0) {
    run.slbTimeChange(RowAtTick(timeline.timings(), timeline.tickAtX(x)));
    return false;
  }
  const EditorRowRange selected = session.selectedRows();
  if (extend) {
    session.SelectRows(std::min(selected.top, row), std::max(selected.bottom, row));
    // With rows 3 to 5 selected, a plain press on 4 skips both branches and keeps the selection,
    // while one on 7 makes 7 current.
    session.sgdListClick();
  } else if (row < selected.top || row > selected.bottom || selected.top == selected.bottom) {
    session.setCurrentCell(row, session.currentColumn());
  }
  timeline.beginDrag(row, session.selectedRows(), x, session.NewDragKey());
  return true;
}

bool TimelineDragTo(Timeline& timeline, EditorSession& session, double x, bool snap) {
  if (!timeline.dragging()) return false;
  const int64_t wanted = timeline.dragDelta(x, snap);
  int64_t& applied = timeline.dragApplied();
  if (wanted == applied) return false;
  // Only what MoveRows reports is added: wanted 10 with 4 applied asks for 6, and if 3 come back
  // the total is 7, so a later call asks again for the rest.
  applied += session.MoveRows(timeline.dragRows(), wanted - applied, timeline.dragEditKey());
  return true;
}

bool TimelineRelease(Timeline& timeline, EditorSession& session, bool extend) {
  if (!timeline.dragging()) return false;
  // Row and total are read before endDrag(), which discards the drag that holds them.
  const int row = timeline.dragGrabbedRow();
  const bool moved = timeline.dragApplied() != 0;
  timeline.endDrag();
  const EditorRowRange selected = session.selectedRows();
  if (moved || extend || selected.top == selected.bottom) return false;
  session.setCurrentCell(row, session.currentColumn());
  return true;
}

}  // namespace tv
