// The demo face classifier picks the class of the marker colour drawn on a
// picture, and leaves natural colours to the bare face.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ai_service/face_liveness.h"
#include "demo_models.h"
#include "face_validation.h"
#include "testing/test_support.h"

namespace ekyc::demo_models {
namespace {

using ekyc_sdk::RgbImage;

// A crop as the face engine hands it: a wall, hair, skin, a red top.
RgbImage scene(int width = 480, int height = 400) {
  // The face is the ellipse (x - w/2)^2 * 4 + (y - h/2)^2 * 3 < w^2 / 5. For the default 480 x 400
  // it reaches about 107 px each side of centre and about 124 px above and below. Hair is any
  // non-face pixel within w/3 of the centre column and above the bottom quarter.
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool face = (x - width / 2) * (x - width / 2) * 4 + (y - height / 2) * (y - height / 2) * 3 < width * width / 5;
      const bool hair = !face && std::abs(x - width / 2) < width / 3 && y < height * 3 / 4;
      const bool top = y > height * 4 / 5;
      // The order of the tests sets precedence: the top (y > 320 for height 400) wins over the
      // face, the face over the hair, and whatever is left is wall.
      image.at(x, y) = top    ? RgbImage::pack(205, 35, 40)
                       : face ? RgbImage::pack(236, 196, 172)
                       : hair ? RgbImage::pack(150, 112, 80)
                              : RgbImage::pack(232, 230, 236);
    }
  return image;
}

void paint(RgbImage& image, Rgb c, double share) {
  // A square patch covering `share` of the picture, in the middle.
  const int side = static_cast<int>(std::sqrt(share * image.width * image.height));
  for (int y = (image.height - side) / 2; y < (image.height + side) / 2; ++y)
    for (int x = (image.width - side) / 2; x < (image.width + side) / 2; ++x)
      image.at(x, y) = RgbImage::pack(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                      static_cast<std::uint8_t>(c.b));
}

class DemoFaceClassifier : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    // Every demo model is written into the temporary directory, and then only the face classifier
    // is loaded. Either ASSERT failing ends SetUp and the test, printing the error it reported.
    ASSERT_TRUE(writeAll(dir_.path().string(), &error)) << error;
    ASSERT_TRUE(classifier_.loadModelFile((dir_.path() / kFaceClassifierFile).string())) << classifier_.loadError();
  }
  std::size_t classOf(const RgbImage& image) {
    const auto scores = classifier_.predict(image);
    EXPECT_TRUE(scores.has_value());
    EXPECT_EQ(scores ? scores->size() : 0u, static_cast<std::size_t>(kFaceClasses));
    // When predict gives nothing, 99 is returned, which no expected class equals, so that case
    // fails as well as the EXPECT above.
    return scores ? ekyc_sdk::FaceValidation::getMaxIndex(*scores) : 99;
  }
  ekyc_sdk::test::TempDir dir_;
  ekyc_sdk::FaceLiveness classifier_;
};

TEST_F(DemoFaceClassifier, MarkerColoursGiveTheirClassNaturalColoursTheBareFace) {
  struct Case {
    const char* name;
    std::optional<Rgb> marker;
    double share;
    std::size_t expected;  // 0 bare face, 1 hand, 2 mask, 3 sunglasses, 4 cover
  };
  // Marker colours at a few percent of the picture must give their own class. A speck of mask
  // colour at 0.002, and natural colours covering up to half the picture, must stay class 0.
  const Case cases[] = {
      {"bare face", std::nullopt, 0, 0},
      {"glove", kHandColour, 0.03, 1},
      {"mask", kMaskColour, 0.03, 2},
      {"sunglasses", kSunglassesColour, 0.015, 3},
      {"sheet", kCoverColour, 0.05, 4},
      {"a speck of mask colour", kMaskColour, 0.002, 0},
      {"a blue-grey wall", Rgb{110, 120, 150}, 0.5, 0},
      {"a pink top", Rgb{235, 70, 130}, 0.2, 0},
      {"blond hair", Rgb{215, 185, 120}, 0.2, 0},
      {"a green-grey coat", Rgb{90, 120, 95}, 0.3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case keeps one case's patch from leaking into the next.
    RgbImage image = scene();
    if (c.marker) paint(image, *c.marker, c.share);
    EXPECT_EQ(classOf(image), c.expected);
  }
}

}  // namespace
}  // namespace ekyc::demo_models
