#include "AudioFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace tv::music::testing {
namespace {

void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The same samples in each of the frame's channels, planar or interleaved.
void Fill(AVFrame* frame, AVSampleFormat fmt, const float* in, int n, int channels) {
  const bool planar = av_sample_fmt_is_planar(fmt);
  for (int c = 0; c < channels; ++c) {
    uint8_t* plane = frame->extended_data[planar ? c : 0];
    for (int i = 0; i < n; ++i) {
      const float x = std::clamp(in[i], -1.0f, 1.0f);
      const int at = planar ? i : i * channels + c;
      switch (fmt) {
        case AV_SAMPLE_FMT_FLT:
        case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(plane)[at] = x; break;
        case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(plane)[at] = static_cast<int16_t>(x * 32767); break;
        case AV_SAMPLE_FMT_S32:
        case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t*>(plane)[at] = static_cast<int32_t>(x * 2147483000.0); break;
        default: break;
      }
    }
  }
}

}  // namespace

std::string EncodeAudioFile(const std::filesystem::path& file, const std::string& codecName,
                            const std::vector<float>& pcm, int rate, int channels) {
  const std::string name = file.string();
  const AVCodec* codec = avcodec_find_encoder_by_name(codecName.c_str());
  if (!codec) return "no encoder " + codecName;
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, nullptr, name.c_str()) < 0) return "no container for " + name;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  const AVSampleFormat fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLT;
  ctx->sample_fmt = fmt;
  ctx->sample_rate = rate;
  av_channel_layout_default(&ctx->ch_layout, channels);
  ctx->bit_rate = 128000;
  ctx->time_base = AVRational{1, rate};
  ctx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  std::string error;
  AVStream* st = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  auto drain = [&]() {
    while (avcodec_receive_packet(ctx, pkt) >= 0) {
      av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
      pkt->stream_index = 0;
      av_interleaved_write_frame(oc, pkt);
    }
  };
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    error = "cannot open " + codecName;
  } else {
    st = avformat_new_stream(oc, nullptr);
    st->time_base = ctx->time_base;
    avcodec_parameters_from_context(st->codecpar, ctx);
    if (avio_open(&oc->pb, name.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(oc, nullptr) < 0) {
      error = "cannot write " + name;
    } else {
      const int chunk = ctx->frame_size > 0 ? ctx->frame_size : 1024;
      frame->format = fmt;
      frame->sample_rate = rate;
      av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
      for (size_t at = 0; at < pcm.size(); at += static_cast<size_t>(chunk)) {
        const int n = static_cast<int>(std::min(static_cast<size_t>(chunk), pcm.size() - at));
        // The last frame is padded with silence where the encoder takes only whole frames.
        const bool whole = !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && ctx->frame_size > 0;
        frame->nb_samples = whole ? chunk : n;
        av_frame_get_buffer(frame, 0);
        std::vector<float> piece(static_cast<size_t>(frame->nb_samples), 0.0f);
        std::copy_n(pcm.data() + at, n, piece.data());
        Fill(frame, fmt, piece.data(), frame->nb_samples, channels);
        frame->pts = static_cast<int64_t>(at);
        avcodec_send_frame(ctx, frame);
        av_frame_unref(frame);
        frame->format = fmt;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        drain();
      }
      avcodec_send_frame(ctx, nullptr);
      drain();
      av_write_trailer(oc);
    }
  }
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  if (oc->pb) avio_closep(&oc->pb);
  avformat_free_context(oc);
  return error;
}

bool WriteWaveFile(const std::filesystem::path& file, const std::vector<float>& pcm, int rate, int channels) {
  std::string data;
  for (float x : pcm)
    for (int c = 1; c <= channels; ++c)
      Put(data, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(x, -1.0f, 1.0f) * 32767 * c / channels)), 2);
  std::string s = "RIFF";
  Put(s, static_cast<uint32_t>(36 + data.size()), 4);
  s += "WAVEfmt ";
  Put(s, 16, 4);
  Put(s, 1, 2);
  Put(s, static_cast<uint32_t>(channels), 2);
  Put(s, static_cast<uint32_t>(rate), 4);
  Put(s, static_cast<uint32_t>(rate * channels * 2), 4);
  Put(s, static_cast<uint32_t>(channels * 2), 2);
  Put(s, 16, 2);
  s += "data";
  Put(s, static_cast<uint32_t>(data.size()), 4);
  s += data;
  std::ofstream out(file, std::ios::binary);
  out.write(s.data(), static_cast<std::streamsize>(s.size()));
  return static_cast<bool>(out);
}

}  // namespace tv::music::testing
