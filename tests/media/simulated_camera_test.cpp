// The simulated camera on the virtual clock: what it shows when, in which
// frame format and orientation, its still pictures and videos, its failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/platform_info.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "platform/capture_storage.h"
#include "platform/simulated_camera.h"
#include "platform/video/mp4_video_writer.h"
#include "testing/test_support.h"
#include "video_decode.h"

namespace ekyc::platform {
namespace {

// A picture whose four quarters have different colours, so that a turned or
// mirrored frame shows.
QImage quarters(int w, int h, QRgb topLeft = qRgb(220, 30, 30), QRgb topRight = qRgb(30, 200, 40),
                QRgb bottomLeft = qRgb(30, 40, 210), QRgb bottomRight = qRgb(240, 240, 240)) {
  // For odd sizes the right and bottom quarters take the extra column or row: w = 301 gives left
  // 150 and right 151.
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(0, 0, w / 2, h / 2, QColor(topLeft));
  p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(topRight));
  p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(bottomLeft));
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(bottomRight));
  return img;
}

QImage solid(QRgb colour, int w = 64, int h = 64) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

// Converting to RGBA8888 fixes the byte order R, G, B, A before each scanline is copied into the
// engine image.
ekyc_sdk::RgbImage rgbOf(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  ekyc_sdk::RgbImage out(rgba.width(), rgba.height());
  for (int y = 0; y < rgba.height(); ++y)
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width, rgba.constScanLine(y),
                static_cast<std::size_t>(out.width) * 4);
  return out;
}

// Mean absolute difference over the three colour channels.
double meanDifference(const ekyc_sdk::RgbImage& a, const ekyc_sdk::RgbImage& b) {
  // On a size mismatch, 1e9 makes any small-bound EXPECT_LT fail instead of indexing past the
  // smaller image.
  if (a.width != b.width || a.height != b.height) return 1e9;
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int s : {0, 8, 16}) sum += std::abs(int((a.pixels[i] >> s) & 0xFF) - int((b.pixels[i] >> s) & 0xFF));
  // For example, one pixel differing by 30 in a single channel gives 30 / 3 = 10.
  return sum / (3.0 * a.pixels.size());
}

// The colour near the middle of an image, to tell pictures apart.
QRgb middleColour(const ekyc_sdk::RgbImage& img) {
  // For a quarters picture of even size, this pixel is the first one of the bottom-right quarter.
  // For 240 x 320, it is (120, 160).
  const std::uint32_t p = img.at(img.width / 2, img.height / 2);
  return qRgb(ekyc_sdk::RgbImage::red(p), ekyc_sdk::RgbImage::green(p), ekyc_sdk::RgbImage::blue(p));
}

// Each channel is compared on its own. The default tolerance of 12 absorbs YUV and JPEG rounding.
bool near(QRgb a, QRgb b, int tolerance = 12) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The fixture shares one virtual scheduler, a capture storage in a temporary directory and a
// simulated service at 30 frames a second on Android. seen collects streamed frames with the
// virtual time at which each arrived.
class SimulatedCameraTest : public ::testing::Test {
protected:
  // Every test writes or reads captures, so an unusable storage stops the test at once.
  void SetUp() override { ASSERT_TRUE(storage.ok()) << storage.error(); }

  // Name "1" opens the front camera with sensor orientation 270; any other name opens a back
  // camera at 90. The initialize answer arrives only once the scheduler runs due work. On failure
  // a non-fatal expectation is recorded and the controller is still returned.
  std::unique_ptr<CameraController> open(const std::string& name = "0",
                                         ResolutionPreset preset = ResolutionPreset::Low,
                                         std::optional<FrameFormat> format = std::nullopt) {
    CameraControllerOptions options;
    options.camera = name == "1" ? ekyc_sdk::CameraDescription{"1", ekyc_sdk::LensDirection::Front, 270}
                                 : ekyc_sdk::CameraDescription{name, ekyc_sdk::LensDirection::Back, 90};
    options.preset = preset;
    options.frameFormat = format;
    auto controller = service.createController(options);
    std::optional<CameraResult> result;
    controller->initialize([&](const CameraResult& r) { result = r; });
    scheduler.runDue();
    EXPECT_TRUE(result && result->ok()) << (result ? result->errorText.toStdString() : "no answer");
    return controller;
  }

