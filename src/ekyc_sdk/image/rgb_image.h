#pragma once
// An RGB image as the engine passes it around: 32-bit pixels, row by row, with
// red in the lowest byte, then green, blue and alpha (0xAABBGGRR as an integer).
#include <cstdint>
#include <vector>

namespace ekyc_sdk {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height entries

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0xFF000000u) {}

  bool empty() const { return width <= 0 || height <= 0; }
  // Non-empty and holding exactly width * height pixels.  Images handed in by
  // a host are checked with this before any pixel is read.
  bool valid() const {
    return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }

  static constexpr std::uint32_t pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return (std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{g} << 8) | r;
  }
  static constexpr std::uint8_t red(std::uint32_t p) { return p & 0xFF; }
  static constexpr std::uint8_t green(std::uint32_t p) { return (p >> 8) & 0xFF; }
  static constexpr std::uint8_t blue(std::uint32_t p) { return (p >> 16) & 0xFF; }
  static constexpr std::uint8_t alpha(std::uint32_t p) { return (p >> 24) & 0xFF; }
};

}  // namespace ekyc_sdk
