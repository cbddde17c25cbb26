/*
 * Implements the JPEG entry points declared in jpeg.h on top of TurboJPEG handles from
 * libjpeg-turbo and libexif. readPicture checks the file size, reads the bytes and passes them to
 * decodePicture. decodePicture reads the header, picks a decoder scale within the pixel limit and
 * decodes to RGBA. If asked, it then runs the result through applyOrientation with the tag from
 * exifOrientation. decode wraps decodePicture and logs the reason for a refusal, and encode goes
 * the other way, optionally splicing an EXIF orientation block into its output.
 */
#include "image/jpeg.h"

#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/log.h"
#include "common/private_file.h"
#include "image/image_utils.h"

namespace ekyc_sdk::jpeg {
namespace {

// Lets unique_ptr own a TurboJPEG handle, which is a bare void pointer, so every return path
// destroys it; a null handle from a failed init is skipped.
struct TjDeleter {
  void operator()(void* h) const { if (h) tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// Mirrors left to right by reversing each row of a copy, so a 3x1 row R,G,B becomes B,G,R.
RgbImage flipHorizontal(const RgbImage& in) {
  RgbImage out = in;
  for (int y = 0; y < out.height; ++y) {
    auto row = out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width;
    std::reverse(row, row + out.width);
  }
  return out;
}

// Mirrors top to bottom: source row y goes to row height-1-y of a fresh image, so in a 4-row image
// row 0 lands in row 3.
RgbImage flipVertical(const RgbImage& in) {
  RgbImage out(in.width, in.height);
  for (int y = 0; y < in.height; ++y)
    std::copy_n(in.pixels.begin() + static_cast<std::ptrdiff_t>(y) * in.width, in.width,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(in.height - 1 - y) * in.width);
  return out;
}

}  // namespace

// Returns the tag only when it is a SHORT with at least one two-byte value in 1..8. Missing data,
// a parse failure, another format, or a value such as 0 or 9 all give 1. The size cap keeps the
// cast to unsigned int from wrapping.
int exifOrientation(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 0x7FFFFFFFu) return 1;
  ExifData* data = exif_data_new_from_data(bytes.data(), static_cast<unsigned int>(bytes.size()));
  if (!data) return 1;
  int orientation = 1;
  if (ExifEntry* e = exif_data_get_entry(data, EXIF_TAG_ORIENTATION)) {
    if (e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->size >= 2 && e->data) {
      const int v = exif_get_short(e->data, exif_data_get_byte_order(data));
      if (v >= 1 && v <= 8) orientation = v;
    }
  }
  // The reference from exif_data_new_from_data is dropped on every path past the null check.
  exif_data_unref(data);
  return orientation;
}

// Only the header is decoded, so width and height are as stored; the orientation comes from a
// separate EXIF parse and is not applied to them.
std::optional<Info> readInfo(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 0x7FFFFFFFu) return std::nullopt;
  TjHandle tj(tjInitDecompress());
  if (!tj) return std::nullopt;
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsamp,
                          &colorspace) != 0) {
    EKYC_LOG(Warning) << "JPEG header unreadable: " << tjGetErrorStr2(tj.get());
    return std::nullopt;
  }
  return Info{w, h, exifOrientation(bytes)};
}

Decoded decodePicture(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  if (bytes.empty()) return {std::nullopt, "empty file"};
  if (bytes.size() > kMaxFileBytes) return {std::nullopt, "picture file too large"};
  TjHandle tj(tjInitDecompress());
  if (!tj) return {std::nullopt, "JPEG decoder unavailable"};
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsamp,
                          &colorspace) != 0)
    return {std::nullopt, std::string("not a JPEG picture (") + tjGetErrorStr2(tj.get()) + ")"};
  // A header that parses but declares a zero side is refused before any scale is tried.
  if (w <= 0 || h <= 0) return {std::nullopt, "not a JPEG picture (no size)"};

  // The largest scale at or below 1 whose picture fits the limit; with a
  // wanted long side, the smallest that fits and still reaches it.
  const std::uint64_t limit = std::min(options.maxPixels, ImageUtils::kMaxPixels);
  // TurboJPEG lists the scales it can decode at, and TJSCALED rounds a scaled side up. Example:
  // 8000x6000 with the default 16 Mpixel limit takes 1/2 (4000x3000, 12 Mpixel), because 5/8 gives
  // 18.75 Mpixel. With minLongSide 1000 the same picture takes 1/8 (1000x750).
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  int width = 0, height = 0;
  const auto pixels = [](int a, int b) { return static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b); };
  const auto reaches = [&](int a, int b) { return options.minLongSide > 0 && std::max(a, b) >= options.minLongSide; };
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    // Scales above 1 would enlarge the picture and are never used.
    if (f.num > f.denom) continue;
    const int sw = TJSCALED(w, f), sh = TJSCALED(h, f);
    if (pixels(sw, sh) > limit) continue;
    // The first fitting scale is taken. A later one replaces it when it reaches the wanted side
    // and is smaller, or the current one does not reach. It also replaces it when the current one
    // does not reach and the new one is larger. With minLongSide 0 nothing reaches, so the largest
    // fitting scale wins.
    const bool better = width == 0 || (reaches(sw, sh) && (!reaches(width, height) || pixels(sw, sh) < pixels(width, height))) ||
                        (!reaches(width, height) && pixels(sw, sh) > pixels(width, height));
    if (better) {
      width = sw;
      height = sh;
    }
  }
  // Width stays 0 only when no scale at or below 1 fits the limit.
  if (width == 0) return {std::nullopt, "picture of " + std::to_string(w) + "x" + std::to_string(h) + " too large"};
  if (width != w) EKYC_LOG(Info) << "JPEG of " << w << "x" << h << " decoded at " << width << "x" << height;

  // Passing the scaled size makes tjDecompress2 decode at that scale. The pitch is width*4 bytes,
  // and TJPF_RGBA writes R, G, B, A, which matches red in the lowest byte on a little-endian
  // processor. TJFLAG_LIMITSCANS turns a progressive file with too many scans into an error.
  RgbImage image(width, height);
  // Warnings stop the decoder: a stream cut short or with corrupt data would
  // otherwise come out whole, its missing part filled in grey.
  if (tjDecompress2(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                    reinterpret_cast<unsigned char*>(image.pixels.data()), width, width * 4, height, TJPF_RGBA,
                    TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
    return {std::nullopt, std::string("damaged picture: ") + tjGetErrorStr2(tj.get())};
  // Orientation tags 5 to 8 swap width and height of the returned image.
  if (!options.applyOrientation) return {std::move(image), {}};
  return {applyOrientation(image, exifOrientation(bytes)), {}};
}

// The size is checked before reading, so an oversized file is refused without loading it;
// decodePicture checks again on the bytes actually read.
Decoded readPicture(const std::string& path, const DecodeOptions& options) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return {std::nullopt, "cannot read " + path + ": " + ec.message()};
  if (size > kMaxFileBytes) return {std::nullopt, "picture file too large (" + std::to_string(size) + " bytes)"};
  std::optional<std::vector<std::uint8_t>> bytes = readFile(path);
  if (!bytes) return {std::nullopt, "cannot read " + path};
  return decodePicture(*bytes, options);
}

