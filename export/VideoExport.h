#pragma once
// Export of a show as a video: a frame source (the renderer's show session or the editor's run)
// is driven one tick at a time, each canvas is encoded as it is drawn and the launch sounds of
// that tick are mixed into the audio track, so nothing but the current frame is held.
//
// The file is written as a pending file beside the target (PendingFile: unnamed on Linux) and put
// under the target's name at the end: a refusal, a failure (encoder, full disk), a cancel or a
// killed process leaves no partial file and an earlier file of the target's name as it was. The
// video has the permission bits of a new file under the umask, or those of the file it replaces.
#include "LaunchSoundMix.h"
#include "MusicTrack.h"
#include "VideoEncoder.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tv::video {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Runs one tick of the show.
  virtual void advance() = 0;
  // The canvas after the last tick.
  virtual const QImage& frame() const = 0;
};

struct ExportRequest {
  QString path;       // the target; its extension chooses the format
  int frames = 0;     // ticks to run, one frame each
  bool sound = true;  // an audio track (mp4, webm); false leaves it out
  // The list's music under the launch sounds (none: the launch sounds alone).
  std::shared_ptr<const MusicTrack> music = nullptr;
};

enum class ExportStatus {
  Done,
  Refused,    // unknown extension, or a size or codec the encoder refuses; nothing written
  Failed,     // the file could not be created or written, or the encoder failed on the way
  Cancelled,  // stopped on request; nothing written
};

struct ExportResult {
  ExportStatus status = ExportStatus::Done;
  std::string message;  // English, for the command line and the editor's message box
};

struct ExportHooks {
  // After every frame: frames done, frames in all. Runs on the exporting thread.
  std::function<void(int done, int total)> progress;
  // Checked before every frame; set from another thread or a signal handler.
  const std::atomic<bool>* cancel = nullptr;
  // The encoder to write with (tests inject failures); default FFmpeg.
  std::function<std::unique_ptr<VideoEncoder>()> makeEncoder;
};

// Why a video at `path` of width x height pixels and `frames` frames cannot be written: an
// unknown extension, a size that its format or FFmpeg does not take, a length beyond
// kMaxVideoFrames (VideoLimits). nullopt: it may be written. frames nullopt: the length is not
// known yet (a pass of a list still to be counted). Every export asks this before it makes
// anything of the video's size (a canvas, a frame source, music, an encoder), and ExportVideo
// asks it again with the length.
std::optional<ExportResult> ExportRefusal(const QString& path, int width, int height, std::optional<int> frames);

// Makes the frame source of an export; null, with `error` set, when it cannot.
using FrameSourceMaker = std::function<std::unique_ptr<FrameSource>(std::string& error)>;

// width x height: the source's frame size. cues: the port into which the source's engine plays
// its launch sounds (null: a silent show; the audio track, when asked for, is silence). The
// source is made only once the request has passed ExportRefusal and its file has been created,
// before the encoder; it is gone when the export returns. A source that cannot be made fails the
// export with its error.
ExportResult ExportVideo(const ExportRequest& request, const FrameSourceMaker& makeSource, int width, int height,
                         RecordingSoundPort* cues, const ExportHooks& hooks = {});

// As above, with a source that the caller has made already.
ExportResult ExportVideo(const ExportRequest& request, FrameSource& source, int width, int height,
                         RecordingSoundPort* cues, const ExportHooks& hooks = {});

}  // namespace tv::video