  struct Seen {
    std::int64_t atMs;
    ekyc_sdk::CameraImage frame;
  };
  void stream(CameraController& controller) {
    const CameraResult r = controller.startImageStream(
        [this](ekyc_sdk::CameraImage frame) { seen.push_back({scheduler.nowMs(), std::move(frame)}); });
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
  }
  // Turns a frame upright for the fixture's platform field, which a test changes per case. On
  // conversion failure it returns an empty image, which then fails any size or difference check.
  ekyc_sdk::RgbImage upright(const ekyc_sdk::CameraImage& frame, const CameraController& c) {
    auto img = ekyc_sdk::ImageUtils::convertCameraImageUpright(frame, c.description(), platform);
    EXPECT_TRUE(img.has_value());
    return img.value_or(ekyc_sdk::RgbImage{});
  }

  Platform platform = Platform::Android;
  VirtualScheduler scheduler;
  ekyc_sdk::test::TempDir dir;
  CaptureStorage storage{dir.path().string()};
  // Runs at 30 frames a second with no row padding.
  SimulatedCameraService service{SimulatedCameraOptions{&scheduler, &storage, 30, 0, 0, Platform::Android}};
  std::vector<Seen> seen;
};

TEST_F(SimulatedCameraTest, PlaysATimelineOnTheVirtualClock) {
  const QRgb face = qRgb(200, 150, 120);
  // The first step lasts 2000 ms with a null picture; the last step's duration of 0 keeps the face
  // on screen from then on.
  service.scene("0").playTimeline({{2000, QImage()}, {0, solid(face)}});
  auto camera = open();
  stream(*camera);
  // Frames fall at k * 1000 / 30 ms for k = 0 to 30, all at or before 1000 ms, which makes 31.
  scheduler.advance(1000);
  // 30 frames a second: one at the start, then one per 1000 / 30 ms.
  EXPECT_EQ(seen.size(), 31u);
  // The clock reaches 2999 ms. The last frame is k = 89 at 2966.7 ms, because k = 90 would be at
  // 3000.
  scheduler.advance(1999);
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.atMs);
    const QRgb colour = middleColour(upright(s.frame, *camera));
    // While the timeline shows a null picture, the frame is expected to be dark grey.
    if (s.atMs < 2000) EXPECT_TRUE(near(colour, qRgb(32, 32, 32))) << std::hex << colour;
    else EXPECT_TRUE(near(colour, face)) << std::hex << colour;
  }
  EXPECT_GE(seen.back().atMs, 2966);  // frames keep coming after the timeline's last step
  // Nothing moves while the clock stands still.
  const std::size_t count = seen.size();
  // Running due work without advancing the clock must deliver no extra frame.
  scheduler.runDue();
  EXPECT_EQ(seen.size(), count);
}

// The frame at time t must show colours[(t / 500) % 3]; for example, t = 1600 gives index 0, the
// red a.jpg, showing that the folder loops. The tolerance of 16 covers the JPEG loss.
TEST_F(SimulatedCameraTest, PlaysAFolderInNameOrderAndLoops) {
  ekyc_sdk::test::TempDir folder;
  const QRgb colours[] = {qRgb(250, 0, 0), qRgb(0, 250, 0), qRgb(0, 0, 250)};
  // Saved out of order: the name decides.
  ASSERT_TRUE(solid(colours[2]).save(QString::fromStdString((folder.path() / "c.png").string())));
  ASSERT_TRUE(solid(colours[0]).save(QString::fromStdString((folder.path() / "a.jpg").string())));
  ASSERT_TRUE(solid(colours[1]).save(QString::fromStdString((folder.path() / "b.png").string())));
  const CameraResult played = service.scene("0").playFolder(QString::fromStdString(folder.path().string()), 500);
  ASSERT_TRUE(played.ok()) << played.errorText.toStdString();
  auto camera = open();
  stream(*camera);
  scheduler.advance(1999);
  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.atMs);
    EXPECT_TRUE(near(middleColour(upright(s.frame, *camera)), colours[(s.atMs / 500) % 3], 16));
  }
}

