#pragma once
// Conversion of camera frames into RGB images, and the pixel moves the engine
// needs on them: rotation by the sensor orientation, the crop to the capture
// frame and the resize for upload.
//
// Frames are outside input: a frame whose layout does not describe its bytes
// (short planes, strides below the row size, unsupported pixel strides,
// overflowing sizes, unknown formats) gives no image and one log line; no byte
// outside a plane is ever read.
#include <cstdint>
#include <optional>

#include "common/camera_description.h"
#include "image/camera_image.h"
#include "image/rgb_image.h"
#include "utils/sdk_config.h"

namespace ekyc_sdk {

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

class ImageUtils {
public:
  // Largest image the engine makes (64 Mpixel, 256 MB); larger requests are
  // refused rather than allocated.
  static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

  // YUV 4:2:0 (three planes) or BGRA 8888 (one plane); anything else gives no image.
  static std::optional<RgbImage> convertCameraImage(const CameraImage& frame);

  // Luma rows start plane 0's bytesPerRow apart (padding after `width` bytes
  // is skipped); chroma is read with plane 1's row and pixel strides (1 or 2)
  // for both chroma planes.
  static std::optional<RgbImage> convertYUV420ToImage(const CameraImage& frame);

  // Plane 0 holds rows of plane-width pixels in the byte order B, G, R, A,
  // each starting bytesPerRow after the previous one; the size is plane 0's
  // width and height.
  static std::optional<RgbImage> convertBGRA8888ToImage(const CameraImage& frame);

  // One full-range YUV pixel as 0xAABBGGRR.  Each channel is the nearest
  // integer (halves away from zero) of
  //   R = Y + V*1436/1024 - 179
  //   G = Y - U*46549/131072 + 44 - V*93604/131072 + 91
  //   B = Y + U*1814/1024 - 227
  // clamped to 0..255.  Every term is an integer over 1024 or 131072, so the
  // value is computed exactly in integers.
  static std::uint32_t yuv2rgb(int y, int u, int v);

  // Clockwise rotation by a multiple of 90 degrees (negative and >= 360 are
  // reduced); any other angle leaves the image as it is (logged).
  static RgbImage rotateClockwise(const RgbImage& image, int degrees);

  // The frame turned upright for the analysis: on Android rotated clockwise by
  // the camera's sensor orientation, elsewhere unchanged.
  static RgbImage uprightForCamera(RgbImage image, const CameraDescription& camera, Platform platform);

  // uprightForCamera(convertCameraImage(frame), camera, platform), pixel for pixel.  A
  // YUV 4:2:0 frame that needs a quarter turn is converted a strip of columns
  // at a time and each strip turned in cache and appended to the result, so the
  // unturned full-size image is never made.
  static std::optional<RgbImage> convertCameraImageUpright(const CameraImage& frame, const CameraDescription& camera,
                                                           Platform platform);

  // The part of a W x H image under the capture frame, given that the preview
  // shows the image scaled to cover the screen, centred.  Clamped to the image;
  // may be empty when the capture frame has no area.
  static PixelRect cropRect(int imageWidth, int imageHeight, const SdkConfig& config);
  static RgbImage cropImage(const RgbImage& image, const SdkConfig& config);
  // Copies the rectangle, clamped to the image.
  static RgbImage crop(const RgbImage& image, PixelRect rect);

  // Resize for upload: 480 high when at least 4:3 wide, else 640 wide;
  // nearest-neighbour.  An empty image stays empty.
  static RgbImage resize(const RgbImage& image);
  // Nearest-neighbour resize to an exact size (source pixel floor(x * W / w));
  // empty when either image is empty or the result exceeds kMaxPixels.
  static RgbImage resizeNearest(const RgbImage& image, int width, int height);

  // Nearest integer, halves away from zero; not-a-number gives 0 and values
  // beyond +-2^40 are limited, so that callers can clamp safely.
  static std::int64_t roundHalfAway(double value);
};

}  // namespace ekyc_sdk
