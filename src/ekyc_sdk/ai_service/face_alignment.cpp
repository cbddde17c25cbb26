/*
 * Builds the picture-to-crop similarity transform for the face-embedding crop and samples that
 * crop. alignFace maps the detector's eye key points onto the template eyes when they pass checks
 * on spread, tilt and position. Otherwise it places the eyes where an average face has them in the
 * box. fromTwoPoints solves the transform from one pair of points. sampleAlignedCrop inverts the
 * transform and averages bilinear samples for each crop pixel.
 */
#include "ai_service/face_alignment.h"

#include <algorithm>
#include <cmath>

namespace ekyc_sdk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Key points are plausible when the eyes are this far apart, for the box width.
constexpr double kMinEyeSpread = 0.15, kMaxEyeSpread = 0.80;
// Eyes may tilt up to 45 degrees.
constexpr double kMaxEyeTurn = kPi / 4;

}  // namespace

// The length of (a, b): a 0.6, b 0.8 gives 1.
double SimilarityTransform::scale() const { return std::hypot(a, b); }

SimilarityTransform SimilarityTransform::inverse() const {
  const double d = a * a + b * b;
  // No scale or a non-finite one yields the identity, so sampling still runs.
  if (!(d > 0.0) || !std::isfinite(d)) return {};
  // [a -b; b a]^-1 = [a b; -b a] / d
  const double ia = a / d, ib = -b / d;
  // Solves q = M p + t for p: a 2, b 0, tx 10 inverts to a 0.5, tx -5.
  return {ia, ib, -(ia * tx - ib * ty), -(ib * tx + ia * ty)};
}

std::optional<SimilarityTransform> SimilarityTransform::fromTwoPoints(const std::array<Point2, 2>& from,
                                                                      const std::array<Point2, 2>& to) {
  // With u = from1 - from0 and v = to1 - to0, [a -b; b a] u = v.
  const double ux = from[1].x - from[0].x, uy = from[1].y - from[0].y;
  const double vx = to[1].x - to[0].x, vy = to[1].y - to[0].y;
  const double d = ux * ux + uy * uy;
  // A squared distance under 1e-12 means the points are less than 1e-6 px apart and count as
  // coinciding.
  if (!(d > 1e-12) || !std::isfinite(d)) return std::nullopt;
  SimilarityTransform t;
  // a and b are the dot and cross product of u and v over |u|²: u (10, 0), v (35, 0) give a 3.5, b
  // 0.
  t.a = (ux * vx + uy * vy) / d;
  t.b = (ux * vy - uy * vx) / d;
  // The shift puts from[0] exactly on to[0]; from[1] then lands on to[1] through a and b.
  t.tx = to[0].x - (t.a * from[0].x - t.b * from[0].y);
  t.ty = to[0].y - (t.b * from[0].x + t.a * from[0].y);
  return t;
}