// Android frames are expected as three-plane Yuv420 in the sensor's landscape 320 x 240. iOS
// frames are expected as single-plane Bgra8888 already upright at 240 x 320. Each case's row
// padding is added to plane 0's row stride.
TEST_F(SimulatedCameraTest, FramesComeInThePlatformsFormatAndOrientation) {
  struct Case {
    const char* name;
    Platform platform;
    int rowPadding;
    ekyc_sdk::ImageFormatGroup format;
    int planes;
    bool turned;  // delivered as the sensor sees it
  };
  const Case cases[] = {
      {"android", Platform::Android, 0, ekyc_sdk::ImageFormatGroup::Yuv420, 3, true},
      {"android, padded rows", Platform::Android, 48, ekyc_sdk::ImageFormatGroup::Yuv420, 3, true},
      {"ios", Platform::IOS, 0, ekyc_sdk::ImageFormatGroup::Bgra8888, 1, false},
      {"ios, padded rows", Platform::IOS, 64, ekyc_sdk::ImageFormatGroup::Bgra8888, 1, false},
  };
  const QImage picture = quarters(300, 400);
  for (const Case& c : cases)
    for (const char* name : {"0", "1"}) {  // sensor orientations 90 and 270
      SCOPED_TRACE(std::string(c.name) + " camera " + name);
      platform = c.platform;
      // Each case gets its own service with its padding and platform. The fixture's platform is
      // set to match, so upright() converts the same way.
      SimulatedCameraService cameras{SimulatedCameraOptions{&scheduler, &storage, 30, c.rowPadding, 0, c.platform}};
      cameras.scene(name).showPicture(picture);
      CameraControllerOptions options;
      options.camera = std::string(name) == "0" ? ekyc_sdk::CameraDescription{"0", ekyc_sdk::LensDirection::Back, 90}
                                                : ekyc_sdk::CameraDescription{"1", ekyc_sdk::LensDirection::Front, 270};
      options.preset = ResolutionPreset::Low;
      auto camera = cameras.createController(options);
      camera->initialize({});
      scheduler.runDue();
      ASSERT_TRUE(camera->isInitialized());
      EXPECT_EQ(camera->previewSize(), QSize(320, 240));
      std::optional<ekyc_sdk::CameraImage> frame;
      // The frame is checked right after the call with no clock advance, so the first frame must
      // be delivered synchronously.
      ASSERT_TRUE(camera->startImageStream([&](ekyc_sdk::CameraImage f) { frame = std::move(f); }).ok());
      ASSERT_TRUE(frame.has_value());
      EXPECT_EQ(frame->format, c.format);
      EXPECT_EQ(static_cast<int>(frame->planes.size()), c.planes);
      EXPECT_EQ(QSize(frame->width, frame->height), c.turned ? QSize(320, 240) : QSize(240, 320));
      // Bytes per row are 4 per pixel for BGRA and 1 per pixel for luma. The padded Android case
      // expects 320 + 48 = 368, and the padded iOS case expects 240 * 4 + 64 = 1024.
      const int rowBytes = c.format == ekyc_sdk::ImageFormatGroup::Bgra8888 ? frame->width * 4 : frame->width;
      EXPECT_EQ(frame->planes[0].bytesPerRow, rowBytes + c.rowPadding);
      if (c.planes == 3) {
        // A chroma plane with two bytes per pixel is expected, that is, interleaved U and V.
        EXPECT_EQ(frame->planes[1].bytesPerPixel, 2);
      }
      // Turned back as the engine does, the frame is the picture the preview shows.
      const ekyc_sdk::RgbImage shown = rgbOf(camera->previewImage());
      ASSERT_EQ(QSize(shown.width, shown.height), QSize(240, 320));
      const ekyc_sdk::RgbImage got = upright(*frame, *camera);
      EXPECT_LT(meanDifference(got, shown), 4.0);
      // The crop at the origin must be the red top-left quarter, and the crop at (140, 220) must
      // be the white bottom-right quarter, so a turned or mirrored result fails.
      EXPECT_TRUE(near(middleColour(ekyc_sdk::ImageUtils::crop(got, {0, 0, 100, 100})), qRgb(220, 30, 30)));
      EXPECT_TRUE(near(middleColour(ekyc_sdk::ImageUtils::crop(got, {140, 220, 100, 100})), qRgb(240, 240, 240)));
    }
}

