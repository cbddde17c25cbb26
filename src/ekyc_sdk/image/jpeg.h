#pragma once
// JPEG decoding and encoding (libjpeg-turbo) and the EXIF orientation tag
// (libexif).  JPEG files are outside input: a picture that cannot be decoded
// whole (not a JPEG, cut short, corrupt data, a progressive file with more
// than 500 scans, too large even at 1/8 scale) gives no image and a reason;
// its cost is bounded by decoding large pictures at a reduced scale.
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

// Largest picture decoded at full size by default (16 Mpixel, 64 MB).
inline constexpr std::uint64_t kDefaultMaxPixels = std::uint64_t{1} << 24;
// Largest picture file read.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;

struct DecodeOptions {
  // Turn the pixels upright by the EXIF orientation tag.
  bool applyOrientation = true;
  // A picture with more pixels is decoded at the largest of the decoder's
  // reduced scales (7/8 down to 1/8) that fits; one that does not fit even
  // at 1/8 is refused.  At most ImageUtils::kMaxPixels.
  std::uint64_t maxPixels = kDefaultMaxPixels;
  // When above 0, a larger picture is decoded at the smallest of the
  // decoder's reduced scales whose longer side still has this many pixels
  // (much faster, for a caller that needs no more).
  int minLongSide = 0;
};

// A decoded picture, or why there is none.
struct Decoded {
  std::optional<RgbImage> image;
  std::string error;  // e.g. "damaged picture: Premature end of JPEG file"
  explicit operator bool() const { return image.has_value(); }
};

// Decodes to RGB (alpha 255).  Any warning of the decoder (data cut short,
// corrupt data) refuses the picture instead of filling in what is missing.
Decoded decodePicture(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});
// Reads a picture file (at most kMaxFileBytes) and decodes it.
Decoded readPicture(const std::string& path, const DecodeOptions& options = {});
// decodePicture() with the default size limit; the reason of a refusal is logged.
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
