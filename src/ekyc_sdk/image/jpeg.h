#pragma once
// JPEG decoding and encoding (libjpeg-turbo) and the EXIF orientation tag
// (libexif).  JPEG files are outside input: anything that cannot be decoded
// gives no image and a log line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/rgb_image.h"

namespace ekyc_sdk::jpeg {

struct Info {
  int width = 0;        // as stored, before the orientation is applied
  int height = 0;
  int orientation = 1;  // EXIF orientation 1..8; 1 when absent or invalid
};

// Size and orientation from the header, without decoding the pixels.
std::optional<Info> readInfo(std::span<const std::uint8_t> bytes);

// The EXIF orientation tag (1..8), or 1 when the picture has none.
int exifOrientation(std::span<const std::uint8_t> bytes);

// Decodes to RGB (alpha 255).  With applyOrientation the pixels are turned
// upright by the EXIF orientation tag.  Pictures beyond ImageUtils::kMaxPixels
// are refused.
std::optional<RgbImage> decode(std::span<const std::uint8_t> bytes, bool applyOrientation = true);

// Moves the pixels so that a picture stored with EXIF orientation 1..8 shows
// upright; other values leave the image as it is.
RgbImage applyOrientation(const RgbImage& image, int orientation);

// Encodes as baseline JPEG (4:4:4).  With orientation 1..8 an EXIF block
// carrying that tag is written after the start marker.  Empty on failure.
std::vector<std::uint8_t> encode(const RgbImage& image, int quality = 100, int orientation = 0);

// Whole file, or no value when it cannot be read.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);
// Written owner-only, never through a link, and published whole (see
// common/private_file.h).
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace ekyc_sdk::jpeg
