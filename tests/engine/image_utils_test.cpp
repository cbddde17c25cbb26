// Frame conversion, rotation, crop and resize.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "common/platform.h"
#include "image/frame_builder.h"
#include "image/image_utils.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

// The conversion written the plain way: doubles, one pixel at a time.
std::uint32_t referencePixel(int y, int u, int v) {
  // Rounds with std::round, halves away from zero, and clamps to 0..255. Worked case y 0, u 128, v
  // 128: r = 0 + 179.5 − 179 = 0.5, rounded to 1; g is about −1.87 and b −0.25, both giving 0, the
  // first listed value.
  auto ch = [](double x) { return static_cast<std::uint32_t>(std::clamp(std::round(x), 0.0, 255.0)); };
  const double r = y + v * 1436.0 / 1024 - 179;
  const double g = y - u * 46549.0 / 131072 + 44 - v * 93604.0 / 131072 + 91;
  const double b = y + u * 1814.0 / 1024 - 227;
  // Alpha in the top byte, then blue, green and red, with red in the low byte.
  return (255u << 24) | (ch(b) << 16) | (ch(g) << 8) | ch(r);
}

RgbImage referenceConvert(const CameraImage& f) {
  RgbImage out(f.width, f.height);
  // Both chroma planes are read with plane 1's pixel stride and row stride.
  const int ps = *f.planes[1].bytesPerPixel, rs = f.planes[1].bytesPerRow, ys = f.planes[0].bytesPerRow;
  for (int h = 0; h < f.height; ++h)
    for (int w = 0; w < f.width; ++w) {
      const std::size_t index = static_cast<std::size_t>(h) * f.width + w;
      const std::size_t luma = static_cast<std::size_t>(h) * ys + w;
      // One chroma sample per 2 x 2 block of pixels: with pixel stride 2 and row stride 8, pixel
      // (5, 3) reads chroma byte 2 * 2 + 8 * 1 = 12.
      const std::size_t uv = static_cast<std::size_t>(ps) * (w / 2) + static_cast<std::size_t>(rs) * (h / 2);
      // at() throws on a plane too short for this layout instead of reading past it.
      out.pixels[index] = referencePixel(f.planes[0].bytes.at(luma), f.planes[1].bytes.at(uv), f.planes[2].bytes.at(uv));
    }
  return out;
}

// A frame of random bytes with the given layout; every plane ends at its last byte.
CameraImage randomYuvFrame(int w, int h, int pixelStride, int lumaPad, int chromaPad, std::uint32_t seed) {
  // The image only fixes sizes and strides; every byte, padding included, is then overwritten. The
  // chroma bytes are therefore unrelated to the luma, which tests the formula over its full range.
  CameraImage f = makeYuv420Frame(test::randomImage(w, h, seed), {pixelStride, lumaPad, chromaPad});
  // seed * 7 + 1 starts a different stream for each layout.
  std::mt19937 rng(seed * 7 + 1);
  for (auto& p : f.planes)
    for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
  return f;
}

struct Rgb {
  int r, g, b;
};

TEST(Yuv2Rgb, ListedValues) {
  const struct { int y, u, v; Rgb want; } cases[] = {
      {0, 128, 128, {1, 0, 0}},
      {128, 128, 128, {129, 126, 128}},
      {255, 128, 128, {255, 253, 255}},
  };
  for (const auto& c : cases) {
    const std::uint32_t p = ImageUtils::yuv2rgb(c.y, c.u, c.v);
    EXPECT_EQ(RgbImage::red(p), c.want.r) << c.y;
    EXPECT_EQ(RgbImage::green(p), c.want.g) << c.y;
    EXPECT_EQ(RgbImage::blue(p), c.want.b) << c.y;
    EXPECT_EQ(RgbImage::alpha(p), 255);
  }
}

// All 256³ = 16,777,216 inputs. Only the first four mismatches are reported one by one, because
// the counter is tested below 5 after its increment; all of them are counted.
TEST(Yuv2Rgb, IntegerFormEqualsDoubleFormForEveryInput) {
  int mismatches = 0;
  for (int y = 0; y < 256; ++y)
    for (int u = 0; u < 256; ++u)
      for (int v = 0; v < 256; ++v)
        if (ImageUtils::yuv2rgb(y, u, v) != referencePixel(y, u, v) && ++mismatches < 5)
          ADD_FAILURE() << "y=" << y << " u=" << u << " v=" << v;
  EXPECT_EQ(mismatches, 0);
}

