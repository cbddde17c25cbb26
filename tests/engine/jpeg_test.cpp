// JPEG decoding and encoding, and the EXIF orientation applied to the pixels.
#include <gtest/gtest.h>

#include "image/image_utils.h"
#include "image/jpeg.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

// Four flat quadrants (red, green, blue, white) that survive JPEG and show
// every flip and turn.
RgbImage quadrants(int w, int h) {
  RgbImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      img.at(x, y) = !bottom ? (right ? RgbImage::pack(0, 255, 0) : RgbImage::pack(255, 0, 0))
                             : (right ? RgbImage::pack(255, 255, 255) : RgbImage::pack(0, 0, 255));
    }
  return img;
}

bool close(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int s : {0, 8, 16})
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

// Samples the centre of each quadrant.
void expectSameQuadrants(const RgbImage& got, const RgbImage& want, const std::string& what) {
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  for (int qy : {1, 3})
    for (int qx : {1, 3}) {
      const int x = want.width * qx / 4, y = want.height * qy / 4;
      EXPECT_TRUE(close(got.at(x, y), want.at(x, y), 8)) << what << " at " << x << "," << y;
    }
}

TEST(Jpeg, EncodeDecodeAtQuality100KeepsPixels) {
  const RgbImage img = quadrants(48, 32);
  const auto bytes = jpeg::encode(img);
  ASSERT_FALSE(bytes.empty());
  const auto back = jpeg::decode(bytes);
  ASSERT_TRUE(back);
  expectSameQuadrants(*back, img, "plain");
  EXPECT_EQ(jpeg::exifOrientation(bytes), 1);
}

TEST(Jpeg, EachOfTheEightOrientationsComesOutUpright) {
  const RgbImage upright = quadrants(64, 40);
  for (int o = 1; o <= 8; ++o) {
    // Store the picture as a camera would with tag o: the transform that the
    // tag undoes.  Turns 6 and 8 undo each other; the others undo themselves.
    const int inverse = o == 6 ? 8 : (o == 8 ? 6 : o);
    const RgbImage stored = jpeg::applyOrientation(upright, inverse);
    const auto bytes = jpeg::encode(stored, 100, o);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(jpeg::exifOrientation(bytes), o);
    const auto info = jpeg::readInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, stored.width);
    EXPECT_EQ(info->orientation, o);
    const auto decoded = jpeg::decode(bytes);
    ASSERT_TRUE(decoded);
    expectSameQuadrants(*decoded, upright, "orientation " + std::to_string(o));
    const auto raw = jpeg::decode(bytes, /*applyOrientation=*/false);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->width, stored.width);
  }
}

TEST(Jpeg, DamagedInputGivesNoImageOrAFullImage) {
  const auto good = jpeg::encode(quadrants(32, 32));
  const struct { const char* name; std::vector<std::uint8_t> bytes; bool decodable; } cases[] = {
      {"empty", {}, false},
      {"not a jpeg", {'h', 'e', 'l', 'l', 'o'}, false},
      {"start marker only", {0xFF, 0xD8}, false},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), false},
  };
  for (const auto& c : cases) EXPECT_EQ(jpeg::decode(c.bytes).has_value(), c.decodable) << c.name;
  // A stream cut in the pixel data still decodes (libjpeg fills the rest).
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 3 / 4));
  const auto partial = jpeg::decode(cut);
  if (partial) {
    EXPECT_EQ(partial->width, 32);
  }
}

TEST(Jpeg, RealPhotoDecodes) {
  EKYC_REQUIRE_SHARED(path, "photos/portrait.jpg");
  const auto bytes = jpeg::readFile(path.string());
  ASSERT_TRUE(bytes);
  const auto img = jpeg::decode(*bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 681);
  EXPECT_EQ(img->height, 445);
  EXPECT_FALSE(jpeg::readFile((path.parent_path() / "no-such-file.jpg").string()));
}

}  // namespace
}  // namespace ekyc_sdk
