#pragma once
// What the pointer does on the timeline, the same on both faces: the face forwards a press, the
// moves of a drag and the release (in the timeline's pixels) and then only repaints and keeps the
// focus. Plain C++.
#include "EditorRun.h"
#include "EditorSession.h"
#include "Timeline.h"

namespace tv {

// A press at (x, y). On empty ground the time bar goes to the row that plays from there: false.
// On a marker its row is picked (extend, Shift or Ctrl: the selection widens to it; a plain press
// inside a wider selection keeps that selection for a drag) and a drag of the selection begins,
// its moves one step of the history: true.
bool TimelinePress(Timeline& timeline, EditorSession& session, EditorRun& run, int x, int y, bool extend);

// The pointer at x while a drag goes on (snap: the break onto the nearest beat or onset): the
// dragged rows are moved as far as it asks. True when it asked for a move.
bool TimelineDragTo(Timeline& timeline, EditorSession& session, double x, bool snap);

// The drag ends. A plain click (no move) on a marker of a wider selection makes its row the only
// current one: true.
bool TimelineRelease(Timeline& timeline, EditorSession& session, bool extend);

}  // namespace tv
