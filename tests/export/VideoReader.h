#pragma once
// Reads an exported video back with libavformat and libavcodec, as a player would: its picture
// size, frame rate, decoded frames (as RGB32 images) and the audio track (mono, placed on the
// time line by the packets' time stamps).
#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace tv::video::testing {

struct DecodedVideo {
  std::string error;  // empty when the file decoded
  std::string videoCodec;
  int width = 0, height = 0;
  double frameRate = 0;  // the stream's average frame rate
  int frameCount = 0;
  std::vector<QImage> frames;  // when asked for
  bool hasAudio = false;
  std::string audioCodec;
  int sampleRate = 0;
  std::vector<float> audio;  // mono, sample 0 at time 0
};

DecodedVideo DecodeVideo(const QString& path, bool keepFrames);

}  // namespace tv::video::testing