TEST(ConvertYuv420, MatchesReferenceBitForBit) {
  // Rows start a stride apart in every plane; the padding is never read.
  const struct { int w, h, pixelStride, lumaPad, chromaPad; } layouts[] = {
      {1, 1, 1, 0, 0},   {2, 2, 2, 0, 0},   {3, 5, 1, 0, 0},   {17, 9, 2, 0, 0},    {31, 33, 1, 0, 3},
      {33, 31, 2, 0, 5}, {64, 48, 1, 0, 0}, {65, 47, 2, 0, 1}, {127, 3, 1, 0, 16},  {1280, 720, 2, 0, 0},
      {15, 7, 1, 9, 0},  {16, 16, 2, 32, 32},
  };
  std::uint32_t seed = 1;
  for (const auto& l : layouts) {
    const CameraImage f = randomYuvFrame(l.w, l.h, l.pixelStride, l.lumaPad, l.chromaPad, seed++);
    const auto got = ImageUtils::convertCameraImage(f);
    ASSERT_TRUE(got) << l.w << "x" << l.h;
    ASSERT_EQ(got->width, l.w);
    ASSERT_EQ(got->height, l.h);
    const RgbImage want = referenceConvert(f);
    EXPECT_EQ(got->pixels, want.pixels) << l.w << "x" << l.h << " ps " << l.pixelStride << " pads " << l.lumaPad
                                        << "/" << l.chromaPad;
  }
}

TEST(ConvertYuv420, RoundTripOfAPictureStaysClose) {
  RgbImage img(40, 30);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.at(x, y) = RgbImage::pack(x * 6, y * 8, 200);  // smooth, chroma-friendly
  for (int ps : {1, 2}) {
    const auto back = ImageUtils::convertCameraImage(makeYuv420Frame(img, {ps, 0, 0}));
    ASSERT_TRUE(back);
    int worst = 0;
    for (std::size_t i = 0; i < img.pixels.size(); ++i)
      for (int s : {0, 8, 16})
        worst = std::max(worst, std::abs(int((img.pixels[i] >> s) & 0xFF) - int((back->pixels[i] >> s) & 0xFF)));
    EXPECT_LE(worst, 12) << "pixel stride " << ps;
  }
}

TEST(ConvertCameraImage, PaddedRowsGiveTheSamePictureAsUnpaddedOnes) {
  // Phones pad rows to an alignment; reading rows as exactly `width` (or
  // width * 4) bytes would shear the picture by the padding on every row.
  const RgbImage picture = test::randomImage(37, 23, 42);
  // Triples are pixel stride, luma padding and chroma padding.
  const struct { int pixelStride, lumaPad, chromaPad; } yuvLayouts[] = {{1, 11, 0}, {2, 27, 0}, {1, 0, 13}, {2, 64, 32}};
  for (Platform platform : {Platform::Android, Platform::IOS}) {
    for (const auto& l : yuvLayouts)
      for (int degrees : {0, 90, 270}) {
        const CameraDescription cam{"0", LensDirection::Back, degrees};
        const auto plain = ImageUtils::convertCameraImageUpright(makeYuv420Frame(picture, {l.pixelStride, 0, 0}), cam, platform);
        CameraImage padded = makeYuv420Frame(picture, {l.pixelStride, l.lumaPad, l.chromaPad});
        // Padding bytes that a sheared read would pick up.
        for (int r = 0; r < padded.height; ++r)
          for (int k = 0; k < l.lumaPad && r + 1 < padded.height; ++k)
            padded.planes[0].bytes[static_cast<std::size_t>(r) * padded.planes[0].bytesPerRow + padded.width + k] = 0xEE;
        const auto got = ImageUtils::convertCameraImageUpright(padded, cam, platform);
        ASSERT_TRUE(plain && got);
        EXPECT_EQ(got->pixels, plain->pixels) << "ps " << l.pixelStride << " pads " << l.lumaPad << "/" << l.chromaPad
                                              << " turn " << degrees;
      }
  }
  for (int pad : {4, 12, 60}) {
    CameraImage padded = makeBgraFrame(picture, pad);
    // In the BGRA layout each row is width * 4 bytes plus pad, and all rows except the last get
    // their padding filled with 0x55.
    for (int r = 0; r + 1 < padded.planes[0].height.value(); ++r)
      for (int k = 0; k < pad; ++k)
        padded.planes[0].bytes[static_cast<std::size_t>(r) * padded.planes[0].bytesPerRow + picture.width * 4 + k] = 0x55;
    const auto got = ImageUtils::convertCameraImage(padded);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixels, picture.pixels) << "BGRA pad " << pad;
  }
}

