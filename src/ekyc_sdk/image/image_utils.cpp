#include "image/image_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/log.h"
#include "common/platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ekyc_sdk {
namespace {

using u64 = std::uint64_t;

// Per-chroma-value offsets added to Y.  With n the exact numerator over 1024
// (or 131072), rounding halves away from zero and clamping to 0..255 equal
// clamping floor((n + half) / denominator): the two roundings differ only for
// negative halves, which clamp to 0 either way.  Since Y enters n as a whole
// multiple of the denominator, the floor splits into Y + floor(offset).
struct ChromaTables {
  std::int16_t r[256];   // from V
  std::int16_t b[256];   // from U
  std::int32_t gu[256];  // numerator parts of G over 131072, summed then shifted
  std::int32_t gv[256];
  ChromaTables() {
    for (int c = 0; c < 256; ++c) {
      r[c] = static_cast<std::int16_t>((1436 * c - 179 * 1024 + 512) >> 10);
      b[c] = static_cast<std::int16_t>((1814 * c - 227 * 1024 + 512) >> 10);
      gu[c] = (135 * 131072 + 65536) - 46549 * c;
      gv[c] = -93604 * c;
    }
  }
  std::int16_t g(int u, int v) const { return static_cast<std::int16_t>((gu[u] + gv[v]) >> 17); }
};

const ChromaTables& tables() {
  static const ChromaTables t;
  return t;
}

inline std::uint32_t clampByte(int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline std::uint32_t packPixel(int y, int dr, int dg, int db) {
  return 0xFF000000u | (clampByte(y + db) << 16) | (clampByte(y + dg) << 8) | clampByte(y + dr);
}

const char* formatName(ImageFormatGroup f) {
  switch (f) {
    case ImageFormatGroup::Yuv420: return "yuv420";
    case ImageFormatGroup::Bgra8888: return "bgra8888";
    case ImageFormatGroup::Jpeg: return "jpeg";
    case ImageFormatGroup::Nv21: return "nv21";
    case ImageFormatGroup::Unknown: break;
  }
  return "unknown";
}

std::nullopt_t reject(const char* what) {
  EKYC_LOG(Warning) << "camera frame rejected: " << what;
  return std::nullopt;
}

// Converts one luma row with the expanded chroma offsets of its row pair.
void convertRow(const std::uint8_t* y, const std::int16_t* dr, const std::int16_t* dg, const std::int16_t* db,
                std::uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; x + 16 <= width; x += 16) {
    const __m128i yv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    const __m128i ylo = _mm_unpacklo_epi8(yv, zero);
    const __m128i yhi = _mm_unpackhi_epi8(yv, zero);
    auto channel = [&](const std::int16_t* d) {
      const __m128i lo = _mm_add_epi16(ylo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x)));
      const __m128i hi = _mm_add_epi16(yhi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x + 8)));
      return _mm_packus_epi16(lo, hi);  // saturation is exactly the clamp to 0..255
    };
    const __m128i r = channel(dr);
    const __m128i g = channel(dg);
    const __m128i b = channel(db);
    const __m128i rgLo = _mm_unpacklo_epi8(r, g);
    const __m128i rgHi = _mm_unpackhi_epi8(r, g);
    const __m128i baLo = _mm_unpacklo_epi8(b, alpha);
    const __m128i baHi = _mm_unpackhi_epi8(b, alpha);
    auto* o = reinterpret_cast<__m128i*>(out + x);
    _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(rgLo, baLo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(rgLo, baLo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(rgHi, baHi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(rgHi, baHi));
  }
#endif
  for (; x < width; ++x) out[x] = packPixel(y[x], dr[x], dg[x], db[x]);
}

// A YUV 4:2:0 frame whose planes were checked to hold all the rows read.
struct Yuv420Layout {
  const CameraImage* frame = nullptr;
  int width = 0;
  int height = 0;
  int pixelStride = 0;  // of both chroma planes
};