// The second takePicture comes while the first is pending and must be answered kBusy. The answers
// are found with find_if, so their order is not assumed.
TEST_F(SimulatedCameraTest, AStillPictureIsTheFrameShown) {
  service.scene("0").showPicture(quarters(480, 640));
  auto camera = open("0", ResolutionPreset::Medium);
  std::vector<CameraResult> results;
  camera->takePicture([&](const CameraResult& r) { results.push_back(r); });
  // The taking-picture flag is set at once, before the scheduler has run.
  EXPECT_TRUE(camera->isTakingPicture());
  camera->takePicture([&](const CameraResult& r) { results.push_back(r); });
  scheduler.runDue();
  ASSERT_EQ(results.size(), 2u);
  const auto ok = std::find_if(results.begin(), results.end(), [](const CameraResult& r) { return r.ok(); });
  const auto busy = std::find_if(results.begin(), results.end(), [](const CameraResult& r) { return !r.ok(); });
  ASSERT_NE(ok, results.end());
  ASSERT_NE(busy, results.end());
  EXPECT_EQ(busy->errorCode, camera_error::kBusy) << "a second picture while one is being taken";
  EXPECT_FALSE(camera->isTakingPicture());
  EXPECT_EQ(ok->path.toStdString(), storage.pathOf(kStillPictureName));
  const auto bytes = storage.read(kStillPictureName);
  ASSERT_TRUE(bytes.has_value());
  // Stored as the sensor sees it, with the tag that turns it upright.
  EXPECT_EQ(ekyc_sdk::jpeg::exifOrientation(*bytes), 6);
  const auto decoded = ekyc_sdk::jpeg::decode(*bytes);
  ASSERT_TRUE(decoded.has_value());
  // meanDifference returns 1e9 for different sizes, so the decoded JPEG must match the preview in
  // both size and orientation.
  EXPECT_LT(meanDifference(*decoded, rgbOf(camera->previewImage())), 2.0);
}