// Each case changes one thing in a valid 6 x 4 interleaved frame; conversion must then give no
// image rather than read out of bounds.
TEST(ConvertCameraImage, RejectsFramesThatDoNotDescribeTheirBytes) {
  const CameraImage good = makeYuv420Frame(test::randomImage(6, 4, 3), {2, 0, 0});
  ASSERT_TRUE(ImageUtils::convertCameraImage(good));
  struct Case {
    const char* name;
    void (*change)(CameraImage&);
  };
  const Case cases[] = {
      {"unknown format", [](CameraImage& f) { f.format = ImageFormatGroup::Unknown; }},
      {"jpeg format", [](CameraImage& f) { f.format = ImageFormatGroup::Jpeg; }},
      {"two planes", [](CameraImage& f) { f.planes.pop_back(); }},
      {"no planes", [](CameraImage& f) { f.planes.clear(); }},
      {"zero width", [](CameraImage& f) { f.width = 0; }},
      {"negative height", [](CameraImage& f) { f.height = -4; }},
      {"luma stride below width", [](CameraImage& f) { f.planes[0].bytesPerRow = 5; }},
      {"luma one byte short", [](CameraImage& f) { f.planes[0].bytes.pop_back(); }},
      {"chroma U one byte short", [](CameraImage& f) { f.planes[1].bytes.pop_back(); }},
      {"chroma V one byte short", [](CameraImage& f) { f.planes[2].bytes.pop_back(); }},
      {"chroma stride below row", [](CameraImage& f) { f.planes[1].bytesPerRow = 4; }},
      {"negative chroma stride", [](CameraImage& f) { f.planes[1].bytesPerRow = -6; }},
      {"pixel stride 3", [](CameraImage& f) { f.planes[1].bytesPerPixel = 3; }},
      {"pixel stride 0", [](CameraImage& f) { f.planes[1].bytesPerPixel = 0; }},
      {"pixel stride absent", [](CameraImage& f) { f.planes[1].bytesPerPixel.reset(); }},
      {"overflowing size", [](CameraImage& f) { f.width = INT_MAX; f.height = INT_MAX; f.planes[0].bytesPerRow = INT_MAX; }},
      {"taller than planes", [](CameraImage& f) { f.height = 1 << 30; }},
  };
  for (const auto& c : cases) {
    CameraImage f = good;
    c.change(f);
    EXPECT_FALSE(ImageUtils::convertCameraImage(f)) << c.name;
  }
}

TEST(ConvertBgra8888, SwapsRedAndBlueAndKeepsAlpha) {
  RgbImage img = test::randomImage(5, 3, 11);
  // Alpha 40 must survive: unlike the YUV path, alpha is not forced to 255.
  img.at(1, 1) = RgbImage::pack(10, 20, 30, 40);
  const auto got = ImageUtils::convertCameraImage(makeBgraFrame(img));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->pixels, img.pixels);
}

TEST(ConvertBgra8888, RejectsBadLayouts) {
  const CameraImage good = makeBgraFrame(test::randomImage(4, 3, 5));
  struct Case {
    const char* name;
    void (*change)(CameraImage&);
  };
  const Case cases[] = {
      {"no plane", [](CameraImage& f) { f.planes.clear(); }},
      {"plane size absent", [](CameraImage& f) { f.planes[0].width.reset(); }},
      {"zero plane height", [](CameraImage& f) { f.planes[0].height = 0; }},
      {"stride below row", [](CameraImage& f) { f.planes[0].bytesPerRow = 15; }},
      {"one byte short", [](CameraImage& f) { f.planes[0].bytes.pop_back(); }},
      {"huge plane size", [](CameraImage& f) { f.planes[0].width = INT_MAX / 2; f.planes[0].bytesPerRow = INT_MAX; }},
  };
  for (const auto& c : cases) {
    CameraImage f = good;
    c.change(f);
    EXPECT_FALSE(ImageUtils::convertCameraImage(f)) << c.name;
  }
}

