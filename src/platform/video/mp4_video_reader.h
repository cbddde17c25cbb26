#pragma once
// Reads the frames of an MP4 video with H.264 (the simulated camera's "video
// file" source): the sample index of the first video track, decoded one frame
// at a time by openh264, so a long video never sits decoded in memory.
// Files are outside input: sizes, offsets and counts are checked before use,
// and anything this reader cannot play is refused with a reason.
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace ekyc::platform {

class Mp4VideoReader {
public:
  static constexpr std::int64_t kMaxFileBytes = 256LL * 1024 * 1024;
  static constexpr std::size_t kMaxSamples = 100'000;

  Mp4VideoReader();
  ~Mp4VideoReader();
  Mp4VideoReader(const Mp4VideoReader&) = delete;
  Mp4VideoReader& operator=(const Mp4VideoReader&) = delete;

  // Reads the file and its index; false with a reason when it cannot be played.
  bool open(const QString& path, QString* error = nullptr);

  int frameCount() const;
  int width() const;
  int height() const;
  // When frame i is shown, in milliseconds from the start.
  std::int64_t frameTimeMs(int i) const;
  // Duration of the whole video in milliseconds.
  std::int64_t durationMs() const;

  // Decodes the next frame (in file order; after the last one, the first
  // again).  Null with a reason when a frame cannot be decoded.
  QImage nextFrame(QString* error = nullptr);
  // Index of the frame the next call of nextFrame() gives.
  int position() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ekyc::platform
