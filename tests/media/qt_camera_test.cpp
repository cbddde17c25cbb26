// The Qt Multimedia camera on a machine without cameras, and the mapping of
// every pixel format it takes into engine frames.
#include <gtest/gtest.h>

#include <QMediaDevices>
#include <QVideoFrame>
#include <random>

#include "image/image_utils.h"
#include "platform/qt_camera.h"

namespace ekyc::platform {
namespace {

using PF = QVideoFrameFormat::PixelFormat;

// The test only makes sense with no video inputs, so it skips otherwise. The camera list is
// asserted without running the scheduler, so the test expects availableCameras to answer before it
// returns.
TEST(QtCamera, AMachineWithoutCamerasListsNoneAndOpensNone) {
  if (!QMediaDevices::videoInputs().isEmpty()) GTEST_SKIP() << "this machine has a camera";
  VirtualScheduler scheduler;
  QtCameraService service(nullptr, scheduler);
  std::optional<CameraListResult> list;
  service.availableCameras([&](CameraListResult r) { list = std::move(r); });
  ASSERT_TRUE(list.has_value());
  EXPECT_FALSE(list->failed) << list->error;
  EXPECT_TRUE(list->cameras.empty());

  // The camera id names no device. The initialize answer is expected only after scheduler.runDue,
  // with kNoCamera and a text naming the id.
  auto controller = service.createController({{"no-such-camera", ekyc_sdk::LensDirection::Back, 0}});
  std::optional<CameraResult> opened;
  controller->initialize([&](const CameraResult& r) { opened = r; });
  scheduler.runDue();
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->errorCode, camera_error::kNoCamera);
  EXPECT_TRUE(opened->errorText.contains("no-such-camera")) << opened->errorText.toStdString();
  EXPECT_FALSE(controller->isInitialized());
  // After the failed open, the controller must stay uninitialised: streaming is refused with
  // kNotInitialized and there is no preview image.
  EXPECT_EQ(controller->startImageStream([](ekyc_sdk::CameraImage) {}).errorCode, camera_error::kNotInitialized);
  EXPECT_TRUE(controller->previewImage().isNull());
}

// Samples of a YUV 4:2:0 picture, and the engine frame that holds them tightly.
struct Yuv {
  // The chroma size rounds up, so a 7 x 5 picture has 4 x 3 chroma samples and its last column and
  // row share chroma.
  int w, h, cw, ch;
  std::vector<std::uint8_t> y, u, v;
  // One generator fills y, then u, then v, so each seed gives its own reproducible picture.
  Yuv(int width, int height, std::uint32_t seed) : w(width), h(height), cw((w + 1) / 2), ch((h + 1) / 2) {
    std::mt19937 rng(seed);
    y.resize(std::size_t(w) * h);
    u.resize(std::size_t(cw) * ch);
    v.resize(u.size());
    for (auto* p : {&y, &u, &v})
      for (auto& b : *p) b = static_cast<std::uint8_t>(rng());
  }
  // This is the reference frame: every plane has a row stride equal to its width and one byte per
  // sample, so it has no padding.
  ekyc_sdk::CameraImage tight() const {
    ekyc_sdk::CameraImage f{ekyc_sdk::ImageFormatGroup::Yuv420, w, h, {}};
    f.planes = {{y, w, 1, w, h}, {u, cw, 1, cw, ch}, {v, cw, 1, cw, ch}};
    return f;
  }
};

// Writes the samples into a Qt frame of the given layout, addressing each plane by its own
// bytesPerLine so that any row padding Qt adds is skipped.
QVideoFrame yuvFrame(PF format, const Yuv& s) {
  QVideoFrame frame(QVideoFrameFormat(QSize(s.w, s.h), format));
  // EXPECT, not ASSERT, because gtest's fatal assertions can only be used in functions returning
  // void.
  EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
  const int yStride = frame.bytesPerLine(0);
  for (int r = 0; r < s.h; ++r)
    for (int x = 0; x < s.w; ++x) {
      const std::uint8_t Y = s.y[std::size_t(r) * s.w + x];
      // The chroma sample for pixel (x, r) is at row r / 2, column x / 2. For example, x = 5, r =
      // 3 gives u[1 * cw + 2].
      const std::size_t c = std::size_t(r / 2) * s.cw + x / 2;
      // Packed 4:2:2 rows carry chroma on every row: both rows of a pair the same.
      const std::uint8_t U = s.u[c], V = s.v[c];
      uchar* row0 = frame.bits(0) + std::size_t(yStride) * r;
      switch (format) {
        // Packed 4:2:2 puts two pixels in four bytes: YUYV is Y0 U Y1 V and UYVY is U Y0 V Y1. For
        // x = 3 in YUYV, Y goes to byte 6, U to byte 5 and V to byte 7.
        case PF::Format_YUYV: row0[2 * x] = Y; row0[4 * (x / 2) + 1] = U; row0[4 * (x / 2) + 3] = V; break;
        case PF::Format_UYVY: row0[2 * x + 1] = Y; row0[4 * (x / 2)] = U; row0[4 * (x / 2) + 2] = V; break;
        // Planar and semi-planar layouts get only the luma byte here; their chroma is written by
        // the loop below.
        default: row0[x] = Y; break;
      }
    }
  // This loop walks the half-size chroma grid. Packed layouts hit the default case and write
  // nothing more.
  for (int r = 0; r < s.ch; ++r)
    for (int c = 0; c < s.cw; ++c) {
      const std::uint8_t U = s.u[std::size_t(r) * s.cw + c], V = s.v[std::size_t(r) * s.cw + c];
      switch (format) {
        case PF::Format_NV12:
        case PF::Format_NV21: {
          // Semi-planar layouts keep chroma pairs interleaved in plane 1, two bytes per sample:
          // NV12 puts U first and NV21 puts V first.
          uchar* p = frame.bits(1) + std::size_t(frame.bytesPerLine(1)) * r + 2 * c;
          p[0] = format == PF::Format_NV12 ? U : V;
          p[1] = format == PF::Format_NV12 ? V : U;
          break;
        }
        case PF::Format_YUV420P:
        case PF::Format_YV12: {
          // YUV420P has U in plane 1 and V in plane 2, and YV12 swaps them; 3 - up picks the other
          // of planes 1 and 2.
          const int up = format == PF::Format_YUV420P ? 1 : 2, vp = 3 - up;
          frame.bits(up)[std::size_t(frame.bytesPerLine(up)) * r + c] = U;
          frame.bits(vp)[std::size_t(frame.bytesPerLine(vp)) * r + c] = V;
          break;
        }
        default: break;
      }
    }
  // Ends write access before the frame is handed to the mapping under test.
  frame.unmap();
  return frame;
}

// Both the mapped frame and the tight reference go through the same converter, so equal pixels
// show the mapping kept every sample, whatever strides it keeps. The odd sizes 7 x 5 and 18 x 7
// exercise chroma rounding.
TEST(QtCamera, YuvFramesMapToEngineFramesWithTheSameSamples) {
  const struct { PF format; int w, h; } cases[] = {
      {PF::Format_NV12, 64, 36}, {PF::Format_NV12, 7, 5},    {PF::Format_NV21, 30, 18},
      {PF::Format_YUV420P, 40, 22}, {PF::Format_YUV420P, 10, 6}, {PF::Format_YV12, 24, 16},
      {PF::Format_YUYV, 32, 10}, {PF::Format_UYVY, 18, 7}, {PF::Format_YUYV, 1280, 720},
  };
  // The seed is increased per case so no two cases share a picture.
  std::uint32_t seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(c.format).toStdString() + " " + std::to_string(c.w) + "x" +
                 std::to_string(c.h));
    const Yuv samples(c.w, c.h, seed++);
    QString error;
    const auto mapped = engineFrameFromVideoFrame(yuvFrame(c.format, samples), &error);
    ASSERT_TRUE(mapped.has_value()) << error.toStdString();
    EXPECT_EQ(mapped->format, ekyc_sdk::ImageFormatGroup::Yuv420);
    EXPECT_EQ(mapped->width, c.w);
    EXPECT_EQ(mapped->height, c.h);
    // The comparison is made on converted pixels, not raw planes, because the mapped frame may
    // keep Qt's strides and padding.
    const auto got = ekyc_sdk::ImageUtils::convertCameraImage(*mapped);
    const auto want = ekyc_sdk::ImageUtils::convertCameraImage(samples.tight());
    ASSERT_TRUE(got && want);
    EXPECT_EQ(got->pixels, want->pixels);
  }
}

