// Alignment to the face-embedding template: the transform puts the eye key
// points on the template's eyes whatever the face's position, size and turn,
// the crop shows the picture there, and unusable eyes fall back to the box.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_service/face_alignment.h"

namespace ekyc_sdk {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A detection in a width x height picture with the eyes at the given pixel
// positions and a box around them as the detector draws it.
Detection faceWithEyes(Point2 right, Point2 left, int width, int height) {
  const double spread = std::hypot(left.x - right.x, left.y - right.y);
  const double cx = (right.x + left.x) / 2, cy = (right.y + left.y) / 2;
  const double side = spread / AverageFaceBox::kEyeSpread;
  Detection d;
  d.score = 0.95;
  d.xMin = (cx - side / 2) / width;
  d.yMin = (cy - AverageFaceBox::kEyeLine * side) / height;
  d.width = side / width;
  d.height = side / height;
  d.landmarks = {{right.x / width, right.y / height}, {left.x / width, left.y / height},
                 {cx / width, (cy + 0.3 * side) / height}, {cx / width, (cy + 0.5 * side) / height},
                 {(cx - side / 2) / width, cy / height}, {(cx + side / 2) / width, cy / height}};
  return d;
}

double distance(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct EyesCase {
  const char* name;
  double cx, cy;    // middle of the eyes, picture pixels
  double spread;    // eye distance
  double turnDeg;   // head roll
};

class AlignmentMapsTheEyes : public ::testing::TestWithParam<EyesCase> {};

TEST_P(AlignmentMapsTheEyes, OntoTheTemplate) {
  const EyesCase& c = GetParam();
  const int width = 1080, height = 1920;
  const double t = c.turnDeg * kPi / 180, h = c.spread / 2;
  const Point2 right{c.cx - h * std::cos(t), c.cy - h * std::sin(t)};
  const Point2 left{c.cx + h * std::cos(t), c.cy + h * std::sin(t)};
  const std::optional<FaceAlignment> a = alignFace(faceWithEyes(right, left, width, height), width, height);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->source, AlignmentSource::EyeKeyPoints);
  EXPECT_LT(distance(a->toCrop.apply(right), FaceTemplate::kRightEye), 1e-6);
  EXPECT_LT(distance(a->toCrop.apply(left), FaceTemplate::kLeftEye), 1e-6);
  // The way back returns the picture's eyes.
  EXPECT_LT(distance(a->toCrop.inverse().apply(FaceTemplate::kLeftEye), left), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Alignment, AlignmentMapsTheEyes,
                         ::testing::Values(EyesCase{"centred_level", 540, 800, 200, 0},
                                           EyesCase{"small_near_the_corner", 60, 90, 24, 0},
                                           EyesCase{"large_turned_right", 500, 1000, 600, 25},
                                           EyesCase{"turned_left", 700, 500, 120, -40}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two bright dots where the eyes are: the crop shows them at the template's
// eyes (within a pixel), for a face shrunk 5 times and one enlarged.
TEST(AlignedCrop, ShowsThePictureEyesAtTheTemplateEyes) {
  for (const double spread : {176.0, 20.0}) {
    SCOPED_TRACE("eye distance " + std::to_string(spread));
    RgbImage picture(640, 480);
    const Point2 right{300, 200}, left{300 + spread * std::cos(0.3), 200 + spread * std::sin(0.3)};
    const double dot = std::max(2.0, spread / 25);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if (distance({double(x), double(y)}, right) <= dot || distance({double(x), double(y)}, left) <= dot)
          picture.at(x, y) = RgbImage::pack(255, 255, 255);
    const std::optional<FaceAlignment> a = alignFace(faceWithEyes(right, left, 640, 480), 640, 480);
    ASSERT_TRUE(a.has_value());
    const RgbImage crop = sampleAlignedCrop(picture, a->toCrop);
    ASSERT_EQ(crop.width, FaceTemplate::kSize);
    ASSERT_EQ(crop.height, FaceTemplate::kSize);
    // The centre of brightness of each half of the crop.
    for (const auto& [eye, fromX, toX] : {std::tuple{FaceTemplate::kRightEye, 0, 56}, std::tuple{FaceTemplate::kLeftEye, 56, 112}}) {
      double sum = 0, sx = 0, sy = 0;
      for (int y = 0; y < crop.height; ++y)
        for (int x = fromX; x < toX; ++x) {
          const double v = RgbImage::red(crop.at(x, y));
          sum += v;
          sx += v * x;
          sy += v * y;
        }
      ASSERT_GT(sum, 0.0);
      EXPECT_LT(distance({sx / sum, sy / sum}, eye), 1.0) << "bright at " << sx / sum << ", " << sy / sum;
    }
    // Nothing else is bright.
    EXPECT_EQ(RgbImage::red(crop.at(56, 100)), 0);
  }
}

TEST(AlignedCrop, OutsideThePictureIsBlack) {
  RgbImage picture(100, 100);
  std::fill(picture.pixels.begin(), picture.pixels.end(), RgbImage::pack(200, 100, 50));
  // Eyes at the top-left corner: the crop's top-left reaches outside.
  const std::optional<FaceAlignment> a = alignFace(faceWithEyes({2, 2}, {22, 2}, 100, 100), 100, 100);
  ASSERT_TRUE(a.has_value());
  const RgbImage crop = sampleAlignedCrop(picture, a->toCrop);
  EXPECT_EQ(crop.at(0, 0), RgbImage::pack(0, 0, 0));
  EXPECT_EQ(crop.at(60, 80), RgbImage::pack(200, 100, 50));
  EXPECT_TRUE(sampleAlignedCrop(RgbImage{}, a->toCrop).empty());
}

// Eyes that cannot be right for their box: the eyes are placed where they
// sit on an average face of that box instead.
TEST(Alignment, FallsBackToTheBoxWhenTheEyesAreUnusable) {
  const int w = 400, h = 400;
  const Detection good = faceWithEyes({160, 180}, {232, 180}, w, h);
  struct Case {
    const char* name;
    std::function<void(Detection&)> spoil;
  } cases[] = {
      {"no_key_points", [](Detection& d) { d.landmarks.clear(); }},
      {"eyes_together", [](Detection& d) { d.landmarks[1] = d.landmarks[0]; }},
      {"eyes_swapped", [](Detection& d) { std::swap(d.landmarks[0], d.landmarks[1]); }},
      {"eye_far_outside_the_box", [w](Detection& d) { d.landmarks[1].x = 390.0 / w; }},
      {"eyes_upright", [](Detection& d) { d.landmarks[1] = {d.landmarks[0].x, d.landmarks[0].y + 0.15}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detection d = good;
    c.spoil(d);
    const std::optional<FaceAlignment> a = alignFace(d, w, h);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->source, AlignmentSource::FaceBox);
    // The box was drawn around eyes at (160, 180) and (232, 180), where an average face has them.
    EXPECT_LT(distance(a->toCrop.apply({160, 180}), FaceTemplate::kRightEye), 1.0);
    EXPECT_LT(distance(a->toCrop.apply({232, 180}), FaceTemplate::kLeftEye), 1.0);
  }
  Detection empty = good;
  empty.width = 0;
  EXPECT_FALSE(alignFace(empty, w, h).has_value());
}

}  // namespace
}  // namespace ekyc_sdk
