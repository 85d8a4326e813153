#include "VideoReader.h"

#include <QFile>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace tv::video::testing {
namespace {

struct Decoder {
  AVCodecContext* ctx = nullptr;
  ~Decoder() { avcodec_free_context(&ctx); }
  bool open(const AVStream* s) {
    const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec) return false;
    ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, s->codecpar);
    ctx->pkt_timebase = s->time_base;
    return avcodec_open2(ctx, codec, nullptr) >= 0;
  }
};

void TakePicture(DecodedVideo& out, const AVFrame* f, bool keep) {
  ++out.frameCount;
  if (!keep) return;
  QImage img(f->width, f->height, QImage::Format_RGB32);
  SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                   AV_PIX_FMT_RGB32, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                   nullptr, nullptr);
  uint8_t* dst[1] = {img.bits()};
  const int dstStride[1] = {static_cast<int>(img.bytesPerLine())};
  sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
  sws_freeContext(sws);
  out.frames.push_back(img);
}

void TakeSound(DecodedVideo& out, const AVFrame* f, AVRational tb) {
  const int64_t pts = f->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : f->best_effort_timestamp;
  const auto start = static_cast<int64_t>(std::llround(static_cast<double>(pts) * tb.num * f->sample_rate / tb.den));
  for (int i = 0; i < f->nb_samples; ++i) {
    float v = 0;
    const auto fmt = static_cast<AVSampleFormat>(f->format);
    const int channels = f->ch_layout.nb_channels;
    switch (fmt) {
      case AV_SAMPLE_FMT_FLTP: v = reinterpret_cast<const float*>(f->data[0])[i]; break;
      case AV_SAMPLE_FMT_FLT: v = reinterpret_cast<const float*>(f->data[0])[i * channels]; break;
      case AV_SAMPLE_FMT_S16P: v = reinterpret_cast<const int16_t*>(f->data[0])[i] / 32768.0f; break;
      case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(f->data[0])[i * channels] / 32768.0f; break;
      default: break;
    }
    const int64_t at = start + i;
    if (at < 0) continue;
    if (out.audio.size() <= static_cast<size_t>(at)) out.audio.resize(static_cast<size_t>(at) + 1, 0.0f);
    out.audio[static_cast<size_t>(at)] = v;
  }
}

}  // namespace

DecodedVideo DecodeVideo(const QString& path, bool keepFrames) {
  DecodedVideo out;
  AVFormatContext* fmt = nullptr;
  const QByteArray name = QFile::encodeName(path);
  if (avformat_open_input(&fmt, name.constData(), nullptr, nullptr) < 0) {
    out.error = "cannot open";
    return out;
  }
  avformat_find_stream_info(fmt, nullptr);
  const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  Decoder video, audio;
  if (vi < 0 || !video.open(fmt->streams[vi])) {
    out.error = "no video stream";
    avformat_close_input(&fmt);
    return out;
  }
  const AVStream* vs = fmt->streams[vi];
  out.videoCodec = avcodec_get_name(vs->codecpar->codec_id);
  out.width = vs->codecpar->width;
  out.height = vs->codecpar->height;
  out.frameRate = av_q2d(vs->avg_frame_rate.num ? vs->avg_frame_rate : vs->r_frame_rate);
  if (ai >= 0 && audio.open(fmt->streams[ai])) {
    out.hasAudio = true;
    out.audioCodec = avcodec_get_name(fmt->streams[ai]->codecpar->codec_id);
    out.sampleRate = fmt->streams[ai]->codecpar->sample_rate;
  }
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](Decoder& d, bool isVideo) {
    while (avcodec_receive_frame(d.ctx, frame) >= 0) {
      if (isVideo) {
        TakePicture(out, frame, keepFrames);
      } else {
        TakeSound(out, frame, fmt->streams[ai]->time_base);
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == vi) {
      avcodec_send_packet(video.ctx, pkt);
      drain(video, true);
    } else if (out.hasAudio && pkt->stream_index == ai) {
      avcodec_send_packet(audio.ctx, pkt);
      drain(audio, false);
    }
    av_packet_unref(pkt);
  }
  avcodec_send_packet(video.ctx, nullptr);
  drain(video, true);
  if (out.hasAudio) {
    avcodec_send_packet(audio.ctx, nullptr);
    drain(audio, false);
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return out;
}

}  // namespace tv::video::testing
