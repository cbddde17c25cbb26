/*
 * A camera without hardware. A SimulatedScene holds the current picture, which may be a still, a
 * timed list of pictures, a folder or MP4 playback, and bumps a version number on each change.
 * SimulatedCameraService keeps one scene per camera name and builds controllers that share its
 * scheduler. A controller renders the scene lazily, keyed by that version, into an upright
 * preview, an engine frame (BGRA or YUV 4:2:0, turned on Android) and, while recording, an I420
 * picture; frames go out on a fixed-rate tick. Results reach callbacks through the scheduler
 * rather than inside the call, and fault texts set on the scene make opening, stills or recordings
 * fail.
 */
#include "platform/simulated_camera.h"

#include <QDir>
#include <QImageReader>
#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "platform/platform_info.h"
#include "image/frame_builder.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "platform/capture_storage.h"
#include "platform/video/mp4_video_reader.h"
#include "platform/video/video_recorder.h"

namespace ekyc::platform {
namespace {

constexpr QRgb kNothingColour = 0xFF202020;  // a dark, even frame: nothing in view

// Maps any integer into 0..359: -90 gives 270 and 450 gives 90.
int normalisedDegrees(int degrees) { return ((degrees % 360) + 360) % 360; }

ekyc_sdk::RgbImage toRgb(const QImage& image) {
  // Copying row by row through constScanLine follows the image's own bytes per line, while the
  // output rows are exactly width * 4 bytes.
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  ekyc_sdk::RgbImage out(rgba.width(), rgba.height());
  // Format_RGBA8888 holds R, G, B, A in memory, as ekyc_sdk::RgbImage does.
  for (int y = 0; y < rgba.height(); ++y)
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width, rgba.constScanLine(y),
                static_cast<std::size_t>(out.width) * 4);
  return out;
}

// The picture scaled to cover size, centred, cut at the edges.
QImage cover(const QImage& picture, QSize size) {
  // A null picture, as shown by showNothing(), becomes an even dark frame of the requested size.
  if (picture.isNull()) {
    QImage blank(size, QImage::Format_RGBA8888);
    blank.fill(QColor::fromRgba(kNothingColour));
    return blank;
  }
  // Example: a 640x480 picture covering 720x1280 is scaled to about 1707x1280 and cut from x =
  // 493, so the height fills and the sides are lost.
  const QImage scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                     size.height())
      .convertToFormat(QImage::Format_RGBA8888);
}

