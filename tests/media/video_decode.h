#pragma once
// Reads a video file back with an independent decoder (libavformat and
// libavcodec): what a player would see.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ekyc::test {

struct DecodedVideo {
  std::string container;  // e.g. "mov,mp4,m4a,3gp,3g2,mj2"
  std::string codec;      // e.g. "h264"
  int width = 0;
  int height = 0;
  double durationSeconds = 0;  // of the video stream
  std::vector<double> frameTimes;                 // presentation times in seconds
  std::vector<std::vector<std::uint8_t>> lumas;  // each frame's Y plane, width x height
};

std::optional<DecodedVideo> decodeVideo(const std::string& path, std::string* error = nullptr);

struct DecodedAudio {
  std::string codec;
  double durationSeconds = 0;  // of the decoded samples
  double peak = 0;             // largest sample magnitude, 0..1
};

std::optional<DecodedAudio> decodeAudio(const std::string& path, std::string* error = nullptr);

}  // namespace ekyc::test
