#include "VideoEncoder.h"

#include "GifPalette.h"
#include "VideoLimits.h"
#include "YuvFrame.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace tv::video {

std::optional<VideoFormat> VideoFormatOfPath(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "mp4") return VideoFormat::Mp4;
  if (ext == "webm") return VideoFormat::WebM;
  if (ext == "gif") return VideoFormat::Gif;
  return std::nullopt;
}

bool HasSound(VideoFormat format) { return format != VideoFormat::Gif; }

int EncodedSide(VideoFormat format, int side) { return format == VideoFormat::Mp4 ? side + (side & 1) : side; }

namespace {

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

int EncoderThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

// H.264 frames the encoder looks ahead (rate control, macroblock tree): one. Every frame it holds
// costs memory (some 50 MB at 3840 x 2160), and the show's frames change little from one to the
// next: a longer look-ahead made the file larger here, not smaller.
constexpr int kH264LookAhead = 1;
// Each frame thread of the H.264 encoder holds a picture and a reference frame with its half-pixel
// planes: about 8.5 bytes a pixel, measured. The threads together get kH264ThreadBytes: at
// 1920 x 1080 that is all of EncoderThreads(); a picture for which it is fewer (3840 x 2160: two)
// is encoded in slices instead (see openVideo).
constexpr double kH264ThreadBytesPerPixel = 8.5;
constexpr double kH264ThreadBytes = 160e6;

// VP9 frames held ahead of the one encoded (see openVideo).
constexpr int kVp9LagFrames = 0;

int H264Threads(int width, int height) {
  const int fit = static_cast<int>(kH264ThreadBytes / (kH264ThreadBytesPerPixel * width * height));
  return std::clamp(fit, 1, EncoderThreads());
}

// Jobs worked one after another on a thread of their own, in the order they were posted. After a
// job that fails (returns false) the rest are dropped.
class JobThread {
 public:
  JobThread() : thread_([this] { run(); }) {}
  ~JobThread() { stop(); }
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // The job's number: waitFor() of it returns once it has been worked (or dropped).
  uint64_t post(std::function<bool()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_all();
    return ++posted_;
  }
  void waitFor(uint64_t job) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return worked_ >= job; });
  }
  void waitAll() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return worked_ >= posted_; });
  }
  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  // Drops what is queued, lets the job at hand end and ends the thread.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      wake_.notify_all();
    }
    thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) break;
      std::function<bool()> job = std::move(jobs_.front());
      jobs_.pop_front();
      const bool drop = failed_;
      lock.unlock();
      const bool ok = drop || job();
      lock.lock();
      if (!ok) failed_ = true;
      ++worked_;
      done_.notify_all();
    }
    worked_ = posted_;  // the dropped ones too: nobody waits for ever
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::function<bool()>> jobs_;
  uint64_t posted_ = 0, worked_ = 0;
  bool failed_ = false, stopping_ = false;
  std::thread thread_;
};

// The codecs and the file are worked on a thread of their own (JobThread), while the caller draws
// the next frame and converts it into the other of two pictures: at 3840 x 2160 drawing and
// converting a frame take about as long as encoding it, and one after the other they took twice as
// long.
class FfmpegEncoder : public VideoEncoder {
 public:
  FfmpegEncoder() { av_log_set_level(AV_LOG_ERROR); }  // the codecs' statistics are not for our users
  ~FfmpegEncoder() override {
    worker_.stop();
    close();
  }

  EncoderStatus open(const QString& path, VideoFormat format, int width, int height, bool audio) override;
  bool writeFrame(const QImage& frame) override;
  bool writeAudio(const float* samples, size_t count) override;
  bool finish() override;
  std::string error() const override {
    std::lock_guard lock(errorMutex_);
    return error_;
  }

 private:
  EncoderStatus openVideo(int width, int height);
  EncoderStatus openAudio();
  bool send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  // On the worker: the samples (at most a frame's) as the next audio frame.
  bool sendAudioFrame(const std::vector<float>& samples);
  // Posts the next `count` pending samples as an audio frame.
  void postAudioFrame(size_t count);
  // The worker's failure, as a false return of the caller's call.
  bool workerFailed() { return worker_.failed() && !fail("the encoder failed"); }
  bool fail(std::string why) {
    std::lock_guard lock(errorMutex_);
    if (error_.empty()) error_ = std::move(why);
    return false;
  }
  bool ioFailed() { return out_ && out_->pb && out_->pb->error < 0 && !fail("cannot write the file: " + AvError(out_->pb->error)); }
  void close();