// Recording starts once the scheduler runs and stops after 999 ms, so frames fall at k * 33.3 ms
// for k = 0 to 29. That makes 30 frames, and the picture switches at 500 ms.
TEST_F(SimulatedCameraTest, TheRecordedVideoDecodesBackToTheFramesShown) {
  const QImage first = quarters(480, 640), second = solid(qRgb(90, 160, 60));
  service.scene("1").playTimeline({{500, first}, {0, second}});
  auto camera = open("1", ResolutionPreset::Medium);
  std::optional<CameraResult> started, stopped;
  camera->startVideoRecording([&](const CameraResult& r) { started = r; });
  scheduler.runDue();
  ASSERT_TRUE(started && started->ok()) << started->errorText.toStdString();
  EXPECT_TRUE(camera->isRecordingVideo());
  scheduler.advance(999);
  camera->stopVideoRecording([&](const CameraResult& r) { stopped = r; });
  scheduler.runDue();
  ASSERT_TRUE(stopped && stopped->ok()) << stopped->errorText.toStdString();
  EXPECT_FALSE(camera->isRecordingVideo());
  EXPECT_EQ(stopped->path.toStdString(), storage.pathOf(kVideoName));

  std::string error;
  const auto video = test::decodeVideo(stopped->path.toStdString(), &error);
  ASSERT_TRUE(video.has_value()) << error;
  EXPECT_EQ(video->codec, "h264");
  EXPECT_NE(video->container.find("mp4"), std::string::npos);
  // The front camera's Medium frames are 720 x 480 as the sensor sees them, so the upright video
  // is 480 x 720.
  EXPECT_EQ(video->width, 480);  // upright: the front camera's 720 x 480 turned
  EXPECT_EQ(video->height, 720);
  ASSERT_EQ(video->lumas.size(), 30u);  // one second at 30 frames a second
  EXPECT_NEAR(video->durationSeconds, 1.0, 0.02);
  for (std::size_t i = 1; i < video->frameTimes.size(); ++i)
    EXPECT_NEAR(video->frameTimes[i] - video->frameTimes[i - 1], 1.0 / 30, 0.002) << i;
  // Each frame is the picture that was in view when it was shown.
  auto lumaOf = [&](const QImage& picture) {
    // A separate service showing a single picture gives the upright preview at the same preset.
    // Its I420 luma is the reference for each decoded frame.
    SimulatedCameraService one{SimulatedCameraOptions{&scheduler, &storage, 30, 0, 0, Platform::Android}};
    one.scene("1").showPicture(picture);
    CameraControllerOptions options;
    options.camera = {"1", ekyc_sdk::LensDirection::Front, 270};
    options.preset = ResolutionPreset::Medium;
    auto c = one.createController(options);
    c->initialize({});
    scheduler.runDue();
    return I420Picture::fromRgb(rgbOf(c->previewImage())).y;
  };
  const auto lumaFirst = lumaOf(first), lumaSecond = lumaOf(second);
  auto meanLumaDifference = [](const std::vector<std::uint8_t>& x, const std::vector<std::uint8_t>& y) {
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += std::abs(int(x[i]) - int(y[i]));
    return sum / x.size();
  };
  for (std::size_t i = 0; i < video->lumas.size(); ++i) {
    SCOPED_TRACE(i);
    // Frames 0 to 14 fall before 500 ms; frame 15 is at exactly 500 ms and shows the second
    // picture.
    const auto& want = i < 15 ? lumaFirst : lumaSecond;
    ASSERT_EQ(video->lumas[i].size(), want.size());
    // A mean luma difference under 3 allows for H.264 loss.
    EXPECT_LT(meanLumaDifference(video->lumas[i], want), 3.0);
  }
}

