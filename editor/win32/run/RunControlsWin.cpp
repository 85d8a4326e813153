/*
 * Hangs callbacks on the run bar, time bar and preview that pass user input on to an EditorRun.
 * Each assignment replaces the callback that was there.
 */
#include "RunControlsWin.h"

#include "EditorPreviewWin.h"
#include "RunBarWin.h"
#include "TimeBarWin.h"

namespace tv::win32 {

void ConnectRunControls(EditorRun& run, const RunControls& c) {
  if (c.runBar) {
    // The callbacks hold a reference to run, not a copy, and run on every later event, long after
    // this function has returned.
    c.runBar->onClick = [&run](RunButton b) {
      switch (b) {
        case RunButton::Begin: run.sbnBeginClick(); break;
        case RunButton::Rec: run.sbnRecClick(); break;
        case RunButton::Play: run.sbnPlayClick(); break;
        case RunButton::End: run.sbnEndClick(); break;
        case RunButton::Stay: run.sbnStayClick(); break;
        case RunButton::Stop: run.sbnStopClick(); break;
      }
    };
  }
  if (c.timeBar) {
    c.timeBar->onScroll = [&run](EditorRun::ScrollKind kind, int before) { run.slbTimeScroll(kind, before); };
    c.timeBar->onPositionChanged = [&run](int position) { run.slbTimeChange(position); };
  }
  if (EditorPreviewWin* p = c.preview) {
    p->onLeftButtonDown = [&run](int x, int y) { run.pbxScreenMouseDown(x, y); };
    // The readout function is copied into the callback, since c need not outlive this call. It
    // gets its text before the run handles the move.
    p->onPointerMoved = [&run, readout = c.pointerReadout](int x, int y, const std::string& text) {
      if (readout) readout(text);
      run.pbxScreenMouseMove(x, y);
    };
    p->onLeftButtonUp = [&run](int, int) { run.pbxScreenMouseUp(); };
    p->onFrameTimer = [&run] { run.TimFireTimer(); };
  }
}

}  // namespace tv::win32