  VideoFormat format_ = VideoFormat::Mp4;
  int width_ = 0, height_ = 0;
  AVFormatContext* out_ = nullptr;
  bool headerWritten_ = false;
  AVCodecContext* video_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* pictures_[2] = {nullptr, nullptr};  // taken in turn; the worker encodes the one
  uint64_t pictureJob_[2] = {0, 0};             // the job that last encodes each
  AVFrame* sound_ = nullptr;                    // the worker's
  size_t audioFrameSize_ = 0;                   // its samples
  AVPacket* packet_ = nullptr;                  // the worker's
  int64_t nextFrame_ = 0;
  int64_t nextSample_ = 0;  // the worker's
  std::vector<float> pending_;
  mutable std::mutex errorMutex_;
  std::string error_;
  JobThread worker_;  // last: it ends first
};

void FfmpegEncoder::close() {
  if (out_ && out_->pb && !(out_->oformat->flags & AVFMT_NOFILE)) avio_closep(&out_->pb);
  avformat_free_context(out_);
  out_ = nullptr;
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  for (AVFrame*& f : pictures_) av_frame_free(&f);
  av_frame_free(&sound_);
  av_packet_free(&packet_);
}

EncoderStatus FfmpegEncoder::open(const QString& path, VideoFormat format, int width, int height, bool audio) {
  format_ = format;
  width_ = width;
  height_ = height;
  if (std::string why = VideoSizeRefusal(format, width, height); !why.empty()) {
    fail(std::move(why));
    return EncoderStatus::Refused;
  }
  const char* muxer = format == VideoFormat::Mp4 ? "mp4" : format == VideoFormat::WebM ? "webm" : "gif";
  const QByteArray file = QFile::encodeName(path);
  if (avformat_alloc_output_context2(&out_, nullptr, muxer, file.constData()) < 0 || !out_) {
    fail(std::string("no ") + muxer + " writer in this FFmpeg");
    return EncoderStatus::Refused;
  }
  packet_ = av_packet_alloc();
  if (const EncoderStatus s = openVideo(width, height); s != EncoderStatus::Ok) return s;
  if (audio && HasSound(format)) {
    if (const EncoderStatus s = openAudio(); s != EncoderStatus::Ok) return s;
  }
  if (int r = avio_open(&out_->pb, file.constData(), AVIO_FLAG_WRITE); r < 0) {
    fail("cannot create the file: " + AvError(r));
    return EncoderStatus::Failed;
  }
  AVDictionary* opts = nullptr;
  if (format == VideoFormat::Gif) av_dict_set(&opts, "loop", "0", 0);  // loop for ever
  // The index (moov) before the media data, so that a player or a browser starts at once.
  if (format == VideoFormat::Mp4) av_dict_set(&opts, "movflags", "+faststart", 0);
  const int r = avformat_write_header(out_, &opts);
  av_dict_free(&opts);
  if (r < 0) {
    fail("cannot write the file's header: " + AvError(r));
    return EncoderStatus::Failed;
  }
  headerWritten_ = true;
  return EncoderStatus::Ok;
}

