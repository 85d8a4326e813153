#include "MusicDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <system_error>

namespace tv::music {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FormatCloser {
  void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecFreer {
  void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct SwrFreer {
  void operator()(SwrContext* p) const { swr_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

class Decoder {
 public:
  Decoder(int rate, DecodedMusic& out) : rate_(rate), out_(out) {}

  std::string run(const std::filesystem::path& file) {
    const std::u8string u8 = file.u8string();
    const std::string name(u8.begin(), u8.end());
    AVFormatContext* raw = nullptr;
    if (int r = avformat_open_input(&raw, name.c_str(), nullptr, nullptr); r < 0) return "cannot open: " + AvError(r);
    format_.reset(raw);
    if (int r = avformat_find_stream_info(raw, nullptr); r < 0) return "not a music file: " + AvError(r);
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return "no audio stream that this FFmpeg decodes";
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_) return "out of memory";
    avcodec_parameters_to_context(codec_.get(), raw->streams[stream_]->codecpar);
    codec_->pkt_timebase = raw->streams[stream_]->time_base;  // for the skip of priming samples
    if (int r = avcodec_open2(codec_.get(), codec, nullptr); r < 0) return "cannot open the decoder: " + AvError(r);

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet || !frame_) return "out of memory";
    while (true) {
      const int r = av_read_frame(raw, packet.get());
      if (r == AVERROR_EOF) break;
      if (r < 0) return "cannot read: " + AvError(r);
      if (packet->stream_index == stream_) {
        // A damaged packet is skipped as a player skips it; the rest of the track still plays.
        if (avcodec_send_packet(codec_.get(), packet.get()) >= 0) {
          if (std::string e = drain(); !e.empty()) return e;
        }
      }
      av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec_.get(), nullptr);
    if (std::string e = drain(); !e.empty()) return e;
    if (swr_) {
      if (std::string e = convert(nullptr, 0); !e.empty()) return e;
    }
    if (out_.samples.empty()) return "no audio decoded";
    return {};
  }

 private:
  std::string drain() {
    while (true) {
      const int r = avcodec_receive_frame(codec_.get(), frame_.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
      if (r < 0) return {};  // a frame that does not decode is left out
      std::string e = convert(const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
      av_frame_unref(frame_.get());
      if (!e.empty()) return e;
    }
  }

  // The conversion is made for the frame in hand: its channel layout, sample format and rate.
  // Joined files (two MP3s cat together, a chained Ogg, an AAC stream that turns mono) change
  // them partway, and a conversion made for the old ones would read past the new frame's planes.
  std::string setup() {
    AVChannelLayout mono, in;
    av_channel_layout_default(&mono, 1);
    // A file that names no layout (a plain WAV of n channels) gets the usual one of n channels.
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, frame_->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&in, &frame_->ch_layout) < 0) return "out of memory";
    if (in.nb_channels <= 0 || frame_->sample_rate <= 0) {
      av_channel_layout_uninit(&in);
      return "a part of the track has no channels or no sample rate";
    }
    SwrContext* raw = nullptr;
    const int r = swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, rate_, &in,
                                      static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout_);
    inLayout_ = in;  // owned from here on
    if (r < 0 || !raw) return "no conversion for this audio: " + AvError(r);
    swr_.reset(raw);
    if (int e = swr_init(raw); e < 0) return "no conversion for this audio: " + AvError(e);
    inRate_ = frame_->sample_rate;
    inFormat_ = frame_->format;
    return {};
  }

  bool sameInput() const {
    if (frame_->sample_rate != inRate_ || frame_->format != inFormat_) return false;
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      return frame_->ch_layout.nb_channels == inLayout_.nb_channels;
    return av_channel_layout_compare(&frame_->ch_layout, &inLayout_) == 0;
  }

  std::string convert(const uint8_t** in, int count) {
    if (in && swr_ && !sameInput()) {
      // What the old conversion still holds belongs before the new part.
      if (std::string e = convert(nullptr, 0); !e.empty()) return e;
      swr_.reset();
    }
    if (!swr_) {
      if (!in) return {};
      if (std::string e = setup(); !e.empty()) return e;
    }
    const int room = swr_get_out_samples(swr_.get(), count);
    if (room <= 0) return {};
    const size_t at = out_.samples.size();
    if (at + static_cast<size_t>(room) > static_cast<size_t>(kMaxMusicSeconds) * rate_) {
      return "longer than " + std::to_string(kMaxMusicSeconds / 60) + " minutes";
    }
    out_.samples.resize(at + static_cast<size_t>(room));
    uint8_t* dst = reinterpret_cast<uint8_t*>(out_.samples.data() + at);
    const int got = swr_convert(swr_.get(), &dst, room, in, count);
    if (got < 0) return "conversion failed: " + AvError(got);
    out_.samples.resize(at + static_cast<size_t>(got));
    return {};
  }

 public:
  ~Decoder() { av_channel_layout_uninit(&inLayout_); }

 private:
  int rate_;
  DecodedMusic& out_;
  std::unique_ptr<AVFormatContext, FormatCloser> format_;
  std::unique_ptr<AVCodecContext, CodecFreer> codec_;
  std::unique_ptr<SwrContext, SwrFreer> swr_;
  std::unique_ptr<AVFrame, FrameFreer> frame_;
  int stream_ = -1;
  int inRate_ = 0;
  int inFormat_ = -1;
  AVChannelLayout inLayout_{};
};

}  // namespace

DecodedMusic DecodeMusicFile(const std::filesystem::path& file, int sampleRate) {
  DecodedMusic out;
  out.sampleRate = sampleRate;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    out.error = std::filesystem::exists(file, ec) ? "not a file" : "no such file";
    return out;
  }
  av_log_set_level(AV_LOG_QUIET);
  Decoder decoder(sampleRate, out);
  out.error = decoder.run(file);
  if (!out.ok()) out.samples.clear();
  return out;
}

}  // namespace tv::music
