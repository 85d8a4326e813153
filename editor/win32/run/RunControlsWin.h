#pragma once
// Wires the Win32 run components to an EditorRun, as the Qt editor's WidgetRunView does: the
// run buttons' clicks, the time bar's scrolling and moves, the preview's pointer events and its
// frame timer. The window's EditorRunView forwards setButtons, showTimeBar, setTimerOn,
// clearPreview and framePainted to the same components.
#include "EditorRun.h"

#include <functional>
#include <string>

namespace tv::win32 {

class EditorPreviewWin;
class RunBarWin;
class TimeBarWin;

struct RunControls {
  RunBarWin* runBar = nullptr;
  TimeBarWin* timeBar = nullptr;
  EditorPreviewWin* preview = nullptr;
  // Panel 2 of stbMain: the pointer readout on every move over the preview.
  std::function<void(const std::string& readout)> pointerReadout;
};

// Any component may be null. The run and the components must outlive the wiring's use.
void ConnectRunControls(EditorRun& run, const RunControls& controls);

}  // namespace tv::win32