std::optional<Yuv420Layout> checkYuv420(const CameraImage& frame) {
  const int width = frame.width;
  const int height = frame.height;
  if (frame.planes.size() < 3) return reject("YUV 4:2:0 needs three planes");
  if (width <= 0 || height <= 0) return reject("non-positive size");
  const Plane& py = frame.planes[0];
  const Plane& pu = frame.planes[1];
  const Plane& pv = frame.planes[2];
  if (py.bytesPerRow < width) return reject("luma row stride below the width");
  const u64 lumaNeed = u64(py.bytesPerRow) * u64(height - 1) + u64(width);
  if (py.bytes.size() < lumaNeed) return reject("luma plane shorter than its rows");

  const int pixelStride = pu.bytesPerPixel.value_or(0);
  if (pixelStride != 1 && pixelStride != 2) return reject("chroma pixel stride other than 1 or 2");
  const int chromaWidth = (width + 1) / 2;
  const int chromaHeight = (height + 1) / 2;
  const u64 chromaRowBytes = u64(pixelStride) * u64(chromaWidth - 1) + 1;
  if (pu.bytesPerRow < 0 || u64(pu.bytesPerRow) < chromaRowBytes)
    return reject("chroma row stride below the row's bytes");
  const u64 chromaNeed = u64(pu.bytesPerRow) * u64(chromaHeight - 1) + chromaRowBytes;
  if (pu.bytes.size() < chromaNeed || pv.bytes.size() < chromaNeed)
    return reject("chroma plane shorter than its rows");
  return Yuv420Layout{&frame, width, height, pixelStride};
}

// Converts rows of a checked frame.  Rows are converted in order from an even
// first row, so that each row pair's chroma offsets are expanded once.
class Yuv420Rows {
public:
  explicit Yuv420Rows(const Yuv420Layout& layout)
      : l_(layout), offsets_(3 * (static_cast<std::size_t>(layout.width) + 16)) {}

  // Rows [begin, end) into out, width pixels per row; begin is even.
  void convert(int begin, int end, std::uint32_t* out) {
    const ChromaTables& t = tables();
    const int width = l_.width;
    const Plane& py = l_.frame->planes[0];
    const Plane& pu = l_.frame->planes[1];
    const Plane& pv = l_.frame->planes[2];
    const int chromaWidth = (width + 1) / 2;
    const int pixelStride = l_.pixelStride;
    // Chroma offsets of one row pair, expanded to full width so that the luma
    // loop runs over plain arrays.
    std::int16_t* dr = offsets_.data();
    std::int16_t* dg = dr + width + 16;
    std::int16_t* db = dg + width + 16;
    const std::size_t uvRowStride = static_cast<std::size_t>(pu.bytesPerRow);
    const std::size_t lumaRowStride = static_cast<std::size_t>(py.bytesPerRow);
    for (int h = begin; h < end; ++h) {
      if ((h & 1) == 0) {
        const std::uint8_t* u = pu.bytes.data() + uvRowStride * static_cast<std::size_t>(h / 2);
        const std::uint8_t* v = pv.bytes.data() + uvRowStride * static_cast<std::size_t>(h / 2);
        for (int c = 0; c < chromaWidth; ++c) {
          const int uu = u[c * pixelStride];
          const int vv = v[c * pixelStride];
          const std::int16_t r = t.r[vv], g = t.g(uu, vv), b = t.b[uu];
          const int x = 2 * c;
          dr[x] = r; dg[x] = g; db[x] = b;
          dr[x + 1] = r; dg[x + 1] = g; db[x + 1] = b;  // offsets has room past an odd width
        }
      }
      const std::uint8_t* y = py.bytes.data() + lumaRowStride * static_cast<std::size_t>(h);
      convertRow(y, dr, dg, db, out + static_cast<std::size_t>(h - begin) * width, width);
    }
  }

  // Columns [x0, x1) of every row into out, x1 - x0 pixels per row; x0 is even.
  void convertColumns(int x0, int x1, std::uint32_t* out) {
    const ChromaTables& t = tables();
    const int width = l_.width, n = x1 - x0;
    const Plane& py = l_.frame->planes[0];
    const Plane& pu = l_.frame->planes[1];
    const Plane& pv = l_.frame->planes[2];
    const int cEnd = (x1 + 1) / 2;  // at most the chroma width
    const int pixelStride = l_.pixelStride;
    std::int16_t* dr = offsets_.data();
    std::int16_t* dg = dr + width + 16;
    std::int16_t* db = dg + width + 16;
    const std::size_t uvRowStride = static_cast<std::size_t>(pu.bytesPerRow);
    const std::size_t lumaRowStride = static_cast<std::size_t>(py.bytesPerRow);
    for (int h = 0; h < l_.height; ++h) {
      if ((h & 1) == 0) {
        const std::uint8_t* u = pu.bytes.data() + uvRowStride * static_cast<std::size_t>(h / 2);
        const std::uint8_t* v = pv.bytes.data() + uvRowStride * static_cast<std::size_t>(h / 2);
        for (int c = x0 / 2; c < cEnd; ++c) {
          const int uu = u[c * pixelStride];
          const int vv = v[c * pixelStride];
          const std::int16_t r = t.r[vv], g = t.g(uu, vv), b = t.b[uu];
          const int x = 2 * c - x0;
          dr[x] = r; dg[x] = g; db[x] = b;
          dr[x + 1] = r; dg[x + 1] = g; db[x + 1] = b;  // offsets has room past an odd width
        }
      }
      const std::uint8_t* y = py.bytes.data() + lumaRowStride * static_cast<std::size_t>(h) + x0;
      convertRow(y, dr, dg, db, out + static_cast<std::size_t>(h) * n, n);
    }
  }

private:
  Yuv420Layout l_;
  std::vector<std::int16_t> offsets_;
};