EncoderStatus FfmpegEncoder::openVideo(int width, int height) {
  const char* name = format_ == VideoFormat::Mp4 ? "libx264" : format_ == VideoFormat::WebM ? "libvpx-vp9" : "gif";
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) {
    fail(std::string("no ") + name + " encoder in this FFmpeg");
    return EncoderStatus::Refused;
  }
  video_ = avcodec_alloc_context3(codec);
  video_->width = EncodedSide(format_, width);
  video_->height = EncodedSide(format_, height);
  video_->time_base = AVRational{1, kFramesPerSecond};
  video_->framerate = AVRational{kFramesPerSecond, 1};
  video_->sample_aspect_ratio = AVRational{1, 1};
  if (format_ == VideoFormat::Gif) {
    video_->pix_fmt = AV_PIX_FMT_PAL8;
    // Every frame whole: frames carry palettes of their own, so the encoder's comparison of
    // palette indices between frames would not compare colours.
    av_opt_set_int(video_->priv_data, "gifflags", 0, 0);
  } else {
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    video_->colorspace = AVCOL_SPC_SMPTE170M;
    video_->color_primaries = AVCOL_PRI_SMPTE170M;
    video_->color_trc = AVCOL_TRC_SMPTE170M;
    video_->color_range = AVCOL_RANGE_MPEG;
    video_->gop_size = 10 * kFramesPerSecond;
    video_->thread_count = EncoderThreads();
    if (format_ == VideoFormat::Mp4) {
      // The show is mostly black with small sharp dots: a fast preset at a constant quality. No
      // B-frames and a short look-ahead: each held frame costs memory, and they buy little here.
      av_opt_set(video_->priv_data, "preset", "veryfast", 0);
      av_opt_set(video_->priv_data, "crf", "20", 0);
      av_opt_set_int(video_->priv_data, "rc-lookahead", kH264LookAhead, 0);
      video_->max_b_frames = 0;  // each would be one more frame held
      video_->thread_count = H264Threads(video_->width, video_->height);
      if (video_->thread_count < EncoderThreads()) {
        // A picture too large for a frame thread a core: the threads share one frame in slices,
        // at the faster preset (a 3840 x 2160 frame took 80 ms of a core at veryfast, and two
        // frame threads took 0.55-0.9 x the playing time; in slices at superfast 0.4 x, for
        // some 300 MB in all and a file about twice the size).
        av_opt_set(video_->priv_data, "preset", "superfast", 0);
        video_->thread_type = FF_THREAD_SLICE;
        video_->thread_count = EncoderThreads();
      }
    } else {
      video_->bit_rate = 0;
      av_opt_set(video_->priv_data, "crf", "24", 0);
      av_opt_set(video_->priv_data, "deadline", "realtime", 0);
      av_opt_set(video_->priv_data, "cpu-used", "8", 0);
      // Rows of a tile encoded by all threads at once, so that the threads need no tile columns
      // of their own.
      av_opt_set(video_->priv_data, "row-mt", "1", 0);
      // The encoder holds this many frames ahead (its default, 25, held some 350 MB at 3840 x
      // 2160); at the real-time deadline it draws no alternate reference from them, so the
      // file is the same size without them, and no slower.
      av_opt_set_int(video_->priv_data, "lag-in-frames", kVp9LagFrames, 0);
    }
  }
  if (out_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int r = avcodec_open2(video_, codec, nullptr); r < 0) {
    fail(std::string(name) + " refuses a picture of " + std::to_string(width) + "x" + std::to_string(height) + ": " +
         AvError(r));
    return EncoderStatus::Refused;
  }
  videoStream_ = avformat_new_stream(out_, nullptr);
  videoStream_->time_base = video_->time_base;
  videoStream_->avg_frame_rate = video_->framerate;
  avcodec_parameters_from_context(videoStream_->codecpar, video_);

  for (AVFrame*& picture : pictures_) {
    picture = av_frame_alloc();
    picture->format = video_->pix_fmt;
    picture->width = video_->width;
    picture->height = video_->height;
    if (av_frame_get_buffer(picture, 0) < 0) {
      fail("out of memory");
      return EncoderStatus::Failed;
    }
  }
  return EncoderStatus::Ok;
}

EncoderStatus FfmpegEncoder::openAudio() {
  const char* name = format_ == VideoFormat::Mp4 ? "aac" : "libopus";
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) {
    fail(std::string("no ") + name + " encoder in this FFmpeg");
    return EncoderStatus::Refused;
  }
  audio_ = avcodec_alloc_context3(codec);
  audio_->sample_fmt = format_ == VideoFormat::Mp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
  audio_->sample_rate = kAudioRate;
  av_channel_layout_default(&audio_->ch_layout, 1);
  audio_->bit_rate = format_ == VideoFormat::Mp4 ? 128000 : 96000;
  audio_->time_base = AVRational{1, kAudioRate};
  if (out_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int r = avcodec_open2(audio_, codec, nullptr); r < 0) {
    fail(std::string("cannot open the ") + name + " encoder: " + AvError(r));
    return EncoderStatus::Refused;
  }
  audioStream_ = avformat_new_stream(out_, nullptr);
  audioStream_->time_base = audio_->time_base;
  avcodec_parameters_from_context(audioStream_->codecpar, audio_);
  sound_ = av_frame_alloc();
  sound_->format = audio_->sample_fmt;
  sound_->sample_rate = kAudioRate;
  av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
  sound_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 1024;
  audioFrameSize_ = static_cast<size_t>(sound_->nb_samples);
  if (av_frame_get_buffer(sound_, 0) < 0) {
    fail("out of memory");
    return EncoderStatus::Failed;
  }
  return EncoderStatus::Ok;
}