// Uses the default pixel limit and no minimum long side (minLongSide stays 0).
std::optional<RgbImage> decode(std::span<const std::uint8_t> bytes, bool orient) {
  Decoded d = decodePicture(bytes, DecodeOptions{orient, kDefaultMaxPixels});
  if (!d) EKYC_LOG(Warning) << "JPEG not decoded: " << d.error;
  return std::move(d.image);
}

// Each case applies the move that turns a picture stored with that tag upright; the transposing
// tags 5 and 7 are a quarter turn followed by a horizontal mirror. For example, a 4x2 image with
// tag 6 comes back 2x4. Invalid images and tags outside 2..8 come back unchanged.
RgbImage applyOrientation(const RgbImage& image, int orientation) {
  if (!image.valid()) return image;
  switch (orientation) {
    case 2: return flipHorizontal(image);
    case 3: return ImageUtils::rotateClockwise(image, 180);
    case 4: return flipVertical(image);
    case 5: return flipHorizontal(ImageUtils::rotateClockwise(image, 90));   // transpose
    case 6: return ImageUtils::rotateClockwise(image, 90);
    case 7: return flipHorizontal(ImageUtils::rotateClockwise(image, 270));  // transverse
    case 8: return ImageUtils::rotateClockwise(image, 270);
    default: return image;
  }
}

// Quality is clamped, so 0 encodes as 1 and 150 as 100. TurboJPEG allocates the output buffer
// itself; it is copied into the vector and freed on both the failure and the success path.
std::vector<std::uint8_t> encode(const RgbImage& image, int quality, int orientation) {
  if (!image.valid()) return {};
  TjHandle tj(tjInitCompress());
  if (!tj) return {};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj.get(), reinterpret_cast<const unsigned char*>(image.pixels.data()), image.width,
                  image.width * 4, image.height, TJPF_RGBA, &buffer, &size, TJSAMP_444,
                  std::clamp(quality, 1, 100), 0) != 0) {
    EKYC_LOG(Warning) << "JPEG not encoded: " << tjGetErrorStr2(tj.get());
    tjFree(buffer);
    return {};
  }
  std::vector<std::uint8_t> out(buffer, buffer + size);
  tjFree(buffer);
  // The block goes right after the two-byte start-of-image marker, which the size check makes sure
  // exists. The default orientation 0 writes no block.
  if (orientation >= 1 && orientation <= 8 && out.size() >= 2) {
    // APP1 "Exif" block: big-endian TIFF header and one IFD with the orientation.
    const std::uint8_t app1[] = {
        0xFF, 0xE1, 0x00, 34, 'E', 'x', 'i', 'f', 0, 0,                  // marker, length, identifier
        'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                    // TIFF header, IFD at 8
        0x00, 0x01,                                                      // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,                  // orientation, SHORT, 1 value
        0x00, static_cast<std::uint8_t>(orientation), 0x00, 0x00,       // value
        0x00, 0x00, 0x00, 0x00};                                         // no next IFD
    out.insert(out.begin() + 2, std::begin(app1), std::end(app1));
  }
  return out;
}

// A missing file gives no value, an empty file an empty vector, and a read error that sets badbit
// no value.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string error;
  // On failure writeAtomically fills error, which is logged before false is returned.
  if (files::writeAtomically(path, bytes, &error)) return true;
  EKYC_LOG(Warning) << "picture not written: " << error;
  return false;
}

}  // namespace ekyc_sdk::jpeg