// Rows [y0, y1) of a w x h image (src points at row y0) turned a quarter into
// dst, the whole turned image (h x w): clockwise (x, y) goes to (h - 1 - y, x),
// counter-clockwise to (y, w - 1 - x).  Walked in tiles, so that both images
// are read and written in cache-sized blocks; inside a tile, blocks of 4 x 4
// pixels are transposed in registers so that each write fills 4 pixels of a row.
void quarterTurnRows(const std::uint32_t* src, int w, int h, int y0, int y1, bool clockwise, std::uint32_t* dst) {
  constexpr int kTile = 32;
  const auto movePixel = [&](int x, int y) {
    const std::uint32_t v = src[static_cast<std::size_t>(y - y0) * w + x];
    if (clockwise) dst[static_cast<std::size_t>(x) * h + (h - 1 - y)] = v;
    else dst[static_cast<std::size_t>(w - 1 - x) * h + y] = v;
  };
  for (int ty = y0; ty < y1; ty += kTile) {
    const int yEnd = std::min(y1, ty + kTile);
    for (int tx = 0; tx < w; tx += kTile) {
      const int xEnd = std::min(w, tx + kTile);
      int y = ty;
#if defined(__SSE2__)
      // Whole 4 x 4 blocks of the tile.
      const int xBlocksEnd = tx + (xEnd - tx) / 4 * 4;
      for (; y + 4 <= yEnd; y += 4) {
        const std::uint32_t* r = src + static_cast<std::size_t>(y - y0) * w;
        for (int x = tx; x < xBlocksEnd; x += 4) {
          const auto load = [&](int k) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + static_cast<std::size_t>(k) * w + x));
          };
          // Clockwise the rows go in bottom first, since they land right to left.
          const __m128i r0 = clockwise ? load(3) : load(0);
          const __m128i r1 = clockwise ? load(2) : load(1);
          const __m128i r2 = clockwise ? load(1) : load(2);
          const __m128i r3 = clockwise ? load(0) : load(3);
          const __m128i a = _mm_unpacklo_epi32(r0, r1), b = _mm_unpacklo_epi32(r2, r3);
          const __m128i c = _mm_unpackhi_epi32(r0, r1), d = _mm_unpackhi_epi32(r2, r3);
          // Column x + k of the block, as four consecutive pixels of a turned row.
          const __m128i cols[4] = {_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b), _mm_unpacklo_epi64(c, d),
                                   _mm_unpackhi_epi64(c, d)};
          for (int k = 0; k < 4; ++k) {
            std::uint32_t* out = clockwise ? dst + static_cast<std::size_t>(x + k) * h + (h - 4 - y)
                                           : dst + static_cast<std::size_t>(w - 1 - x - k) * h + y;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), cols[k]);
          }
        }
        for (int yy = y; yy < y + 4; ++yy)
          for (int x = xBlocksEnd; x < xEnd; ++x) movePixel(x, yy);
      }
#endif
      for (; y < yEnd; ++y)
        for (int x = tx; x < xEnd; ++x) movePixel(x, y);
    }
  }
}

}  // namespace

std::int64_t ImageUtils::roundHalfAway(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 1099511627776.0;  // 2^40
  value = std::clamp(value, -kLimit, kLimit);
  return static_cast<std::int64_t>(std::round(value));
}

std::uint32_t ImageUtils::yuv2rgb(int y, int u, int v) {
  y = std::clamp(y, 0, 255);
  u = std::clamp(u, 0, 255);
  v = std::clamp(v, 0, 255);
  const ChromaTables& t = tables();
  return packPixel(y, t.r[v], t.g(u, v), t.b[u]);
}

