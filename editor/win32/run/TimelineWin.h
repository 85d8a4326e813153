#pragma once
// The Win32 editor's timeline under the preview: a child window named "タイムライン" with its own
// horizontal scroll bar, the time ruler, the list's start, every launching row as a cue (a marker
// at its break in the row's colour, outlined while selected, its type's first character beside
// it) and the playback position. The Win32 face has no music, so the cues sit on the ruler alone.
// Clicks, drags, keys and the wheel go to the editor's Timeline rules and the session's commands.
#include "EditorRun.h"
#include "EditorSession.h"
#include "Timeline.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace tv::win32 {

inline constexpr wchar_t kTimelineClass[] = L"TarvelleTimeline";
inline constexpr int kTimelineHeight = 96;  // design pixels (96 dpi), with the scroll bar

class TimelineWin {
 public:
  TimelineWin() = default;
  ~TimelineWin();
  TimelineWin(const TimelineWin&) = delete;
  TimelineWin& operator=(const TimelineWin&) = delete;

  // previewCentre: the preview's centre in its pixels, where a double-click's row is placed.
  bool create(HINSTANCE instance, HWND parent, int id, EditorSession& session, EditorRun& run,
              std::function<POINT()> previewCentre, HFONT font = nullptr);
  HWND window() const { return hwnd_; }
  void move(int x, int y, int width, int height);

  // The list changed (its cues are worked out anew when next needed) or the selection did.
  void listChanged();
  void selectionChanged();
  // A frame of the run: the position line follows the run.
  void runTicked();

  Timeline& timeline() { ensureList(); return timeline_; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  void ensureList();
  void paint(HDC dc, const RECT& client);
  void syncScroll();
  void scrolled(int code);
  void moveSelection(int64_t ticks);
  void mouseDown(int x, int y, bool extend);
  void mouseMove(int x);
  void changed();  // the list was changed here: cues anew, shown at once

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  EditorSession* session_ = nullptr;
  EditorRun* run_ = nullptr;
  std::function<POINT()> previewCentre_;
  Timeline timeline_;
  bool stale_ = true;
  int64_t positionMs_ = -1;
  std::vector<TimelineCueLayout> cues_;
};

}  // namespace tv::win32