TEST_F(SimulatedCameraTest, FailuresAreValuesWithAClearText) {
  auto expectFailure = [&](const char* what, const std::optional<CameraResult>& r, const QString& code) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(r.has_value()) << "no answer";
    EXPECT_EQ(r->errorCode, code);
    EXPECT_FALSE(r->errorText.isEmpty());
  };
  std::optional<CameraResult> r;
  auto keep = [&](const CameraResult& x) { r = x; };

  // Before initialisation.
  CameraControllerOptions options;
  options.camera = {"0", ekyc_sdk::LensDirection::Back, 90};
  options.preset = ResolutionPreset::Low;
  auto fresh = service.createController(options);
  // Even a call refused before initialisation answers through the scheduler, so runDue comes
  // before the check.
  fresh->takePicture(keep);
  scheduler.runDue();
  expectFailure("picture before initialisation", r, camera_error::kNotInitialized);
  EXPECT_EQ(fresh->startImageStream([](ekyc_sdk::CameraImage) {}).errorCode, camera_error::kNotInitialized);

  // A camera that fails to open, then opens once the fault is gone.
  service.scene("0").setOpenFault("camera in use by another app");
  fresh->initialize(keep);
  scheduler.runDue();
  expectFailure("open fault", r, camera_error::kOpenFailed);
  // The open fault's text is expected verbatim as the controller's error text.
  EXPECT_EQ(fresh->errorText(), "camera in use by another app");
  service.scene("0").setOpenFault({});
  // The same controller must open once the fault is cleared; a failed open does not end it.
  fresh->initialize(keep);
  scheduler.runDue();
  EXPECT_TRUE(r->ok());

  // Unplugged while streaming: the stream stops with an error, nothing crashes.
  stream(*fresh);
  scheduler.advance(100);
  const std::size_t before = seen.size();
  int changes = 0;
  // The unplug is expected to emit stateChanged synchronously, at least once.
  QObject::connect(fresh.get(), &CameraController::stateChanged, [&] { ++changes; });
  service.scene("0").disconnect();
  EXPECT_GT(changes, 0);
  EXPECT_FALSE(fresh->isInitialized());
  EXPECT_FALSE(fresh->isStreamingImages());
  EXPECT_FALSE(fresh->errorText().isEmpty());
  // Half a second of virtual time after the unplug must bring no frames.
  scheduler.advance(500);
  EXPECT_EQ(seen.size(), before);
  fresh->initialize(keep);
  scheduler.runDue();
  expectFailure("open while unplugged", r, camera_error::kNoCamera);
  // The camera is reconnected so the steps below can open it.
  service.scene("0").reconnect();

  // A recording that yields no file leaves none.
  auto camera = open("0");
  // With the recording fault set, stopping must answer kNoVideo and leave no video in storage.
  service.scene("0").setRecordingFault(true);
  camera->startVideoRecording(keep);
  scheduler.advance(300);
  camera->stopVideoRecording(keep);
  scheduler.runDue();
  expectFailure("recording without a file", r, camera_error::kNoVideo);
  EXPECT_FALSE(storage.contains(kVideoName));
  service.scene("0").setRecordingFault(false);

  // A still picture that fails.
  service.scene("0").setStillFault("capture pipeline error");
  camera->takePicture(keep);
  scheduler.runDue();
  expectFailure("still fault", r, camera_error::kCaptureFailed);
  service.scene("0").setStillFault({});

  // Without a capture directory.
  SimulatedCameraService noStorage{SimulatedCameraOptions{&scheduler, nullptr, 30, 0, 0, Platform::Android}};
  auto homeless = noStorage.createController(options);
  homeless->initialize({});
  scheduler.runDue();
  homeless->takePicture(keep);
  scheduler.runDue();
  expectFailure("picture without storage", r, camera_error::kStorage);
  homeless->startVideoRecording(keep);
  scheduler.runDue();
  expectFailure("video without storage", r, camera_error::kStorage);

  // JPEG frames are not something this camera streams.
  auto jpegCamera = service.createController({options.camera, ResolutionPreset::Low, false, FrameFormat::Jpeg});
  jpegCamera->initialize(keep);
  scheduler.runDue();
  expectFailure("jpeg frames", r, camera_error::kUnsupported);

  // Released: every later call answers with an error, and no answer comes after destruction.
  camera->dispose(keep);
  scheduler.runDue();
  EXPECT_TRUE(r->ok());
  camera->startVideoRecording(keep);
  scheduler.runDue();
  expectFailure("record after release", r, camera_error::kDisposed);
  r.reset();
  // A picture is requested and the controller destroyed before the scheduler runs, so the pending
  // answer must be dropped.
  camera->takePicture(keep);
  camera.reset();
  scheduler.runDue();
  EXPECT_FALSE(r.has_value()) << "an answer reached a destroyed controller's caller";

  // Unreadable sources.
  EXPECT_EQ(service.scene("0").playFolder("/nonexistent-folder").errorCode, camera_error::kUnsupported);
  ekyc_sdk::test::TempDir empty;
  const CameraResult none = service.scene("0").playFolder(QString::fromStdString(empty.path().string()));
  EXPECT_FALSE(none.ok());
  EXPECT_TRUE(none.errorText.contains(QString::fromStdString(empty.path().string())));
  { std::ofstream(empty.path() / "broken.jpg") << "not a picture"; }
  const CameraResult broken = service.scene("0").playFolder(QString::fromStdString(empty.path().string()));
  EXPECT_FALSE(broken.ok());
  EXPECT_TRUE(broken.errorText.contains("broken.jpg")) << broken.errorText.toStdString();
}