std::optional<RgbImage> ImageUtils::convertCameraImage(const CameraImage& frame) {
  switch (frame.format) {
    case ImageFormatGroup::Yuv420: return convertYUV420ToImage(frame);
    case ImageFormatGroup::Bgra8888: return convertBGRA8888ToImage(frame);
    default:
      EKYC_LOG(Warning) << "camera frame rejected: unsupported format " << formatName(frame.format);
      return std::nullopt;
  }
}

std::optional<RgbImage> ImageUtils::convertYUV420ToImage(const CameraImage& frame) {
  const std::optional<Yuv420Layout> layout = checkYuv420(frame);
  if (!layout) return std::nullopt;
  RgbImage out(layout->width, layout->height);
  Yuv420Rows rows(*layout);
  rows.convert(0, layout->height, out.pixels.data());
  return out;
}

std::optional<RgbImage> ImageUtils::convertBGRA8888ToImage(const CameraImage& frame) {
  if (frame.planes.empty()) return reject("BGRA 8888 needs one plane");
  const Plane& p = frame.planes[0];
  const int width = p.width.value_or(0);
  const int height = p.height.value_or(0);
  if (width <= 0 || height <= 0) return reject("plane size missing or non-positive");
  const u64 rowBytes = u64(width) * 4;
  if (p.bytesPerRow < 0 || u64(p.bytesPerRow) < rowBytes) return reject("row stride below the row's bytes");
  const u64 need = u64(p.bytesPerRow) * u64(height - 1) + rowBytes;
  if (p.bytes.size() < need) return reject("plane shorter than its rows");

  RgbImage out(width, height);
  // Each row starts bytesPerRow after the previous one; padding is skipped.
  const std::size_t stride = static_cast<std::size_t>(p.bytesPerRow);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::memcpy(row, p.bytes.data() + stride * static_cast<std::size_t>(y), static_cast<std::size_t>(rowBytes));
    for (int x = 0; x < width; ++x) {
      // Bytes B, G, R, A read little-endian: swap the lowest and the third byte.
      const std::uint32_t px = row[x];
      row[x] = (px & 0xFF00FF00u) | ((px >> 16) & 0xFFu) | ((px & 0xFFu) << 16);
    }
  }
  return out;
}

RgbImage ImageUtils::rotateClockwise(const RgbImage& image, int degrees) {
  if (degrees % 90 != 0) {
    EKYC_LOG(Warning) << "rotation by " << degrees << " degrees is not a quarter turn; image left as is";
    return image;
  }
  const int turns = ((degrees / 90) % 4 + 4) % 4;
  if (turns == 0 || !image.valid()) return image;
  const int w = image.width, h = image.height;
  RgbImage out = turns == 2 ? RgbImage(w, h) : RgbImage(h, w);
  const std::uint32_t* src = image.pixels.data();
  std::uint32_t* dst = out.pixels.data();
  if (turns == 2) {
    const std::size_t n = image.pixels.size();
    for (std::size_t i = 0; i < n; ++i) dst[n - 1 - i] = src[i];
    return out;
  }
  quarterTurnRows(src, w, h, 0, h, turns == 1, dst);
  return out;
}

RgbImage ImageUtils::uprightForCamera(RgbImage image, const CameraDescription& camera, Platform platform) {
  if (platform != Platform::Android) return image;
  return rotateClockwise(image, camera.sensorOrientation);
}

std::optional<RgbImage> ImageUtils::convertCameraImageUpright(const CameraImage& frame,
                                                             const CameraDescription& camera, Platform platform) {
  const int degrees = camera.sensorOrientation;
  const int turns = degrees % 90 == 0 ? ((degrees / 90) % 4 + 4) % 4 : 0;
  if (frame.format != ImageFormatGroup::Yuv420 || platform != Platform::Android || (turns != 1 && turns != 3)) {
    std::optional<RgbImage> converted = convertCameraImage(frame);
    if (!converted) return std::nullopt;
    return uprightForCamera(std::move(*converted), camera, platform);
  }
  const std::optional<Yuv420Layout> layout = checkYuv420(frame);
  if (!layout) return std::nullopt;
  const int w = layout->width, h = layout->height;
  const bool clockwise = turns == 1;
  // The turned image's rows are the frame's columns: strips of columns are
  // converted and turned in cache, then appended in the turned row order, so
  // the result is written once, front to back.
  constexpr int kStrip = 64;  // even, so that a strip starts on a chroma column
  const int stripWidth = std::min(w, kStrip);
  std::vector<std::uint32_t> strip(static_cast<std::size_t>(stripWidth) * h);
  std::vector<std::uint32_t> turned(strip.size());
  RgbImage out;
  out.width = h;
  out.height = w;
  out.pixels.reserve(static_cast<std::size_t>(w) * h);
  Yuv420Rows rows(*layout);
  const int strips = (w + kStrip - 1) / kStrip;
  for (int i = 0; i < strips; ++i) {
    // Clockwise the turned rows follow the columns left to right, otherwise right to left.
    const int x0 = (clockwise ? i : strips - 1 - i) * kStrip;
    const int x1 = std::min(w, x0 + kStrip);
    const int n = x1 - x0;
    rows.convertColumns(x0, x1, strip.data());
    quarterTurnRows(strip.data(), n, h, 0, h, clockwise, turned.data());
    out.pixels.insert(out.pixels.end(), turned.begin(), turned.begin() + static_cast<std::ptrdiff_t>(n) * h);
  }
  return out;
}