TEST(Rotate, QuarterTurnsMovePixelsExactly) {
  // 3 x 2 image:  a b c
  //               d e f
  RgbImage img(3, 2);
  // Each pixel's low byte is its position plus one, a to f being 1 to 6, so ids() shows where
  // every pixel moved.
  for (int i = 0; i < 6; ++i) img.pixels[i] = 0xFF000000u | (i + 1);
  auto ids = [](const RgbImage& im) {
    std::vector<int> v;
    for (auto p : im.pixels) v.push_back(static_cast<int>(p & 0xFF));
    return v;
  };
  const struct { int degrees, w, h; std::vector<int> want; } cases[] = {
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {90, 2, 3, {4, 1, 5, 2, 6, 3}},
      {180, 3, 2, {6, 5, 4, 3, 2, 1}},
      {270, 2, 3, {3, 6, 2, 5, 1, 4}},
      {-90, 2, 3, {3, 6, 2, 5, 1, 4}},
      {450, 2, 3, {4, 1, 5, 2, 6, 3}},
      {45, 3, 2, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    const RgbImage r = ImageUtils::rotateClockwise(img, c.degrees);
    EXPECT_EQ(r.width, c.w) << c.degrees;
    EXPECT_EQ(r.height, c.h) << c.degrees;
    EXPECT_EQ(ids(r), c.want) << c.degrees;
  }
  // Larger than a tile in both directions, with ragged edges.
  const RgbImage big = test::randomImage(77, 45, 9);
  EXPECT_EQ(ImageUtils::rotateClockwise(ImageUtils::rotateClockwise(big, 90), 270).pixels, big.pixels);
  const RgbImage q = ImageUtils::rotateClockwise(big, 90);
  // A clockwise quarter turn sends (x, y) to (H − 1 − y, x), with H = 45 here, so (10, 3) lands at
  // (41, 10).
  EXPECT_EQ(q.at(44 - 3, 10), big.at(10, 3));
}

TEST(Rotate, OnlyAndroidTurnsFramesBySensorOrientation) {
  const RgbImage img = test::randomImage(4, 2, 1);
  const CameraDescription cam{"1", LensDirection::Front, 270};
  // Turned by 270, the 4 x 2 image becomes 2 wide on Android; on iOS it stays 4 wide.
  EXPECT_EQ(ImageUtils::uprightForCamera(img, cam, Platform::Android).width, 2);
  EXPECT_EQ(ImageUtils::uprightForCamera(img, cam, Platform::IOS).width, 4);
}

TEST(Rotate, ConvertUprightEqualsConvertThenTurn) {
  // Sizes around the band and tile heights, odd sizes, both chroma layouts,
  // every orientation (and one that is not a quarter turn), Android or not.
  const int sizes[][2] = {{1, 1}, {7, 5}, {33, 31}, {70, 65}, {130, 97}};
  const int orientations[] = {0, 90, 180, 270, -90, 450, 45};
  std::uint32_t seed = 1;
  for (Platform platform : {Platform::Android, Platform::IOS}) {
    for (const auto& size : sizes)
      for (int ps : {1, 2})
        for (int degrees : orientations) {
          const CameraImage frame = randomYuvFrame(size[0], size[1], ps, 3, 1, ++seed);
          const CameraDescription cam{"1", LensDirection::Back, degrees};
          // The two-step path: convert, then turn by the camera's sensor orientation. It is the
          // reference for the fused call below.
          const auto twoSteps = ImageUtils::convertCameraImage(frame);
          ASSERT_TRUE(twoSteps.has_value());
          const RgbImage expected = ImageUtils::uprightForCamera(*twoSteps, cam, platform);
          const auto fused = ImageUtils::convertCameraImageUpright(frame, cam, platform);
          ASSERT_TRUE(fused.has_value());
          EXPECT_EQ(fused->width, expected.width);
          EXPECT_EQ(fused->height, expected.height);
          EXPECT_EQ(fused->pixels, expected.pixels) << size[0] << "x" << size[1] << " ps " << ps << " " << degrees;
        }
  }
  // A frame that cannot be converted gives no image either way.
  CameraImage shortFrame = randomYuvFrame(40, 40, 2, 0, 0, 99);
  shortFrame.planes[0].bytes.resize(10);
  EXPECT_FALSE(ImageUtils::convertCameraImageUpright(shortFrame, {"1", LensDirection::Back, 90}, Platform::Android).has_value());
}

// Only the screen and capture frame are set; the camera and platform keep their defaults.
SdkConfig config(double sw, double sh, MaskView mask) {
  SdkConfig c;
  c.screenSize = {sw, sh};
  c.maskView = mask;
  return c;
}

TEST(CropRect, ListedExamplesAndClamping) {
  const struct { const char* name; int W, H; SdkConfig cfg; PixelRect want; } cases[] = {
      {"k = 1, fills width", 720, 1280, config(360, 640, {16, 210, 328, 228}), {32, 420, 656, 456}},
      {"k < 1, fills height", 720, 1280, config(390, 844, {16, 210, 358, 228}), {89, 318, 543, 346}},
      {"mask past the right and bottom", 100, 100, config(100, 100, {50, 80, 100, 100}), {50, 80, 50, 20}},
      {"mask left of the screen", 100, 100, config(100, 100, {-20, -10, 50, 50}), {0, 0, 50, 50}},
      {"mask without area", 100, 100, config(100, 100, {10, 10, 0, 0}), {10, 10, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ImageUtils::cropRect(c.W, c.H, c.cfg), c.want) << c.name;
  // A screen of zero size makes every ratio infinite or undefined; the
  // rectangle still lies inside the image.
  const PixelRect odd = ImageUtils::cropRect(100, 100, config(0, 0, {10, 10, 10, 10}));
  EXPECT_TRUE(odd.left >= 0 && odd.top >= 0 && odd.left + odd.width <= 100 && odd.top + odd.height <= 100);

  const RgbImage img = test::randomImage(720, 1280, 4);
  const RgbImage crop = ImageUtils::cropImage(img, cases[0].cfg);
  ASSERT_EQ(crop.width, 656);
  ASSERT_EQ(crop.height, 456);
  EXPECT_EQ(crop.at(0, 0), img.at(32, 420));
  EXPECT_EQ(crop.at(655, 455), img.at(32 + 655, 420 + 455));
  // A crop rectangle without area gives an empty image.
  EXPECT_TRUE(ImageUtils::cropImage(img, cases[4].cfg).empty());
}

TEST(Resize, ForUploadListedSizes) {
  const struct { int w, h, wantW, wantH; } cases[] = {
      {1280, 720, 853, 480}, {720, 1280, 640, 1138}, {656, 456, 691, 480}, {640, 480, 640, 480}, {639, 480, 640, 481},
  };
  for (const auto& c : cases) {
    const RgbImage r = ImageUtils::resize(test::solidImage(c.w, c.h, 0xFF102030u));
    EXPECT_EQ(r.width, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(r.height, c.wantH) << c.w << "x" << c.h;
  }
  EXPECT_TRUE(ImageUtils::resize(RgbImage{}).empty());
  // An extreme strip would need billions of pixels: refused, not allocated.
  EXPECT_TRUE(ImageUtils::resize(test::solidImage(200000, 1, 0xFF000000u)).empty());
}

TEST(Resize, NearestNeighbourPicksFloorOfScaledPosition) {
  RgbImage img(4, 1);
  for (int i = 0; i < 4; ++i) img.pixels[i] = 0xFF000000u | i;
  const RgbImage up = ImageUtils::resizeNearest(img, 8, 2);
  std::vector<int> row;
  for (int x = 0; x < 8; ++x) row.push_back(static_cast<int>(up.at(x, 1) & 0xFF));
  // Source x is floor(x * 4 / 8), so each source pixel appears twice.
  EXPECT_EQ(row, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
  const RgbImage down = ImageUtils::resizeNearest(img, 3, 1);
  // floor(x * 4 / 3) for x = 0, 1, 2 gives 0, 1, 2, so the last source pixel is dropped.
  EXPECT_EQ(down.pixels, (std::vector<std::uint32_t>{0xFF000000u, 0xFF000001u, 0xFF000002u}));
}

TEST(PixelMoves, ImagesWhosePixelsDoNotMatchTheirSizeAreNotRead) {
  RgbImage broken(64, 64);
  broken.pixels.resize(10);  // claims 64 x 64, holds 10 pixels
  SdkConfig c = config(64, 64, {0, 0, 64, 64});
  EXPECT_TRUE(ImageUtils::cropImage(broken, c).empty());
  EXPECT_TRUE(ImageUtils::resize(broken).empty());
  EXPECT_TRUE(ImageUtils::resizeNearest(broken, 8, 8).empty());
  // Rotation leaves such an image as it is instead of producing an empty one.
  EXPECT_EQ(ImageUtils::rotateClockwise(broken, 90).width, 64) << "left as it is";
}

TEST(RoundHalfAway, HalvesGoAwayFromZeroAndNaNIsZero) {
  EXPECT_EQ(ImageUtils::roundHalfAway(0.5), 1);
  EXPECT_EQ(ImageUtils::roundHalfAway(-0.5), -1);
  EXPECT_EQ(ImageUtils::roundHalfAway(690.526), 691);
  EXPECT_EQ(ImageUtils::roundHalfAway(std::nan("")), 0);
  // Values beyond the range saturate at 2^40 instead of overflowing the integer.
  EXPECT_EQ(ImageUtils::roundHalfAway(1e300), std::int64_t{1} << 40);
}

}  // namespace
}  // namespace ekyc_sdk
