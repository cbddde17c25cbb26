#pragma once
// Writes a video of pictures as H.264 (constrained baseline, openh264) in an
// MP4 file: what a simulated camera records.  Frames carry their own times, so
// the file's duration and pacing are those of the clock that showed them.
//
// The file is built through a PendingFile: it appears under its name only once
// complete (sample tables written, flushed), and a failed or abandoned
// recording leaves nothing behind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/private_file.h"
#include "image/rgb_image.h"

namespace ekyc::platform {

// A picture in planar YUV 4:2:0 with the studio range of BT.601, the usual
// input of video encoders.  Width and height are even.
struct I420Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> y, u, v;  // rows of width, width / 2, width / 2 bytes

  // An RGB image of even size (odd sizes lose their last column or row).
  static I420Picture fromRgb(const ekyc_sdk::RgbImage& image);
};

class Mp4VideoWriter {
public:
  Mp4VideoWriter();
  ~Mp4VideoWriter();
  Mp4VideoWriter(const Mp4VideoWriter&) = delete;
  Mp4VideoWriter& operator=(const Mp4VideoWriter&) = delete;

  // Starts a video of width x height (even) at about framesPerSecond into file.
  bool open(std::unique_ptr<ekyc_sdk::files::PendingFile> file, int width, int height, int framesPerSecond,
            std::string* error = nullptr);
  // Adds one frame shown at timestampMs (not before the previous frame's).
  bool addFrame(const I420Picture& picture, std::int64_t timestampMs, std::string* error = nullptr);
  // Writes the index and publishes the file.  A video without a frame is no
  // video: false, and nothing is left.
  bool finish(std::string* error = nullptr);
  // Drops the unfinished video.
  void abandon();

  int frameCount() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ekyc::platform