TEST_F(SimulatedCameraTest, PlaysAVideoFileAtItsOwnPace) {
  // A video of three colours, a third of a second each, recorded by a camera.
  const QRgb colours[] = {qRgb(230, 30, 30), qRgb(30, 210, 40), qRgb(40, 50, 220)};
  // Each colour lasts 333 ms, and the last stays. The one-second recording below captures all
  // three.
  service.scene("0").playTimeline({{333, solid(colours[0])}, {333, solid(colours[1])}, {0, solid(colours[2])}});
  auto recorder = open("0");
  std::optional<CameraResult> r;
  recorder->startVideoRecording([&](const CameraResult& x) { r = x; });
  scheduler.advance(999);
  recorder->stopVideoRecording([&](const CameraResult& x) { r = x; });
  scheduler.runDue();
  ASSERT_TRUE(r && r->ok()) << r->errorText.toStdString();
  const QString video = QString::fromStdString(dir.path().string() + "/clip.mp4");
  // The recording is copied to a path of its own before it is played back.
  ASSERT_TRUE(QFile::copy(r->path, video));

  const CameraResult played = service.scene("1").playVideo(video);
  ASSERT_TRUE(played.ok()) << played.errorText.toStdString();
  auto camera = open("1");
  stream(*camera);
  // Two seconds at 30 frames a second give about 60 frames, so more than 50 is expected.
  scheduler.advance(1999);  // two rounds: the video loops
  ASSERT_GT(seen.size(), 50u);
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.atMs);
    // inClip / 333, capped at 2, is the colour index; t = 1700 gives inClip 700 and index 2, blue.
    // A frame within 40 ms of a switch, or more than 300 ms into a segment, is skipped; for
    // example, inClip 680 is 14 ms into the third segment.
    const std::int64_t inClip = s.atMs % 1000;
    if (inClip % 333 < 40 || inClip % 333 > 300) continue;  // frames at a change may show either picture
    EXPECT_TRUE(near(middleColour(upright(s.frame, *camera)), colours[std::min<std::int64_t>(2, inClip / 333)], 20));
  }

  // What cannot be played is refused with a reason naming the file.
  ekyc_sdk::test::TempDir junk;
  const std::string notVideo = (junk.path() / "notes.mp4").string();
  { std::ofstream(notVideo) << "not a video at all"; }
  QFile whole(video);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const std::string truncated = (junk.path() / "truncated.mp4").string();
  {
    QFile t(QString::fromStdString(truncated));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The first half of a valid recording makes a truncated file.
    t.write(bytes.left(bytes.size() / 2));
  }
  for (const std::string& path : {notVideo, truncated, std::string("/nonexistent/video.mp4")}) {
    SCOPED_TRACE(path);
    const CameraResult refused = service.scene("1").playVideo(QString::fromStdString(path));
    EXPECT_EQ(refused.errorCode, camera_error::kUnsupported);
    EXPECT_TRUE(refused.errorText.contains(QString::fromStdString(path))) << refused.errorText.toStdString();
  }
}

TEST_F(SimulatedCameraTest, PlaysTheSharedPortrait) {
  EKYC_REQUIRE_SHARED(portrait, "photos/portrait.jpg");
  const CameraResult shown = service.scene("1").showPictureFile(QString::fromStdString(portrait.string()));
  ASSERT_TRUE(shown.ok()) << shown.errorText.toStdString();
  auto camera = open("1", ResolutionPreset::High);
  stream(*camera);
  // The picture file gives one frame at once, and no more arrive while the clock stands still.
  ASSERT_EQ(seen.size(), 1u);
  const ekyc_sdk::RgbImage frame = upright(seen[0].frame, *camera);
  // The High preset is expected to give an upright frame of 720 x 1280.
  EXPECT_EQ(QSize(frame.width, frame.height), QSize(720, 1280));
  EXPECT_LT(meanDifference(frame, rgbOf(camera->previewImage())), 4.0);
}

}  // namespace
}  // namespace ekyc::platform