std::optional<FaceAlignment> alignFace(const Detection& face, int width, int height) {
  // A zero, negative, NaN or infinite box size has no area and is refused.
  const double bw = face.width * width, bh = face.height * height;
  if (!(bw > 0.0) || !(bh > 0.0) || !std::isfinite(bw) || !std::isfinite(bh)) return std::nullopt;
  const double bx = face.xMin * width, by = face.yMin * height;
  // The picture-left eye comes first, in the same order as the key points below.
  const std::array<Point2, 2> templateEyes{FaceTemplate::kRightEye, FaceTemplate::kLeftEye};

  if (face.landmarks.size() >= 2) {
    // Model order: the subject's right eye (left in the picture), then the left eye.
    const Point2 right{face.landmarks[0].x * width, face.landmarks[0].y * height};
    const Point2 left{face.landmarks[1].x * width, face.landmarks[1].y * height};
    // 40 px between the eyes in a 100 px wide box gives 0.4, which is accepted.
    const double spread = std::hypot(left.x - right.x, left.y - right.y) / bw;
    // The angle from the right eye to the left eye is near 0 for an upright face; swapped eyes
    // give about ±π and are refused.
    const double turn = std::atan2(left.y - right.y, left.x - right.x);
    const auto inside = [&](Point2 p) {
      // The box grown by a quarter on each side: x from bx - bw/4 to bx + 1.25 bw.
      return p.x >= bx - bw / 4 && p.x <= bx + bw * 1.25 && p.y >= by - bh / 4 && p.y <= by + bh * 1.25;
    };
    if (spread >= kMinEyeSpread && spread <= kMaxEyeSpread && std::abs(turn) <= kMaxEyeTurn && inside(right) &&
        inside(left)) {
      if (auto t = SimilarityTransform::fromTwoPoints({right, left}, templateEyes))
        return FaceAlignment{*t, AlignmentSource::EyeKeyPoints};
    }
  }
  // For a 100 x 100 box at (200, 100): eye line y 126, eyes at x 229 and 271.
  const double eyeY = by + AverageFaceBox::kEyeLine * bh;
  const double centreX = bx + bw / 2;
  const double half = AverageFaceBox::kEyeSpread * bw / 2;
  const auto t = SimilarityTransform::fromTwoPoints({Point2{centreX - half, eyeY}, Point2{centreX + half, eyeY}},
                                                    templateEyes);
  // This fails only when the box is so narrow that the two eyes fall within 1e-6 px.
  if (!t) return std::nullopt;
  return FaceAlignment{*t, AlignmentSource::FaceBox};
}

RgbImage sampleAlignedCrop(const RgbImage& picture, const SimilarityTransform& toCrop, int size) {
  if (!picture.valid() || size <= 0) return {};
  const SimilarityTransform back = toCrop.inverse();
  // Source pixels per crop pixel; a shrunk face gets n x n samples per pixel.
  const double step = back.scale();
  // A step of 3.2 source pixels per crop pixel gives n 4, so 16 samples; the cap is 8 (64
  // samples), and enlarged faces get 1.
  const int n = std::clamp(static_cast<int>(std::ceil(step)), 1, 8);
  const int w = picture.width, h = picture.height;
  // Channel c is byte c of the packed pixel, in the same order pack() receives below.
  const auto channel = [](std::uint32_t p, int c) { return static_cast<double>((p >> (8 * c)) & 0xFF); };

  RgbImage crop(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0.0, 0.0, 0.0};
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          // Sample positions spread evenly over the crop pixel's square.
          const Point2 q{x - 0.5 + (sx + 0.5) / n, y - 0.5 + (sy + 0.5) / n};
          const Point2 p = back.apply(q);
          const double fx = std::floor(p.x), fy = std::floor(p.y);
          const double wx = p.x - fx, wy = p.y - fy;
          // The clamp keeps the int cast in range for far-off points; clamped corners still lie
          // outside and read as black.
          const int x0 = static_cast<int>(std::clamp(fx, -2.0, static_cast<double>(w) + 1));
          const int y0 = static_cast<int>(std::clamp(fy, -2.0, static_cast<double>(h) + 1));
          // Outside the picture counts as black.
          const auto at = [&](int px, int py) -> std::uint32_t {
            return px < 0 || py < 0 || px >= w || py >= h ? 0u : picture.at(px, py);
          };
          const std::uint32_t p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1), p11 = at(x0 + 1, y0 + 1);
          for (int c = 0; c < 3; ++c)
            sum[c] += (1 - wy) * ((1 - wx) * channel(p00, c) + wx * channel(p10, c)) +
                      wy * ((1 - wx) * channel(p01, c) + wx * channel(p11, c));
        }
      }
      const double samples = static_cast<double>(n) * n;
      const auto value = [&](int c) {
        // Rounded to nearest, then clamped to 0..255.
        return static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / samples), 0L, 255L));
      };
      crop.at(x, y) = RgbImage::pack(value(0), value(1), value(2));
    }
  }
  return crop;
}

}  // namespace ekyc_sdk
