#include "VideoExport.h"

#include "FileSystem.h"
#include "VideoLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace tv::video {

namespace {

// A source made by its caller, lent to the export.
class LentSource : public FrameSource {
 public:
  explicit LentSource(FrameSource& source) : source_(source) {}
  void advance() override { source_.advance(); }
  const QImage& frame() const override { return source_.frame(); }

 private:
  FrameSource& source_;
};

}  // namespace

std::optional<ExportResult> ExportRefusal(const QString& path, int width, int height, std::optional<int> frames) {
  const std::string shown = path.toStdString();
  const std::optional<VideoFormat> format = VideoFormatOfPath(shown);
  if (!format) return ExportResult{ExportStatus::Refused, "unknown video type \"" + shown + "\" (use .mp4, .webm or .gif)"};
  if (std::string why = VideoSizeRefusal(*format, width, height); !why.empty()) return ExportResult{ExportStatus::Refused, why};
  if (frames) {
    if (std::string why = VideoFramesRefusal(*frames); !why.empty()) return ExportResult{ExportStatus::Refused, why};
  }
  return std::nullopt;
}

ExportResult ExportVideo(const ExportRequest& request, FrameSource& source, int width, int height,
                         RecordingSoundPort* cues, const ExportHooks& hooks) {
  return ExportVideo(
      request, [&source](std::string&) { return std::make_unique<LentSource>(source); }, width, height, cues, hooks);
}

ExportResult ExportVideo(const ExportRequest& request, const FrameSourceMaker& makeSource, int width, int height,
                         RecordingSoundPort* cues, const ExportHooks& hooks) {
  // Before the file, the source, the encoder and its pictures: a size or a length no video takes.
  if (std::optional<ExportResult> refused = ExportRefusal(request.path, width, height, request.frames)) return *refused;
  const std::string shown = request.path.toStdString();
  const VideoFormat format = *VideoFormatOfPath(shown);
  const QFileInfo target(request.path);
  if (target.isDir()) return {ExportStatus::Failed, "\"" + shown + "\" is a folder"};
  // Unnamed until complete where the system allows it, so that even a killed export leaves nothing.
  PendingFile pending;
  if (!pending.create(std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()))) {
    return {ExportStatus::Failed, "cannot create a file in \"" + target.absolutePath().toStdString() + "\""};
  }
  const QString writePath = QFile::decodeName(QByteArray::fromStdString(pending.writePath().string()));

  std::string why;
  const std::unique_ptr<FrameSource> made = makeSource(why);
  if (!made) return {ExportStatus::Failed, why.empty() ? "the frames cannot be drawn" : why};
  FrameSource& source = *made;

  std::unique_ptr<VideoEncoder> encoder = hooks.makeEncoder ? hooks.makeEncoder() : MakeFfmpegEncoder();
  const bool sound = request.sound && HasSound(format);
  switch (encoder->open(writePath, format, width, height, sound)) {
    case EncoderStatus::Ok: break;
    case EncoderStatus::Refused: return {ExportStatus::Refused, encoder->error()};
    case EncoderStatus::Failed: return {ExportStatus::Failed, "\"" + shown + "\": " + encoder->error()};
  }

  LaunchSoundMix mix(kAudioRate);
  if (cues) cues->setPlayingQuery([&mix] { return mix.isPlaying(); });
  struct QueryReset {
    RecordingSoundPort* port;
    ~QueryReset() {
      if (port) port->setPlayingQuery({});
    }
  } queryReset{cues};
  std::vector<float> samples(kSamplesPerTick);
  for (int k = 1; k <= request.frames; ++k) {
    if (hooks.cancel && hooks.cancel->load()) return {ExportStatus::Cancelled, "cancelled; nothing written"};
    if (cues) cues->setTick(k);
    source.advance();
    // Launch cues sound from the start of their tick; a stop (the end of a playback) comes after
    // the tick's frame, so it and what follows it act from the tick's end.
    std::vector<SoundCue> tickCues = cues ? cues->take() : std::vector<SoundCue>();
    auto firstStop = std::find_if(tickCues.begin(), tickCues.end(), [](const SoundCue& c) { return c.stop; });
    for (auto it = tickCues.begin(); it != firstStop; ++it) mix.apply(*it);
    if (sound) {
      mix.render(samples.data(), samples.size());
      if (request.music) request.music->mixInto(samples.data(), samples.size(), static_cast<int64_t>(k - 1) * kSamplesPerTick);
      if (!encoder->writeAudio(samples.data(), samples.size())) {
        return {ExportStatus::Failed, "\"" + shown + "\": " + encoder->error()};
      }
    }
    for (auto it = firstStop; it != tickCues.end(); ++it) mix.apply(*it);
    if (!encoder->writeFrame(source.frame())) return {ExportStatus::Failed, "\"" + shown + "\": " + encoder->error()};
    if (hooks.progress) hooks.progress(k, request.frames);
  }
  if (hooks.cancel && hooks.cancel->load()) return {ExportStatus::Cancelled, "cancelled; nothing written"};
  if (!encoder->finish()) return {ExportStatus::Failed, "\"" + shown + "\": " + encoder->error()};
  encoder.reset();

  if (!pending.publish()) return {ExportStatus::Failed, "cannot write \"" + shown + "\""};
  return {};
}

}  // namespace tv::video
