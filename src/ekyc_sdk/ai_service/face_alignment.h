#pragma once
// Alignment of a face to the 112 x 112 crop the face-embedding network was
// trained on: a similarity transform (turn, uniform scale, shift) that puts
// the detector's eye key points on the template's eye positions, and the
// crop sampled through it.  Matching is very sensitive to where the eyes
// land (a few pixels off already separates pictures of one person), so the
// key points decide; the face box is the fallback when they are unusable.
#include <array>
#include <optional>

#include "ai_service/models/detection.h"
#include "image/rgb_image.h"

namespace ekyc_sdk {

struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

// q = [a -b; b a] p + (tx, ty): scale sqrt(a² + b²), turn atan2(b, a).
struct SimilarityTransform {
  double a = 1.0, b = 0.0, tx = 0.0, ty = 0.0;

  Point2 apply(Point2 p) const { return {a * p.x - b * p.y + tx, b * p.x + a * p.y + ty}; }
  double scale() const;
  // The reverse mapping; the identity when this one has no scale.
  SimilarityTransform inverse() const;
  // The transform that maps `from[0]` to `to[0]` and `from[1]` to `to[1]`
  // exactly; none when the two source points coincide.
  static std::optional<SimilarityTransform> fromTwoPoints(const std::array<Point2, 2>& from,
                                                          const std::array<Point2, 2>& to);
};

struct FaceTemplate {
  static constexpr int kSize = 112;
  // Where the face-embedding network expects the key points, in crop pixels
  // (pixel centres at integer coordinates): the eye on the left of the
  // picture (the subject's right eye), the other eye, the nose tip and the
  // middle of the mouth.
  static constexpr Point2 kRightEye{38.2946, 51.6963};
  static constexpr Point2 kLeftEye{73.5318, 51.5014};
  static constexpr Point2 kNoseTip{56.0252, 71.7366};
  static constexpr Point2 kMouthCentre{56.1396, 92.2848};
};

// Where the eyes sit in the face detector's (square) box on an average face,
// measured on the development faces: the eye line 0.20 to 0.30 of the box
// height below its top, the eyes 0.35 to 0.47 of its width apart.  The
// alignment falls back to these when the key points are unusable.
struct AverageFaceBox {
  static constexpr double kEyeLine = 0.26;    // eye line below the box top, fraction of the height
  static constexpr double kEyeSpread = 0.42;  // eye distance, fraction of the width
};

// How a face was aligned.
enum class AlignmentSource { EyeKeyPoints, FaceBox };

struct FaceAlignment {
  SimilarityTransform toCrop;  // picture pixels -> crop pixels
  AlignmentSource source = AlignmentSource::EyeKeyPoints;
};

// Detection (in fractions of a width x height picture) -> crop transform.
// The eyes are used when they are plausible for the box (apart by 15 to 80 %
// of the box width, level within 45 degrees, inside the box grown by a
// quarter); otherwise the eyes are placed where they sit on an average face
// of that box.  None for a detection without area.
std::optional<FaceAlignment> alignFace(const Detection& face, int width, int height);

// The kSize x kSize crop: each crop pixel is the mean of bilinear samples of
// the picture around its source position (more samples when the face is
// shrunk, so a large face is not aliased); black outside the picture.
// Empty for an invalid picture.
RgbImage sampleAlignedCrop(const RgbImage& picture, const SimilarityTransform& toCrop,
                           int size = FaceTemplate::kSize);

}  // namespace ekyc_sdk