// EXIF orientation that shows a picture turned clockwise by `degrees` upright.
int exifForSensorTurn(int degrees) {
  // 90 maps to tag 6, 180 to 3 and 270 to 8; 0 and any other angle give 1, meaning no turn.
  switch (normalisedDegrees(degrees)) {
    case 90: return 6;
    case 180: return 3;
    case 270: return 8;
    default: return 1;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Scene

SimulatedScene::SimulatedScene(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

// Pending timer callbacks capture this, so they are cancelled before the scene goes away.
SimulatedScene::~SimulatedScene() { stopPlayback(); }

void SimulatedScene::setPicture(const QImage& picture) {
  picture_ = picture;
  // Controllers compare this version with their cached render, so every change forces a fresh
  // render.
  ++version_;
  emit changed();
}

void SimulatedScene::showPicture(const QImage& picture) {
  // Stopping first keeps a running timeline or video from replacing the picture shown here.
  stopPlayback();
  setPicture(picture);
}

CameraResult SimulatedScene::showPictureFile(const QString& path) {
  QString error;
  const QImage picture = loadPicture(path, &error);
  // When the file cannot be read, the scene keeps whatever it was showing.
  if (picture.isNull()) return CameraResult::failure(camera_error::kUnsupported, error);
  showPicture(picture);
  return CameraResult::success();
}

void SimulatedScene::showNothing() { showPicture(QImage()); }

void SimulatedScene::stopPlayback() {
  // A timer_ of 0 means that no step or frame is pending.
  if (timer_) scheduler_.cancel(timer_);
  timer_ = 0;
  steps_.clear();
  video_.reset();
}

void SimulatedScene::playTimeline(std::vector<Step> steps, bool loop) {
  stopPlayback();
  // An empty list only stops playback; the last picture stays on screen.
  if (steps.empty()) return;
  steps_ = std::move(steps);
  loop_ = loop;
  runStep(0);
}

void SimulatedScene::runStep(std::size_t index) {
  // runStep is called by the timer that just fired, so that id is no longer pending.
  timer_ = 0;
  if (index >= steps_.size()) {
    if (!loop_) return;
    index = 0;
  }
  const Step& step = steps_[index];
  setPicture(step.picture);
  // No timer is set for a step with no duration, or for the last step without looping, so that
  // picture stays. For example, three 500 ms steps without loop show at 0, 500 and 1000 ms, and
  // the third one stays.
  if (step.durationMs > 0 && (loop_ || index + 1 < steps_.size()))
    timer_ = scheduler_.setTimeout([this, index] { runStep(index + 1); }, step.durationMs);
}

CameraResult SimulatedScene::playFolder(const QString& folder, int msPerPicture, bool loop) {
  const QDir dir(folder);
  if (!dir.exists())
    return CameraResult::failure(camera_error::kUnsupported, QStringLiteral("picture folder not found: ") + folder);
  // Only plain files in this folder are listed, sorted by name, so file names set the order of
  // play.
  const QStringList names =
      dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png")}, QDir::Files,
                    QDir::Name);
  std::vector<Step> steps;
  for (const QString& name : names) {
    QString error;
    QImage picture = loadPicture(dir.filePath(name), &error);
    // A single unreadable file fails the whole folder, and the current playback keeps running.
    if (picture.isNull()) return CameraResult::failure(camera_error::kUnsupported, error);
    // Each picture gets at least 1 ms, so that every step schedules the next.
    steps.push_back({std::max(1, msPerPicture), std::move(picture)});
  }
  if (steps.empty())
    return CameraResult::failure(camera_error::kUnsupported, QStringLiteral("no picture in folder: ") + folder);
  playTimeline(std::move(steps), loop);
  return CameraResult::success();
}

CameraResult SimulatedScene::playVideo(const QString& path, bool loop) {
  auto reader = std::make_unique<Mp4VideoReader>();
  QString error;
  if (!reader->open(path, &error)) return CameraResult::failure(camera_error::kUnsupported, error);
  // The first frame is decoded before the current playback is stopped, so a video that will not
  // open or decode leaves the scene as it was.
  QImage first = reader->nextFrame(&error);
  if (first.isNull())
    return CameraResult::failure(camera_error::kUnsupported, QStringLiteral("cannot play video %1: %2").arg(path, error));
  stopPlayback();
  video_ = std::move(reader);
  loop_ = loop;
  // Frame times are measured from this anchor rather than from each firing, so late timers do not
  // push later frames back.
  videoStartMs_ = scheduler_.nowMs();
  setPicture(first);
  showNextVideoFrame();
  return CameraResult::success();
}

// Shows the frame decoded last and schedules the next one at its own time.
void SimulatedScene::showNextVideoFrame() {
  timer_ = 0;
  if (!video_) return;
  // The reader's position is taken as the index of the frame to come; at or past frameCount the
  // video has ended.
  int next = video_->position();
  if (next >= video_->frameCount()) {
    if (!loop_) return;  // the last frame stays
    // When looping, the anchor moves on by the video's duration (at least 1 ms), so the next
    // round's frame times lie after this round's.
    videoStartMs_ += std::max<std::int64_t>(1, video_->durationMs());
    next = 0;
  }
  // Example: anchor 1000 and frameTimeMs(3) = 100 make frame 3 due at 1100. If it is already 1120,
  // the delay is clamped to 0.
  const std::int64_t due = videoStartMs_ + video_->frameTimeMs(next);
  timer_ = scheduler_.setTimeout(
      [this] {
        timer_ = 0;
        QString error;
        const QImage frame = video_->nextFrame(&error);
        // A decode failure ends video playback; the last good frame stays shown.
        if (frame.isNull()) {
          EKYC_LOG(Warning) << "simulated video stopped: " << error.toStdString();
          video_.reset();
          return;
        }
        setPicture(frame);
        showNextVideoFrame();
      },
      std::max<std::int64_t>(0, due - scheduler_.nowMs()));
}

void SimulatedScene::disconnect() {
  // Connected controllers lose their camera. Because isConnected is now false, a later
  // initialize() fails with kNoCamera.
  connected_ = false;
  emit disconnected();
}

QImage SimulatedScene::loadPicture(const QString& path, QString* error) {
  QImageReader reader(path);
  // The EXIF orientation is applied while reading, so pictures come out upright; images above the
  // 256 MiB allocation limit fail to read.
  reader.setAutoTransform(true);
  reader.setAllocationLimit(256);  // MiB
  QImage picture = reader.read();
  if (picture.isNull() && error) *error = QStringLiteral("cannot read picture %1: %2").arg(path, reader.errorString());
  return picture;
}

// ---------------------------------------------------------------------------
// Service

SimulatedCameraService::SimulatedCameraService(SimulatedCameraOptions options)
    : SimulatedCameraService(CameraListResult::ok({ekyc_sdk::CameraDescription{"0", ekyc_sdk::LensDirection::Back, 90},
                                                   ekyc_sdk::CameraDescription{"1", ekyc_sdk::LensDirection::Front, 270}}),
                             options) {}

SimulatedCameraService::SimulatedCameraService(CameraListResult answer, SimulatedCameraOptions options)
    : answer_(std::move(answer)), options_(options) {
  // Without a scheduler of the caller's the frames run on real time.
  if (!options_.scheduler) {
    // The service owns this scheduler, and controllers hold a reference to it, so they must not
    // outlive the service.
    ownScheduler_ = std::make_unique<QtScheduler>();
    options_.scheduler = ownScheduler_.get();
  }
}

SimulatedCameraService::~SimulatedCameraService() = default;

Scheduler& SimulatedCameraService::scheduler() const {
  return *options_.scheduler;
}

void SimulatedCameraService::availableCameras(std::function<void(CameraListResult)> done) {
  // Each query is counted, and the same stored answer is passed to done before this call returns.
  ++calls_;
  done(answer_);
}

SimulatedScene& SimulatedCameraService::scene(const std::string& cameraName) {
  // A scene is created on first request, so all controllers for the same camera name share one
  // scene and the service's scheduler.
  auto& slot = scenes_[cameraName];
  if (!slot) slot = std::make_unique<SimulatedScene>(scheduler());
  return *slot;
}

std::unique_ptr<CameraController> SimulatedCameraService::createController(const CameraControllerOptions& options) {
  SimulatedCameraOptions settings = options_;
  settings.scheduler = &scheduler();
  return std::make_unique<SimulatedCameraController>(options, scene(options.camera.name), settings);
}

// UltraHigh and Max both give 3840x2160. A value outside the listed presets falls back to
// 1280x720.
QSize sensorFrameSize(ResolutionPreset preset) {
  switch (preset) {
    case ResolutionPreset::Low: return {320, 240};
    case ResolutionPreset::Medium: return {720, 480};
    case ResolutionPreset::High: return {1280, 720};
    case ResolutionPreset::VeryHigh: return {1920, 1080};
    case ResolutionPreset::UltraHigh:
    case ResolutionPreset::Max: return {3840, 2160};
  }
  return {1280, 720};
}

// ---------------------------------------------------------------------------
// Controller

struct SimulatedCameraController::Rendered {
  // Scene version this render was made from.
  quint64 version = 0;
  QImage preview;    // upright
  ekyc_sdk::CameraImage frame;  // as delivered
  // Filled only while recording, or by tick() when recording started after the render.
  std::shared_ptr<const I420Picture> video;
};

struct SimulatedCameraController::Recording {
  VideoRecorder recorder;
};

SimulatedCameraController::SimulatedCameraController(CameraControllerOptions options, SimulatedScene& scene,
                                                     SimulatedCameraOptions settings, QObject* parent)
    : CameraController(std::move(options), parent),
      scene_(&scene),
      sceneGuard_(&scene),
      settings_(settings),
      scheduler_(*settings.scheduler) {
  const int orientation = normalisedDegrees(description().sensorOrientation);
  sensorSize_ = sensorFrameSize(this->options().preset);
  // The frame format the platform's camera gives unless another one is asked for.
  const ekyc_sdk::Platform platform = settings.platform          ? *settings.platform
                                      : settings.platformSource ? settings.platformSource()
                                                                : PlatformInfo::current();
  // An explicitly requested frame format wins; otherwise iOS gets BGRA and every other platform
  // YUV 4:2:0.
  const FrameFormat format = this->options().frameFormat.value_or(
      platform == ekyc_sdk::Platform::IOS ? FrameFormat::Bgra8888 : FrameFormat::Yuv420);
  bgra_ = format == FrameFormat::Bgra8888;
  // Android delivers frames as the sensor sees them; the engine turns them back.
  turnDegrees_ = platform == ekyc_sdk::Platform::Android ? (360 - orientation) % 360 : 0;
  // Scene changes are passed on as previewChanged only while the camera is initialised.
  connect(&scene, &SimulatedScene::changed, this, [this] {
    if (isInitialized()) emit previewChanged();
  });
  connect(&scene, &SimulatedScene::disconnected, this, [this] {
    if (isInitialized()) lose(QStringLiteral("the camera was disconnected"));
  });
}

SimulatedCameraController::~SimulatedCameraController() {
  *alive_ = false;
  stopTicking();
  // An unfinished recording is abandoned rather than finished when the controller is destroyed.
  if (recording_) recording_->recorder.abandon();
}

QSize SimulatedCameraController::uprightSize() const {
  const int orientation = normalisedDegrees(description().sensorOrientation);
  // A sensor turned 90 or 270 degrees gives a transposed upright picture: High (1280x720) with
  // orientation 90 becomes 720x1280.
  return orientation == 90 || orientation == 270 ? sensorSize_.transposed() : sensorSize_;
}

void SimulatedCameraController::answer(CameraCallback done, CameraResult result) {
  // Without a callback nothing is scheduled.
  if (!done) return;
  // done runs on a later scheduler turn, never inside the calling method. The weak pointer expires
  // when alive_ is destroyed with the controller, and the answer is then dropped.
  std::weak_ptr<bool> alive = alive_;
  scheduler_.setTimeout(
      [alive, done = std::move(done), result = std::move(result)] {
        if (!alive.expired()) done(result);
      },
      0);
}

const SimulatedCameraController::Rendered& SimulatedCameraController::rendered() {
  if (!rendered_) rendered_ = std::make_unique<Rendered>();
  Rendered& r = *rendered_;
  // Once the scene is destroyed, the guard is null and the cached version is kept, so an existing
  // render is reused.
  const quint64 version = sceneGuard_ ? scene_->version() : r.version;
  // The render is reused until the scene's version changes; a null preview means nothing has been
  // rendered yet.
  if (r.version == version && !r.preview.isNull()) return r;
  r.version = version;
  r.preview = cover(sceneGuard_ ? scene_->picture() : QImage(), uprightSize());
  const ekyc_sdk::RgbImage upright = toRgb(r.preview);
  // turnDegrees_ is 0 except on Android, where orientation 90 gives 270, so frames arrive as the
  // sensor sees them.
  const ekyc_sdk::RgbImage turned = ekyc_sdk::ImageUtils::rotateClockwise(upright, turnDegrees_);
  const int pad = std::max(0, settings_.rowPadding);
  // A negative rowPadding counts as 0; the padding widens the rows so receivers meet strides wider
  // than the picture.
  r.frame = bgra_ ? makeBgraFrame(turned, pad) : makeYuv420Frame(turned, ekyc_sdk::YuvLayout{2, pad, pad});
  r.video.reset();
  if (recording_) r.video = std::make_shared<const I420Picture>(I420Picture::fromRgb(upright));
  return r;
}

QImage SimulatedCameraController::previewImage() const {
  if (!isInitialized()) return {};
  // Rendering updates the cache, so this const accessor needs the const_cast.
  return const_cast<SimulatedCameraController*>(this)->rendered().preview;
}

void SimulatedCameraController::initialize(CameraCallback done) {
  // Checks run in this order: disposed, already open (success), still opening (busy), then a JPEG
  // request that is not supported.
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  if (isInitialized()) return answer(std::move(done), CameraResult::success());
  if (opening_) return answer(std::move(done), CameraResult::failure(camera_error::kBusy, "the camera is opening"));
  if (options().frameFormat == FrameFormat::Jpeg)
    return answer(std::move(done), CameraResult::failure(camera_error::kUnsupported,
                                                         "this camera delivers no JPEG frames"));
  // opening_ makes a second initialize() report busy until the delayed open below has run.
  opening_ = true;
  std::weak_ptr<bool> alive = alive_;
  scheduler_.setTimeout(
      [this, alive, done = std::move(done)] {
        if (alive.expired()) return;
        opening_ = false;
        CameraResult result = CameraResult::success();
        // These checks run when the delay ends, so a dispose, disconnect or open fault set during
        // the delay decides the result.
        if (disposed_) {
          result = CameraResult::failure(camera_error::kDisposed, "the camera was released");
        } else if (!sceneGuard_ || !scene_->isConnected()) {
          result = CameraResult::failure(camera_error::kNoCamera, "camera " + QString::fromStdString(description().name) +
                                                                      " is not connected");
        } else if (!scene_->openFault().isEmpty()) {
          result = CameraResult::failure(camera_error::kOpenFailed, scene_->openFault());
        }
        if (result.ok()) {
          setErrorText({});
          // The preview size reported is the sensor size, not the upright size.
          setPreviewSize(sensorSize_);
          setInitialized(true);
          emit previewChanged();
        } else {
          setErrorText(result.errorText);
        }
        // Here the code already runs in a scheduler callback, so done is called directly rather
        // than through answer().
        if (done) done(result);
      },
      std::max(0, settings_.openDelayMs));
}

void SimulatedCameraController::prepareForVideoRecording(CameraCallback done) {
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  // Nothing needs preparing; the only failure is a released camera.
  answer(std::move(done), CameraResult::success());
}

CameraResult SimulatedCameraController::startImageStream(FrameCallback onFrame) {
  if (!isInitialized()) return CameraResult::failure(camera_error::kNotInitialized, "the camera is not initialised");
  if (isStreamingImages()) return CameraResult::failure(camera_error::kBusy, "the image stream is already running");
  // The stream flag is set before scheduleTick, so the first frame is delivered inside this call,
  // before it returns.
  onFrame_ = std::move(onFrame);
  setStreaming(true);
  scheduleTick();
  return CameraResult::success();
}

void SimulatedCameraController::stopImageStream() {
  onFrame_ = {};
  setStreaming(false);
  // While a recording runs, ticks continue to feed it frames.
  if (!isRecordingVideo()) stopTicking();
}

void SimulatedCameraController::scheduleTick() {
  // Streaming and recording share a single tick chain, so starting the second one does not restart
  // the grid.
  if (tickTimer_) return;
  tickStartMs_ = scheduler_.nowMs();
  tickIndex_ = 0;
  tick();
}

void SimulatedCameraController::stopTicking() {
  if (tickTimer_) scheduler_.cancel(tickTimer_);
  tickTimer_ = 0;
}

void SimulatedCameraController::tick() {
  tickTimer_ = 0;
  // The chain ends once neither a stream nor a recording needs frames.
  if (!isInitialized() || (!isStreamingImages() && !isRecordingVideo())) return;
  // Frames fall due on a fixed grid, so the rate holds even at 1000 / fps ms not being whole.
  const int fps = std::clamp(settings_.framesPerSecond, 1, 240);
  ++tickIndex_;
  // Example at 30 fps: ticks fall due at start + 33, 67 and 100 ms, since (1000 + 15) / 30 = 33,
  // rounded to the nearest millisecond.
  const std::int64_t next = tickStartMs_ + (tickIndex_ * 1000 + fps / 2) / fps;
  std::weak_ptr<bool> alive = alive_;
  // The next tick is scheduled before delivery, so a receiver that stops the stream cancels it
  // through stopTicking().
  tickTimer_ = scheduler_.setTimeout(
      [this, alive] {
        if (!alive.expired()) tick();
      },
      std::max<std::int64_t>(0, next - scheduler_.nowMs()));

  const Rendered& r = rendered();
  if (isRecordingVideo() && recording_) {
    // The recorder gets the same shared picture for every tick of an unchanged scene, stamped with
    // the current time.
    if (!r.video) rendered_->video = std::make_shared<const I420Picture>(I420Picture::fromRgb(toRgb(r.preview)));
    recording_->recorder.add(rendered_->video, scheduler_.nowMs());
  }
  if (isStreamingImages() && onFrame_) {
    ++framesDelivered_;
    ekyc_sdk::CameraImage frame = r.frame;  // the one copy: the receiver owns it
    // The receiver is called through a copy, so it may stop the stream, clearing onFrame_, while
    // it runs.
    FrameCallback receiver = onFrame_;
    receiver(std::move(frame));
  }
}

void SimulatedCameraController::lose(const QString& text) {
  EKYC_LOG(Warning) << "simulated camera " << description().name << ": " << text.toStdString();
  // After a loss, streaming, recording and picture taking all end; the error text is kept and the
  // camera counts as not initialised.
  stopTicking();
  if (recording_) recording_->recorder.abandon();
  recording_.reset();
  onFrame_ = {};
  setStreaming(false);
  setRecording(false);
  setTakingPicture(false);
  setErrorText(text);
  setInitialized(false);
}

void SimulatedCameraController::takePicture(CameraCallback done) {
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  if (!isInitialized())
    return answer(std::move(done), CameraResult::failure(camera_error::kNotInitialized, "the camera is not initialised"));
  if (isTakingPicture())
    return answer(std::move(done), CameraResult::failure(camera_error::kBusy, "a picture is already being taken"));
  // The flag makes further takePicture() calls report busy until the capture below has run.
  setTakingPicture(true);
  std::weak_ptr<bool> alive = alive_;
  scheduler_.setTimeout(
      [this, alive, done = std::move(done)] {
        if (alive.expired()) return;
        setTakingPicture(false);
        CameraResult result;
        // The camera may have been lost or disposed since the call, so these checks are repeated
        // when the capture runs.
        if (!isInitialized()) {
          result = CameraResult::failure(camera_error::kNotInitialized, "the camera is not initialised");
        } else if (sceneGuard_ && !scene_->stillFault().isEmpty()) {
          result = CameraResult::failure(camera_error::kCaptureFailed, scene_->stillFault());
        } else if (!settings_.storage) {
          result = CameraResult::failure(camera_error::kStorage, "no capture directory");
        } else {
          // As a phone writes it: the sensor's pixels and the tag that turns them upright.
          const int orientation = normalisedDegrees(description().sensorOrientation);
          // The preview is turned back into sensor orientation: orientation 90 turns it 270
          // degrees clockwise, and EXIF tag 6 turns it upright again.
          const ekyc_sdk::RgbImage sensor = ekyc_sdk::ImageUtils::rotateClockwise(toRgb(rendered().preview), (360 - orientation) % 360);
          const std::vector<std::uint8_t> bytes = ekyc_sdk::jpeg::encode(sensor, 95, exifForSensorTurn(orientation));
          // An empty encoding fails without anything being written to storage.
          const StoredFile file = bytes.empty() ? StoredFile{{}, "the picture could not be encoded"}
                                                : settings_.storage->write(kStillPictureName, bytes);
          result = file.ok() ? CameraResult::success(QString::fromStdString(file.path))
                             : CameraResult::failure(camera_error::kCaptureFailed,
                                                     QString::fromStdString(file.error));
        }
        if (done) done(result);
      },
      0);
}

void SimulatedCameraController::startVideoRecording(CameraCallback done) {
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  if (!isInitialized())
    return answer(std::move(done), CameraResult::failure(camera_error::kNotInitialized, "the camera is not initialised"));
  if (isRecordingVideo())
    return answer(std::move(done), CameraResult::failure(camera_error::kBusy, "a video is already being recorded"));
  if (!settings_.storage)
    return answer(std::move(done), CameraResult::failure(camera_error::kStorage, "no capture directory"));
  std::string error;
  // create may fail and return no file, with the reason in error; that case is reported as a
  // recording failure below.
  auto file = settings_.storage->create(kVideoName, &error);
  auto recording = std::make_unique<Recording>();
  const QSize size = uprightSize();
  // Width and height are made even because I420 halves both for its chroma; an upright size of 721
  // wide would record at 720.
  if (!file || !recording->recorder.start(std::move(file), size.width() & ~1, size.height() & ~1,
                                          settings_.framesPerSecond, &error))
    return answer(std::move(done),
                  CameraResult::failure(camera_error::kRecordingFailed, QString::fromStdString(error)));
  // recording_ is set only once the recorder has started, so a failed start leaves the controller
  // not recording.
  recording_ = std::move(recording);
  setRecording(true);
  scheduleTick();
  answer(std::move(done), CameraResult::success());
}

void SimulatedCameraController::stopVideoRecording(CameraCallback done) {
  if (!isRecordingVideo() || !recording_)
    return answer(std::move(done), CameraResult::failure(camera_error::kRecordingFailed, "no video is being recorded"));
  // The recording is taken out first, so no further tick can add frames to it.
  std::unique_ptr<Recording> recording = std::move(recording_);
  setRecording(false);
  if (!isStreamingImages()) stopTicking();
  // A recording fault set on the scene discards the file and reports that no video was made.
  if (sceneGuard_ && scene_->recordingFault()) {
    recording->recorder.abandon();
    return answer(std::move(done), CameraResult::failure(camera_error::kNoVideo, "the recording produced no file"));
  }
  std::string error;
  if (!recording->recorder.finish(&error))
    return answer(std::move(done), CameraResult::failure(camera_error::kNoVideo,
                                                         "the recording produced no file: " + QString::fromStdString(error)));
  // The answer carries the path that storage gives for the video name.
  answer(std::move(done), CameraResult::success(QString::fromStdString(settings_.storage->pathOf(kVideoName))));
}

void SimulatedCameraController::dispose(CameraCallback done) {
  // Later calls such as initialize(), takePicture() and startVideoRecording() then fail with
  // kDisposed. dispose itself always answers with success, even when called again.
  disposed_ = true;
  stopTicking();
  if (recording_) recording_->recorder.abandon();
  recording_.reset();
  onFrame_ = {};
  setStreaming(false);
  setRecording(false);
  setTakingPicture(false);
  setInitialized(false);
  answer(std::move(done), CameraResult::success());
}

}  // namespace ekyc::platform
