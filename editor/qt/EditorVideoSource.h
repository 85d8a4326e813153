#pragma once
// The editor's list as a frame source for a video: a copy of its rows and banner played by the
// editor's own run rules (EditorRun: rows launched when their Time has passed, misfires skipped,
// character rows taking the banner's characters, the playback ending when the last row has gone
// up and nothing burns any more) on a canvas of the chosen screen size at 100 %. Nothing of the
// window is touched: the run, its slot table, canvas and random source are the source's own.
// Plain C++ with Qt Gui only; it runs on a worker thread.
#include "BurstContext.h"
#include "BurstSlots.h"
#include "EditorRun.h"
#include "MtRandom.h"
#include "MusicLink.h"
#include "ProgramList.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "VideoExport.h"

#include <QFont>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tv {

// What the export takes from the editor when it starts, copied on the GUI thread.
struct EditorExportInput {
  ProgramList list;    // the rows (Type and Color as names) and the banner line
  BurstSounds sounds;  // the editor's launch sounds (switches of missing files off)
  QSize size;          // the chosen screen size (cmbSize), pixels
  QFont canvasFont;    // the text and glyph-cell font
  QFont glyphFont;     // the character bursts' raster font, as the preview's
  uint32_t seed = 1;   // rainbow colours
  std::optional<MusicLink> music;  // the list's music, decoded by the export itself
};

class EditorVideoSource : public video::FrameSource {
 public:
  // sound: where the launch cues go (null: silent).
  EditorVideoSource(const EditorExportInput& input, SoundPort* sound);
  ~EditorVideoSource() override;

  void advance() override;
  const QImage& frame() const override;
  // The playback has ended (in the last tick advanced).
  bool ended() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Ticks of one pass of the list: up to and including the tick in which the playback ends; -1
// when it has not ended within `limit` ticks or `cancel` was set meanwhile.
int EditorPassTicks(const EditorExportInput& input, int limit, const std::atomic<bool>* cancel = nullptr);

}  // namespace tv
