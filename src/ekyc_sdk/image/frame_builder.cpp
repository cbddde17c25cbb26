/*
 * Turns an RgbImage into the CameraImage a phone camera would deliver. makeYuv420Frame writes luma
 * for each pixel and chroma averaged over each 2 x 2 block, in either planar or interleaved
 * layout. makeBgraFrame stores each pixel as B, G, R, A bytes. Both size each plane so that its
 * last row ends at its last pixel, with no trailing padding, and both return a frame with no
 * planes for an empty image.
 */
#include "image/frame_builder.h"

#include <algorithm>
#include <cmath>

namespace ekyc_sdk {
namespace {

// Rounds half away from zero and then clamps, so 256.2 becomes 255.
std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

CameraImage makeYuv420Frame(const RgbImage& image, const YuvLayout& layout) {
  CameraImage frame;
  frame.format = ImageFormatGroup::Yuv420;
  frame.width = image.width;
  frame.height = image.height;
  if (image.empty()) return frame;
  const int w = image.width, h = image.height;
  // Chroma is half the size, rounded up: a 5 x 3 image has 3 x 2 chroma samples.
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  // Any stride other than 2 is treated as planar.
  const int ps = layout.chromaPixelStride == 2 ? 2 : 1;

  Plane y;
  y.bytesPerRow = w + layout.lumaPadding;
  y.bytesPerPixel = 1;
  y.width = w;
  y.height = h;
  // The last row gets no padding: with w = 4, padding 2 and h = 3 the plane holds 6 * 2 + 4 = 16
  // bytes.
  y.bytes.assign(static_cast<std::size_t>(y.bytesPerRow) * (h - 1) + w, 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const std::uint32_t p = image.at(c, r);
      y.bytes[static_cast<std::size_t>(r) * y.bytesPerRow + c] =
          toByte(0.299 * RgbImage::red(p) + 0.587 * RgbImage::green(p) + 0.114 * RgbImage::blue(p));
    }

  const int rowStride = ps * cw + layout.chromaPadding;
  // With w = 5, h = 3, stride 2 and no padding, rowStride is 6 and chromaLen is 6 * 1 + 2 * 2 + 1
  // = 11.
  const std::size_t chromaLen = static_cast<std::size_t>(rowStride) * (ch - 1) + static_cast<std::size_t>(ps) * (cw - 1) + 1;
  // Interleaved chroma lives in one buffer V U V U ...; the U plane starts one
  // byte later, so both planes are views of the same bytes.
  std::vector<std::uint8_t> shared(ps == 2 ? chromaLen + 1 : 0, 0);
  std::vector<std::uint8_t> ub(chromaLen, 0), vb(chromaLen, 0);
  for (int r = 0; r < ch; ++r)
    for (int c = 0; c < cw; ++c) {
      double su = 0, sv = 0;
      int n = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int x = 2 * c + dx, yy = 2 * r + dy;
          // Blocks on an odd right or bottom edge average only the pixels inside; n stays at least
          // 1 because the block's top-left pixel is always inside.
          if (x >= w || yy >= h) continue;
          const std::uint32_t p = image.at(x, yy);
          const double R = RgbImage::red(p), G = RgbImage::green(p), B = RgbImage::blue(p);
          su += 128.0 - 0.168736 * R - 0.331264 * G + 0.5 * B;
          sv += 128.0 + 0.5 * R - 0.418688 * G - 0.081312 * B;
          ++n;
        }
      const std::size_t at = static_cast<std::size_t>(r) * rowStride + static_cast<std::size_t>(c) * ps;
      if (ps == 2) {
        shared[at] = toByte(sv / n);
        shared[at + 1] = toByte(su / n);
      } else {
        ub[at] = toByte(su / n);
        vb[at] = toByte(sv / n);
      }
    }
  if (ps == 2) {
    // U is the odd-offset view and V the even one, each chromaLen long; the shared buffer's extra
    // byte holds the last U.
    std::copy_n(shared.begin() + 1, chromaLen, ub.begin());
    std::copy_n(shared.begin(), chromaLen, vb.begin());
  }
  // Both chroma planes get the same stride, since ImageUtils reads the chroma layout from plane 1
  // alone.
  Plane u{std::move(ub), rowStride, ps, cw, ch};
  Plane v{std::move(vb), rowStride, ps, cw, ch};
  frame.planes = {std::move(y), std::move(u), std::move(v)};
  return frame;
}

CameraImage makeBgraFrame(const RgbImage& image, int rowPadding) {
  CameraImage frame;
  frame.format = ImageFormatGroup::Bgra8888;
  frame.width = image.width;
  frame.height = image.height;
  if (image.empty()) return frame;
  Plane p;
  p.bytesPerRow = image.width * 4 + rowPadding;
  p.bytesPerPixel = 4;
  p.width = image.width;
  p.height = image.height;
  p.bytes.assign(static_cast<std::size_t>(p.bytesPerRow) * (image.height - 1) + static_cast<std::size_t>(image.width) * 4, 0);
  for (int r = 0; r < image.height; ++r)
    for (int c = 0; c < image.width; ++c) {
      const std::uint32_t px = image.at(c, r);
      std::uint8_t* o = p.bytes.data() + static_cast<std::size_t>(r) * p.bytesPerRow + static_cast<std::size_t>(c) * 4;
      // Bytes go out as B, G, R, A, the order that ImageUtils swaps back when reading.
      o[0] = RgbImage::blue(px);
      o[1] = RgbImage::green(px);
      o[2] = RgbImage::red(px);
      o[3] = RgbImage::alpha(px);
    }
  frame.planes.push_back(std::move(p));
  return frame;
}

}  // namespace ekyc_sdk
