// Frames as the platform might describe them, wrong or right: any format,
// size, strides and plane lengths.  Each plane's bytes sit in a buffer of
// exactly its length, so any read past a plane is caught.  A converted image
// is then rotated, cropped to a capture frame and resized for upload.
//
// Input layout (little-endian): mode byte; width, height (int32); plane count
// (byte, 0..3); per plane: bytes per row (int32), bytes per pixel (byte, 255 =
// absent), plane width and height (int16), byte count (uint16); rotation byte;
// screen and mask (8 x uint16 / 4); then the plane bytes.  Mode 3 decodes the
// rest as a JPEG picture instead (bit 2: turned by its orientation tag; bit 3:
// a limit of 4096 pixels, so that large pictures take the reduced scales);
// for frames bit 2 resizes the crop for upload.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "common/log.h"
#include "image/image_utils.h"
#include "image/jpeg.h"

namespace {

class Reader {
public:
  Reader(const std::uint8_t* d, std::size_t n) : data_(d), size_(n) {}
  template <typename T>
  T get() {
    T v{};
    if (pos_ + sizeof(T) <= size_) std::memcpy(&v, data_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  std::vector<std::uint8_t> take(std::size_t n) {
    const std::size_t start = std::min(pos_, size_);
    const std::size_t count = std::min(n, size_ - start);
    pos_ = start + count;
    return {data_ + start, data_ + start + count};
  }
  std::span<const std::uint8_t> rest() const {
    const std::size_t start = std::min(pos_, size_);
    return {data_ + start, size_ - start};
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Error);
    return true;
  }();
  (void)quiet;
  using namespace ekyc_sdk;
  Reader in(data, size);
  const std::uint8_t mode = in.get<std::uint8_t>();
  if ((mode & 3) == 3) {
    // At most 1 Mpixel per run keeps the fuzzer fast; the decoder's cost per
    // pixel does not depend on the limit.
    const jpeg::DecodeOptions options{(mode & 4) != 0, (mode & 8) ? std::uint64_t{4096} : std::uint64_t{1} << 20};
    const jpeg::Decoded d = jpeg::decodePicture(in.rest(), options);
    if (d.image.has_value() != d.error.empty()) __builtin_trap();  // an image without a reason, a refusal with one
    if (d.image && (d.image->pixels.size() != static_cast<std::size_t>(d.image->width) * d.image->height ||
                    static_cast<std::uint64_t>(d.image->width) * d.image->height > options.maxPixels))
      __builtin_trap();
    return 0;
  }
  CameraImage frame;
  frame.format = (mode & 3) == 0 ? ImageFormatGroup::Yuv420
                                 : (mode & 3) == 1 ? ImageFormatGroup::Bgra8888 : ImageFormatGroup::Nv21;
  frame.width = in.get<std::int32_t>();
  frame.height = in.get<std::int32_t>();
  const int planes = in.get<std::uint8_t>() % 4;
  std::vector<std::uint16_t> lengths;
  for (int i = 0; i < planes; ++i) {
    Plane p;
    p.bytesPerRow = in.get<std::int32_t>();
    const std::uint8_t bpp = in.get<std::uint8_t>();
    if (bpp != 255) p.bytesPerPixel = bpp;
    const std::int16_t w = in.get<std::int16_t>(), h = in.get<std::int16_t>();
    if (w != -1) p.width = w;
    if (h != -1) p.height = h;
    lengths.push_back(in.get<std::uint16_t>());
    frame.planes.push_back(std::move(p));
  }
  const int rotation = in.get<std::uint8_t>() * 45 - 360;
  SdkConfig config;
  config.screenSize = {in.get<std::uint16_t>() / 4.0, in.get<std::uint16_t>() / 4.0};
  config.maskView = {in.get<std::int16_t>() / 4.0, in.get<std::int16_t>() / 4.0, in.get<std::int16_t>() / 4.0,
                     in.get<std::int16_t>() / 4.0};
  for (int i = 0; i < planes; ++i) frame.planes[static_cast<std::size_t>(i)].bytes = in.take(lengths[static_cast<std::size_t>(i)]);

  auto image = ImageUtils::convertCameraImage(frame);
  if (!image) return 0;
  if (image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height)) __builtin_trap();
  const RgbImage turned = ImageUtils::rotateClockwise(*image, rotation);
  const RgbImage crop = ImageUtils::cropImage(turned, config);
  // The upload size is at least 640 x 480; taking it on every run would slow
  // the fuzzer tenfold, so mode bit 2 chooses it, else a small exact size.
  const RgbImage resized = (mode & 4) ? ImageUtils::resize(crop)
                                      : ImageUtils::resizeNearest(crop, (mode >> 3) + 1, rotation % 7 + 8);
  (void)resized.pixels.size();
  return 0;
}