// Each RGB layout is filled byte by byte from its order string. The mapped frame must be Bgra8888
// and convert to exactly the source picture.
TEST(QtCamera, RgbFramesMapToBgraWithTheSamePicture) {
  // Byte order in memory of each layout: which of R, G, B, A (or unused X) sits where.
  const struct { PF format; const char* order; } cases[] = {
      {PF::Format_BGRA8888, "BGRA"}, {PF::Format_BGRA8888_Premultiplied, "BGRA"}, {PF::Format_BGRX8888, "BGRX"},
      {PF::Format_ARGB8888, "ARGB"}, {PF::Format_ARGB8888_Premultiplied, "ARGB"}, {PF::Format_XRGB8888, "XRGB"},
      {PF::Format_ABGR8888, "ABGR"}, {PF::Format_XBGR8888, "XBGR"},
      {PF::Format_RGBA8888, "RGBA"}, {PF::Format_RGBX8888, "RGBX"},
  };
  const int w = 13, h = 7;
  std::mt19937 rng(5);
  ekyc_sdk::RgbImage picture(w, h);
  for (auto& p : picture.pixels) p = ekyc_sdk::RgbImage::pack(rng(), rng(), rng());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    QVideoFrame frame(QVideoFrameFormat(QSize(w, h), c.format));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = picture.at(x, r);
        // Four bytes per pixel, with each row starting at bytesPerLine.
        uchar* o = frame.bits(0) + std::size_t(frame.bytesPerLine(0)) * r + 4 * x;
        for (int i = 0; i < 4; ++i) {
          switch (c.order[i]) {
            case 'R': o[i] = ekyc_sdk::RgbImage::red(p); break;
            case 'G': o[i] = ekyc_sdk::RgbImage::green(p); break;
            case 'B': o[i] = ekyc_sdk::RgbImage::blue(p); break;
            // An opaque alpha of 255 makes the premultiplied layouts hold the same colour bytes as
            // the straight ones, so one expected picture serves all of them.
            case 'A': o[i] = 255; break;
            default: o[i] = 0x5A; break;  // an unused byte must not become alpha
          }
        }
      }
    frame.unmap();
    QString error;
    const auto mapped = engineFrameFromVideoFrame(frame, &error);
    ASSERT_TRUE(mapped.has_value()) << error.toStdString();
    EXPECT_EQ(mapped->format, ekyc_sdk::ImageFormatGroup::Bgra8888);
    const auto got = ekyc_sdk::ImageUtils::convertCameraImage(*mapped);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->pixels, picture.pixels);
  }
}

// The frames are never filled, so the refusal must come from the pixel format alone. The last
// check uses a default-constructed, invalid frame.
TEST(QtCamera, FramesTheEngineCannotTakeAreRefusedWithAReason) {
  for (PF format : {PF::Format_Jpeg, PF::Format_Y16, PF::Format_P010, PF::Format_AYUV}) {
    SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
    QString error;
    EXPECT_FALSE(engineFrameFromVideoFrame(QVideoFrame(QVideoFrameFormat(QSize(8, 8), format)), &error));
    EXPECT_FALSE(error.isEmpty());
  }
  QString error;
  EXPECT_FALSE(engineFrameFromVideoFrame(QVideoFrame(), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace ekyc::platform
