#pragma once
// A camera frame as the platform's camera service delivers it: a format, a size
// and one to three planes of raw bytes with their layout.  Frames come from
// outside the engine, so every layout value is checked before a byte is read
// (see ImageUtils).
#include <cstdint>
#include <optional>
#include <vector>

namespace ekyc_sdk {

enum class ImageFormatGroup { Unknown, Yuv420, Bgra8888, Jpeg, Nv21 };

// YUV 4:2:0 frames have three planes (Y, U, V); the chroma planes are read
// with plane 1's bytesPerRow and bytesPerPixel.  BGRA 8888 frames have one
// plane and take their size from that plane's width and height.
struct Plane {
  std::vector<std::uint8_t> bytes;
  int bytesPerRow = 0;
  std::optional<int> bytesPerPixel;  // absent when the platform does not say
  std::optional<int> width;          // plane width in pixels, when known
  std::optional<int> height;         // plane height in pixels, when known
};

struct CameraImage {
  ImageFormatGroup format = ImageFormatGroup::Unknown;
  int width = 0;
  int height = 0;
  std::vector<Plane> planes;
};

}  // namespace ekyc_sdk
