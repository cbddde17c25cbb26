// JPEG decoding and encoding, and the EXIF orientation applied to the pixels.
#include <gtest/gtest.h>

#include <turbojpeg.h>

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

// A progressive JPEG (libjpeg-turbo's own scan script).
std::vector<std::uint8_t> encodeProgressive(const RgbImage& img) {
  tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> out;
  if (tjCompress2(tj, reinterpret_cast<const unsigned char*>(img.pixels.data()), img.width, img.width * 4, img.height,
                  TJPF_RGBA, &buffer, &size, TJSAMP_420, 90, TJFLAG_PROGRESSIVE) == 0)
    out.assign(buffer, buffer + size);
  tjFree(buffer);
  tjDestroy(tj);
  return out;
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

// Offset of the first byte after marker FF xx (searching from `from`), or npos.
std::size_t afterMarker(const std::vector<std::uint8_t>& bytes, std::uint8_t marker, std::size_t from = 2) {
  for (std::size_t i = from; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == marker) return i + 2;
  return std::string::npos;
}

// A picture of `w` x `h` whose frame header claims another size.
std::vector<std::uint8_t> claimingSize(std::vector<std::uint8_t> bytes, int w, int h) {
  const std::size_t sof = afterMarker(bytes, 0xC0);
  bytes[sof + 3] = static_cast<std::uint8_t>(h >> 8);
  bytes[sof + 4] = static_cast<std::uint8_t>(h);
  bytes[sof + 5] = static_cast<std::uint8_t>(w >> 8);
  bytes[sof + 6] = static_cast<std::uint8_t>(w);
  return bytes;
}

// A progressive picture whose last scan is repeated `copies` times.
std::vector<std::uint8_t> manyScans(int copies) {
  const RgbImage img = test::randomImage(16, 16, 5);
  std::vector<std::uint8_t> bytes = encodeProgressive(img);
  std::size_t last = std::string::npos;
  for (std::size_t at = afterMarker(bytes, 0xDA); at != std::string::npos; at = afterMarker(bytes, 0xDA, at))
    last = at - 2;
  const std::size_t end = bytes.size() - 2;  // before EOI
  const std::vector<std::uint8_t> scan(bytes.begin() + static_cast<std::ptrdiff_t>(last),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(end));
  for (int i = 0; i < copies; ++i) bytes.insert(bytes.end() - 2, scan.begin(), scan.end());
  return bytes;
}

TEST(Jpeg, DamagedPicturesAreRefusedWithTheirReason) {
  const std::vector<std::uint8_t> good = jpeg::encode(test::randomImage(64, 48, 3));
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 3 / 4));
  std::vector<std::uint8_t> extraneous = good;
  extraneous.insert(extraneous.end() - 2, {0x12, 0x34, 0x56});  // bytes before the end marker
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "empty file"},
      {"not a jpeg", {'h', 'e', 'l', 'l', 'o'}, "not a JPEG picture"},
      {"start marker only", {0xFF, 0xD8}, "not a JPEG picture"},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "not a JPEG picture"},
      {"cut in the pixel data", cut, "damaged picture: Premature end of JPEG file"},
      {"corrupt data", extraneous, "damaged picture: Corrupt JPEG data"},
      {"a few bytes claiming 8192 x 8192", claimingSize(good, 8192, 8192), "damaged picture"},
      {"progressive with 600 scans", manyScans(600), "damaged picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const jpeg::Decoded d = jpeg::decodePicture(c.bytes);
    EXPECT_FALSE(d.image.has_value());
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
    EXPECT_FALSE(jpeg::decode(c.bytes).has_value());
  }
  EXPECT_TRUE(jpeg::decodePicture(good)) << "the undamaged picture";
  EXPECT_TRUE(jpeg::decodePicture(manyScans(0))) << "the undamaged progressive picture";
}

TEST(Jpeg, PicturesBeyondTheLimitOrTheWantedSizeAreDecodedAtAReducedScale) {
  const RgbImage img = quadrants(64, 48);
  const std::vector<std::uint8_t> bytes = jpeg::encode(img, 100, 6);  // stored turned a quarter
  const struct {
    std::uint64_t maxPixels;
    int minLongSide;
    int width, height;  // upright; 0: refused
  } cases[] = {
      {64 * 48, 0, 48, 64},   // fits: full size
      {1000, 0, 24, 32},      // 1/2 of 64 x 48 is the largest scale within 1000 pixels
      {48, 0, 6, 8},          // 1/8
      {47, 0, 0, 0},          // not even 1/8 fits
      {64 * 48, 32, 24, 32},  // 1/2 is the smallest scale whose long side reaches 32
      {64 * 48, 40, 30, 40},  // 5/8
      {64 * 48, 100, 48, 64}, // no scale reaches 100: full size
      {1000, 60, 24, 32},     // none within the limit reaches 60: the largest within it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.maxPixels) + ", long side " + std::to_string(c.minLongSide));
    const jpeg::Decoded d = jpeg::decodePicture(bytes, {true, c.maxPixels, c.minLongSide});
    if (c.width == 0) {
      EXPECT_FALSE(d.image.has_value());
      EXPECT_EQ(d.error, "picture of 64x48 too large");
      continue;
    }
    ASSERT_TRUE(d.image.has_value()) << d.error;
    EXPECT_EQ(d.image->width, c.width);
    EXPECT_EQ(d.image->height, c.height);
    expectSameQuadrants(*d.image, ImageUtils::resizeNearest(jpeg::applyOrientation(img, 6), c.width, c.height), "scaled");
  }
}

TEST(Jpeg, RealPhotoDecodes) {
  EKYC_REQUIRE_SHARED(path, "photos/portrait.jpg");
  const jpeg::Decoded img = jpeg::readPicture(path.string());
  ASSERT_TRUE(img) << img.error;
  EXPECT_EQ(img.image->width, 681);
  EXPECT_EQ(img.image->height, 445);
  const jpeg::Decoded missing = jpeg::readPicture((path.parent_path() / "no-such-file.jpg").string());
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace ekyc_sdk