PixelRect ImageUtils::cropRect(int imageWidth, int imageHeight, const SdkConfig& config) {
  const double W = imageWidth, H = imageHeight;
  const ScreenSize& S = config.screenSize;
  const MaskView& M = config.maskView;
  const double k = (S.width / S.height) * (H / W);
  double x, y, w, h;
  if (k >= 1.0 || std::isnan(k)) {
    const double D = S.width * H / W;  // displayed height; the image fills the screen width
    x = M.left / S.width;
    y = (M.top + (D - S.height) / 2.0) / D;
    w = M.width / S.width;
    h = M.height / D;
  } else {
    const double D = S.height * W / H;  // displayed width; the image fills the screen height
    x = (M.left + (D - S.width) / 2.0) / D;
    y = M.top / S.height;
    w = M.width / D;
    h = M.height / S.height;
  }
  std::int64_t left = roundHalfAway(x * W), top = roundHalfAway(y * H);
  std::int64_t width = roundHalfAway(w * W), height = roundHalfAway(h * H);
  if (imageWidth <= 0 || imageHeight <= 0) return {};
  left = std::clamp<std::int64_t>(left, 0, imageWidth - 1);
  top = std::clamp<std::int64_t>(top, 0, imageHeight - 1);
  width = std::clamp<std::int64_t>(width, 0, imageWidth - left);
  height = std::clamp<std::int64_t>(height, 0, imageHeight - top);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height)};
}

RgbImage ImageUtils::crop(const RgbImage& image, PixelRect r) {
  if (!image.valid()) return {};
  r.left = std::clamp(r.left, 0, image.width - 1);
  r.top = std::clamp(r.top, 0, image.height - 1);
  r.width = std::clamp(r.width, 0, image.width - r.left);
  r.height = std::clamp(r.height, 0, image.height - r.top);
  if (r.width == 0 || r.height == 0) return {};
  RgbImage out(r.width, r.height);
  for (int y = 0; y < r.height; ++y) {
    const std::uint32_t* src = image.pixels.data() + static_cast<std::size_t>(r.top + y) * image.width + r.left;
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * r.width, src, sizeof(std::uint32_t) * r.width);
  }
  return out;
}

RgbImage ImageUtils::cropImage(const RgbImage& image, const SdkConfig& config) {
  return crop(image, cropRect(image.width, image.height, config));
}

RgbImage ImageUtils::resizeNearest(const RgbImage& image, int width, int height) {
  if (!image.valid() || width <= 0 || height <= 0) return {};
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels) {
    EKYC_LOG(Warning) << "resize to " << width << "x" << height << " refused: too many pixels";
    return {};
  }
  RgbImage out(width, height);
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[x] = static_cast<int>(static_cast<std::int64_t>(x) * image.width / width);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * image.height / height);
    const std::uint32_t* src = image.pixels.data() + static_cast<std::size_t>(sy) * image.width;
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) dst[x] = src[columns[x]];
  }
  return out;
}

RgbImage ImageUtils::resize(const RgbImage& image) {
  if (!image.valid()) return {};
  const double r = static_cast<double>(image.width) / image.height;
  if (r >= 4.0 / 3.0) return resizeNearest(image, static_cast<int>(roundHalfAway(480.0 * r)), 480);
  return resizeNearest(image, 640, static_cast<int>(roundHalfAway(static_cast<double>(image.height) / image.width * 640.0)));
}

}  // namespace ekyc_sdk