bool FfmpegEncoder::send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
  int r = avcodec_send_frame(codec, frame);
  if (r < 0) return fail("the encoder failed: " + AvError(r));
  for (;;) {
    r = avcodec_receive_packet(codec, packet_);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
    if (r < 0) return fail("the encoder failed: " + AvError(r));
    av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    r = av_interleaved_write_frame(out_, packet_);
    if (r < 0) return fail("cannot write the file: " + AvError(r));
  }
  return !ioFailed();
}

bool FfmpegEncoder::writeFrame(const QImage& image) {
  if (!headerWritten_) return fail("not open");
  if (workerFailed()) return false;
  if (image.width() != width_ || image.height() != height_) return fail("a frame of the wrong size");
  const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  const size_t turn = static_cast<size_t>(nextFrame_ % 2);
  worker_.waitFor(pictureJob_[turn]);  // the worker is done with this picture
  AVFrame* picture = pictures_[turn];
  if (av_frame_make_writable(picture) < 0) return fail("out of memory");
  if (format_ == VideoFormat::Gif) {
    const IndexedFrame f = IndexFrame(rgb, picture->data[0], picture->linesize[0]);
    std::memcpy(picture->data[1], f.palette.data(), AVPALETTE_SIZE);
  } else {
    Yuv420Planes planes{{picture->data[0], picture->data[1], picture->data[2]},
                        {picture->linesize[0], picture->linesize[1], picture->linesize[2]},
                        video_->width,
                        video_->height};
    ConvertToYuv420(rgb, planes);
  }
  picture->pts = nextFrame_++;
  pictureJob_[turn] = worker_.post([this, picture] { return send(video_, videoStream_, picture); });
  return true;
}

bool FfmpegEncoder::sendAudioFrame(const std::vector<float>& samples) {
  if (av_frame_make_writable(sound_) < 0) return fail("out of memory");
  const size_t frameSize = audioFrameSize_;
  auto* dst = reinterpret_cast<float*>(sound_->data[0]);  // mono: planar and packed alike
  std::copy(samples.begin(), samples.end(), dst);
  std::fill(dst + samples.size(), dst + frameSize, 0.0f);
  sound_->pts = nextSample_;
  nextSample_ += static_cast<int64_t>(frameSize);
  return send(audio_, audioStream_, sound_);
}

void FfmpegEncoder::postAudioFrame(size_t count) {
  std::vector<float> samples(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(count));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(count));
  worker_.post([this, samples = std::move(samples)] { return sendAudioFrame(samples); });
}

bool FfmpegEncoder::writeAudio(const float* samples, size_t count) {
  if (!audio_) return true;
  if (workerFailed()) return false;
  pending_.insert(pending_.end(), samples, samples + count);
  while (pending_.size() >= audioFrameSize_) postAudioFrame(audioFrameSize_);
  return true;
}

bool FfmpegEncoder::finish() {
  if (!headerWritten_) return fail("not open");
  if (audio_ && !pending_.empty()) postAudioFrame(pending_.size());
  worker_.post([this] {
    if (!send(video_, videoStream_, nullptr)) return false;
    if (audio_ && !send(audio_, audioStream_, nullptr)) return false;
    if (int r = av_write_trailer(out_); r < 0) return fail("cannot write the file's end: " + AvError(r));
    if (ioFailed()) return false;
    if (int r = avio_closep(&out_->pb); r < 0) return fail("cannot write the file: " + AvError(r));
    return true;
  });
  worker_.waitAll();
  return !workerFailed();
}

}  // namespace

std::unique_ptr<VideoEncoder> MakeFfmpegEncoder() { return std::make_unique<FfmpegEncoder>(); }

}  // namespace tv::video
