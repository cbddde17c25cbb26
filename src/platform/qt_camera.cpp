/*
 * Connects desktop cameras through Qt Multimedia to the engine. engineFrameFromVideoFrame maps a
 * QVideoFrame and copies or converts it into YUV 4:2:0 planes or one BGRA 8888 plane, and
 * formatFor uses it to consider only camera formats it can convert. QtCameraService lists the
 * video inputs and builds QtCameraController objects, each joining a QCamera, a video sink, an
 * image capture and, while recording, a media recorder in one capture session. Frames arrive on
 * the sink's thread and reach the UI thread through the mutex-guarded Shared block, whose single
 * slot holds the newest frame. Results go out through the Scheduler, and lose() tears down and
 * fails whatever was waiting.
 */
#include "platform/qt_camera.h"

#include <QBuffer>
#include <QCameraDevice>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QThread>
#include <QUrl>
#include <cstring>

#include <libyuv/convert.h>
#include <sys/stat.h>

#include "common/log.h"
#include "platform/capture_storage.h"

namespace ekyc::platform {
namespace {

using PF = QVideoFrameFormat::PixelFormat;

// Frames wider or taller than this are refused before mapping, which also keeps the 64-bit size
// products below far from overflow.
constexpr int kMaxSide = 16384;
// How long initialize() waits for the camera to turn active before giving up.
constexpr std::int64_t kOpenTimeoutMs = 10'000;

// Returns false so a mapper can record the error and leave in one statement.
bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

std::vector<std::uint8_t> copyBytes(const uchar* p, std::size_t n) { return std::vector<std::uint8_t>(p, p + n); }

// Y plane (any stride) and two chroma planes that share one interleaved plane.
bool mapSemiPlanar(const QVideoFrame& f, bool uFirst, ekyc_sdk::CameraImage& out, QString* error) {
  // Chroma sizes round up, so a 5×3 frame has 3×2 chroma samples. Each need counts whole rows but
  // only the used bytes of the last row: 640×480 with stride 640 needs 640×479+640 = 307200 luma
  // bytes.
  const int w = f.width(), h = f.height(), cw = (w + 1) / 2, ch = (h + 1) / 2;
  if (f.planeCount() < 2) return fail(error, QStringLiteral("semi-planar frame without its chroma plane"));
  const std::uint64_t yStride = std::uint64_t(f.bytesPerLine(0)), cStride = std::uint64_t(f.bytesPerLine(1));
  const std::uint64_t yNeed = yStride * (h - 1) + w, cNeed = cStride * (ch - 1) + 2ull * cw;
  if (yStride < std::uint64_t(w) || cStride < 2ull * cw || std::uint64_t(f.mappedBytes(0)) < yNeed ||
      std::uint64_t(f.mappedBytes(1)) < cNeed)
    return fail(error, QStringLiteral("frame planes shorter than their rows"));
  const uchar* uv = f.bits(1);
  // Both views copy cNeed−1 bytes of the interleaved plane, starting at offset 0 or 1, so the one
  // starting one byte in stops at the plane's last needed byte: with cw 2 and ch 1, cNeed is 4, U
  // covers bytes 0–2 and V bytes 1–3.
  const std::size_t chromaLen = static_cast<std::size_t>(cNeed - 1);  // each view ends at its own last sample
  ekyc_sdk::Plane y{copyBytes(f.bits(0), yNeed), int(yStride), 1, w, h};
  ekyc_sdk::Plane u{copyBytes(uv + (uFirst ? 0 : 1), chromaLen), int(cStride), 2, cw, ch};
  ekyc_sdk::Plane v{copyBytes(uv + (uFirst ? 1 : 0), chromaLen), int(cStride), 2, cw, ch};
  out.format = ekyc_sdk::ImageFormatGroup::Yuv420;
  out.planes = {std::move(y), std::move(u), std::move(v)};
  return true;
}

// uPlane and vPlane give the plane order: YUV420P keeps U in plane 1, YV12 keeps V there. Chroma
// samples here are one byte apart, not two as in the semi-planar case.
bool mapPlanar(const QVideoFrame& f, int uPlane, int vPlane, ekyc_sdk::CameraImage& out, QString* error) {
  const int w = f.width(), h = f.height(), cw = (w + 1) / 2, ch = (h + 1) / 2;
  if (f.planeCount() < 3) return fail(error, QStringLiteral("planar frame without its three planes"));
  const std::uint64_t yStride = std::uint64_t(f.bytesPerLine(0)), cStride = std::uint64_t(f.bytesPerLine(uPlane));
  // The engine reads both chroma planes with one stride.
  if (f.bytesPerLine(vPlane) != f.bytesPerLine(uPlane))
    return fail(error, QStringLiteral("chroma planes with different strides"));
  const std::uint64_t yNeed = yStride * (h - 1) + w, cNeed = cStride * (ch - 1) + cw;
  if (yStride < std::uint64_t(w) || cStride < std::uint64_t(cw) || std::uint64_t(f.mappedBytes(0)) < yNeed ||
      std::uint64_t(f.mappedBytes(uPlane)) < cNeed || std::uint64_t(f.mappedBytes(vPlane)) < cNeed)
    return fail(error, QStringLiteral("frame planes shorter than their rows"));
  ekyc_sdk::Plane y{copyBytes(f.bits(0), yNeed), int(yStride), 1, w, h};
  ekyc_sdk::Plane u{copyBytes(f.bits(uPlane), cNeed), int(cStride), 1, cw, ch};
  ekyc_sdk::Plane v{copyBytes(f.bits(vPlane), cNeed), int(cStride), 1, cw, ch};
  out.format = ekyc_sdk::ImageFormatGroup::Yuv420;
  out.planes = {std::move(y), std::move(u), std::move(v)};
  return true;
}

// Packed 4:2:2 (two pixels in four bytes) to planar 4:2:0, chroma averaged
// over each row pair (libyuv, vectorised).
bool mapPacked422(const QVideoFrame& f, bool yFirst, ekyc_sdk::CameraImage& out, QString* error) {
  // The source needs four bytes per pixel pair, so a 5-pixel row needs at least 12; the output
  // planes are packed tight, with strides w and cw.
  const int w = f.width(), h = f.height(), cw = (w + 1) / 2, ch = (h + 1) / 2;
  const std::uint64_t stride = std::uint64_t(f.bytesPerLine(0));
  if (stride < 2ull * cw * 2 || std::uint64_t(f.mappedBytes(0)) < stride * (h - 1) + 4ull * cw)
    return fail(error, QStringLiteral("frame plane shorter than its rows"));
  ekyc_sdk::Plane y{std::vector<std::uint8_t>(std::size_t(w) * h), w, 1, w, h};
  ekyc_sdk::Plane u{std::vector<std::uint8_t>(std::size_t(cw) * ch), cw, 1, cw, ch};
  ekyc_sdk::Plane v{std::vector<std::uint8_t>(std::size_t(cw) * ch), cw, 1, cw, ch};
  // YUY2ToI420 reads luma first (YUYV) and UYVYToI420 chroma first; both return 0 on success.
  const int rc = (yFirst ? libyuv::YUY2ToI420 : libyuv::UYVYToI420)(
      f.bits(0), int(stride), y.bytes.data(), w, u.bytes.data(), cw, v.bytes.data(), cw, w, h);
  if (rc != 0) return fail(error, QStringLiteral("packed 4:2:2 frame not converted"));
  out.format = ekyc_sdk::ImageFormatGroup::Yuv420;
  out.planes = {std::move(y), std::move(u), std::move(v)};
  return true;
}

// 32-bit RGB layouts to B, G, R, A.  order[i] is the source byte of output byte i;
// -1 is an opaque alpha.
bool mapRgb32(const QVideoFrame& f, const int (&order)[4], ekyc_sdk::CameraImage& out, QString* error) {
  const int w = f.width(), h = f.height();
  const std::uint64_t stride = std::uint64_t(f.bytesPerLine(0)), need = stride * (h - 1) + 4ull * w;
  if (stride < 4ull * w || std::uint64_t(f.mappedBytes(0)) < need)
    return fail(error, QStringLiteral("frame plane shorter than its rows"));
  ekyc_sdk::Plane p;
  p.bytesPerRow = int(stride);
  p.bytesPerPixel = 4;
  p.width = w;
  p.height = h;
  // The identity order keeps the frame's bytes as they are; any other order rewrites each pixel
  // while keeping the source stride, and row padding stays zero from resize.
  const bool identity = order[0] == 0 && order[1] == 1 && order[2] == 2 && order[3] == 3;
  if (identity) {
    p.bytes = copyBytes(f.bits(0), need);
  } else {
    p.bytes.resize(need);
    // With ARGB's order {3, 2, 1, 0}, output B takes source byte 3 and output A source byte 0; an
    // X layout gets 0xFF in place of its unused byte.
    for (int r = 0; r < h; ++r) {
      const uchar* src = f.bits(0) + stride * r;
      std::uint8_t* dst = p.bytes.data() + stride * r;
      for (int x = 0; x < w; ++x, src += 4, dst += 4)
        for (int i = 0; i < 4; ++i) dst[i] = order[i] < 0 ? 0xFF : src[order[i]];
    }
  }
  out.format = ekyc_sdk::ImageFormatGroup::Bgra8888;
  out.planes = {std::move(p)};
  return true;
}

// Any position other than front or back, including an unspecified one, is reported as External.
ekyc_sdk::LensDirection lensOf(QCameraDevice::Position position) {
  switch (position) {
    case QCameraDevice::FrontFace: return ekyc_sdk::LensDirection::Front;
    case QCameraDevice::BackFace: return ekyc_sdk::LensDirection::Back;
    default: return ekyc_sdk::LensDirection::External;
  }
}

// Matches the device id, which availableCameras reports as the camera's name.
std::optional<QCameraDevice> deviceNamed(const std::string& name) {
  for (const QCameraDevice& d : QMediaDevices::videoInputs())
    if (d.id().toStdString() == name) return d;
  return std::nullopt;
}

int presetHeight(ResolutionPreset preset) {
  switch (preset) {
    case ResolutionPreset::Low: return 240;
    case ResolutionPreset::Medium: return 480;
    case ResolutionPreset::High: return 720;
    case ResolutionPreset::VeryHigh: return 1080;
    case ResolutionPreset::UltraHigh: return 2160;
    // Max asks for a height beyond any real format, so the tallest format is the nearest.
    case ResolutionPreset::Max: return 1 << 20;
  }
  // Reached only for a value outside the enumeration.
  return 720;
}

// Tries the converter on an empty 2×2 frame of that pixel format; a format its switch does not
// handle gives nullopt.
bool engineCanTake(PF f) {
  QVideoFrame probe(QVideoFrameFormat(QSize(2, 2), f));
  return probe.isValid() && engineFrameFromVideoFrame(probe).has_value();
}

// The camera format nearest the preset's height, among the formats the engine takes.
std::optional<QCameraFormat> formatFor(const QCameraDevice& device, ResolutionPreset preset) {
  const int want = presetHeight(preset);
  std::optional<QCameraFormat> best;
  // Tuples compare in order: the smaller height difference wins and a higher frame rate breaks
  // ties. For preset High (720) among 480p30, 720p15 and 1080p30 the differences are 240, 0 and
  // 360, so 720p15 is chosen.
  auto score = [&](const QCameraFormat& f) {
    const int dh = std::abs(f.resolution().height() - want);
    return std::make_tuple(-dh, f.maxFrameRate());
  };
  for (const QCameraFormat& f : device.videoFormats()) {
    if (!engineCanTake(f.pixelFormat())) continue;
    if (!best || score(f) > score(*best)) best = f;
  }
  return best;
}

}  // namespace

// The size is checked before anything is mapped. The frame is mapped only when it is not already,
// and unmapped only in that case; since the mappers copy or convert every byte they use, the
// returned image keeps no pointer into the frame's buffer.
std::optional<ekyc_sdk::CameraImage> engineFrameFromVideoFrame(const QVideoFrame& input, QString* error) {
  QVideoFrame frame = input;  // shares the buffer; mapping needs a non-const frame
  const int w = frame.width(), h = frame.height();
  if (!frame.isValid() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    fail(error, QStringLiteral("frame without a usable size"));
    return std::nullopt;
  }
  const bool wasMapped = frame.isMapped();
  if (!wasMapped && !frame.map(QVideoFrame::ReadOnly)) {
    fail(error, QStringLiteral("frame could not be read"));
    return std::nullopt;
  }
  ekyc_sdk::CameraImage out;
  out.width = w;
  out.height = h;
  bool ok = false;
  switch (frame.pixelFormat()) {
    case PF::Format_NV12: ok = mapSemiPlanar(frame, true, out, error); break;
    case PF::Format_NV21: ok = mapSemiPlanar(frame, false, out, error); break;
    case PF::Format_YUV420P: ok = mapPlanar(frame, 1, 2, out, error); break;
    case PF::Format_YV12: ok = mapPlanar(frame, 2, 1, out, error); break;
    case PF::Format_YUYV: ok = mapPacked422(frame, true, out, error); break;
    case PF::Format_UYVY: ok = mapPacked422(frame, false, out, error); break;
    // Byte orders in memory: BGRA is B, G, R, A; ARGB is A, R, G, B; and so on.
    case PF::Format_BGRA8888:
    case PF::Format_BGRA8888_Premultiplied: ok = mapRgb32(frame, {0, 1, 2, 3}, out, error); break;
    case PF::Format_BGRX8888: ok = mapRgb32(frame, {0, 1, 2, -1}, out, error); break;
    case PF::Format_ARGB8888:
    case PF::Format_ARGB8888_Premultiplied: ok = mapRgb32(frame, {3, 2, 1, 0}, out, error); break;
    case PF::Format_XRGB8888: ok = mapRgb32(frame, {3, 2, 1, -1}, out, error); break;
    case PF::Format_ABGR8888: ok = mapRgb32(frame, {1, 2, 3, 0}, out, error); break;
    case PF::Format_XBGR8888: ok = mapRgb32(frame, {1, 2, 3, -1}, out, error); break;
    case PF::Format_RGBA8888: ok = mapRgb32(frame, {2, 1, 0, 3}, out, error); break;
    case PF::Format_RGBX8888: ok = mapRgb32(frame, {2, 1, 0, -1}, out, error); break;
    // Any other pixel format fails with its name in the error text, and formatFor therefore skips
    // it.
    default:
      fail(error, QStringLiteral("pixel format %1 is not supported")
                      .arg(QVideoFrameFormat::pixelFormatToString(frame.pixelFormat())));
      break;
  }
  if (!wasMapped) frame.unmap();
  if (!ok) return std::nullopt;
  return out;
}

// ---------------------------------------------------------------------------

QtCameraService::QtCameraService(CaptureStorage* storage, Scheduler& scheduler)
    : storage_(storage), scheduler_(scheduler) {}

// Answers before returning and never reports a failure: an empty list is still a success. The
// third field of each description is left at 0.
void QtCameraService::availableCameras(std::function<void(CameraListResult)> done) {
  std::vector<ekyc_sdk::CameraDescription> cameras;
  for (const QCameraDevice& d : QMediaDevices::videoInputs())
    cameras.push_back({d.id().toStdString(), lensOf(d.position()), 0});
  if (cameras.empty()) EKYC_LOG(Info) << "no camera found on this machine";
  done(CameraListResult::ok(std::move(cameras)));
}

// Every controller shares the service's storage and scheduler; a null storage makes later pictures
// and recordings fail.
std::unique_ptr<CameraController> QtCameraService::createController(const CameraControllerOptions& options) {
  return std::make_unique<QtCameraController>(options, storage_, scheduler_);
}

// ---------------------------------------------------------------------------

// What the sink's thread and the UI thread share: the newest frame not yet
// delivered (one slot, so frames never queue up) and the newest preview frame.
struct QtCameraController::Shared {
  std::mutex mutex;
  // The one frame converted but not yet handed to onFrame_.
  std::optional<ekyc_sdk::CameraImage> pending;
  // True while a delivery is queued; later frames only replace pending until it runs.
  bool posted = false;
  // Copy of the stream state that the sink thread reads under the mutex.
  bool streaming = false;
  // Newest frame for previewImage, kept whether or not a stream runs.
  QVideoFrame preview;
  std::uint64_t previewSerial = 0;  // counts preview frames
  // True while a previewChanged emission is queued, so a burst of frames raises only one.
  bool previewPosted = false;
};

QtCameraController::QtCameraController(CameraControllerOptions options, CaptureStorage* storage, Scheduler& scheduler,
                                       QObject* parent)
    : CameraController(std::move(options), parent),
      storage_(storage),
      scheduler_(scheduler),
      shared_(std::make_shared<Shared>()) {
  // Frames may arrive on the multimedia back end's thread.
  connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) { takeVideoFrame(f); },
          Qt::DirectConnection);
  // An unplugged camera leaves the device list.
  connect(&devices_, &QMediaDevices::videoInputsChanged, this, [this] {
    // An open or opening camera fails once its id has left the device list; a camera that was
    // never opened is left alone.
    if ((isInitialized() || pendingOpen_) && !deviceNamed(description().name))
      lose(QStringLiteral("the camera was disconnected"));
  });
}

// Callbacks queued through answer() or invokeMethod check a weak token to alive_, so those still
// waiting when the controller is destroyed are dropped.
QtCameraController::~QtCameraController() {
  *alive_ = false;
  teardown();
}

// Stops what runs and detaches every part from the session, then clears the stream flag and the
// pending frame under the mutex so the sink thread stops converting. The camera and recorder
// objects themselves are kept.
void QtCameraController::teardown() {
  if (recorder_) recorder_->stop();
  if (camera_) camera_->stop();
  session_.setVideoSink(nullptr);
  session_.setCamera(nullptr);
  session_.setImageCapture(nullptr);
  session_.setRecorder(nullptr);
  std::lock_guard lock(shared_->mutex);
  shared_->streaming = false;
  shared_->pending.reset();
}

// Results are handed to the scheduler with no delay instead of being called directly, and are
// dropped if the controller is destroyed before they run. An empty callback is ignored.
void QtCameraController::answer(CameraCallback done, CameraResult result) {
  if (!done) return;
  std::weak_ptr<bool> alive = alive_;
  scheduler_.setTimeout(
      [alive, done = std::move(done), result = std::move(result)] {
        if (!alive.expired()) done(result);
      },
      0);
}

void QtCameraController::takeVideoFrame(const QVideoFrame& frame) {
  const bool onOwnThread = QThread::currentThread() == thread();
  std::optional<ekyc_sdk::CameraImage> image;
  bool streaming;
  {
    std::lock_guard lock(shared_->mutex);
    // Only the flag is read under the lock; the slow conversion runs outside it.
    streaming = shared_->streaming;
  }
  if (streaming) {
    QString error;
    image = engineFrameFromVideoFrame(frame, &error);
    if (!image) {
      // The once_flag is static, so only the first failed conversion in the process is logged.
      static std::once_flag logged;
      std::call_once(logged, [&] { EKYC_LOG(Warning) << "camera frame not taken: " << error.toStdString(); });
    }
  }
  bool postFrame = false, postPreview = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->preview = frame;
    ++shared_->previewSerial;
    // The posted flags coalesce: if three frames arrive before the UI thread runs, one delivery
    // hands over the third and one previewChanged is emitted.
    if (!shared_->previewPosted) postPreview = shared_->previewPosted = true;
    if (image) {
      shared_->pending = std::move(image);  // an undelivered older frame is replaced
      if (!shared_->posted) postFrame = shared_->posted = true;
    }
  }
  // On the object's own thread the work runs at once instead of being queued.
  if (onOwnThread) {
    if (postFrame) deliverPending();
    if (postPreview) {
      std::lock_guard lock(shared_->mutex);
      shared_->previewPosted = false;
    }
    if (postPreview) emit previewChanged();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // Queued calls run on this object's thread; the weak token drops them if the controller is gone
  // first.
  if (postFrame)
    QMetaObject::invokeMethod(this, [this, alive] { if (!alive.expired()) deliverPending(); }, Qt::QueuedConnection);
  if (postPreview)
    QMetaObject::invokeMethod(
        this,
        [this, alive] {
          if (alive.expired()) return;
          {
            std::lock_guard lock(shared_->mutex);
            shared_->previewPosted = false;
          }
          emit previewChanged();
        },
        Qt::QueuedConnection);
}

// Clearing posted lets the next frame queue a new delivery. The slot may be empty when
// stopImageStream ran after the delivery was queued.
void QtCameraController::deliverPending() {
  std::optional<ekyc_sdk::CameraImage> frame;
  {
    std::lock_guard lock(shared_->mutex);
    frame = std::move(shared_->pending);
    shared_->pending.reset();
    shared_->posted = false;
  }
  if (frame && onFrame_) {
    // The receiver is copied first, so it may stop the stream, and so clear onFrame_, while it
    // runs.
    FrameCallback receiver = onFrame_;
    receiver(std::move(*frame));
  }
}

// Empty until the camera is open. The conversion runs outside the lock on the calling thread;
// previewSerial_ and previewPicture_ are this const method's cache.
QImage QtCameraController::previewImage() const {
  if (!isInitialized()) return {};
  QVideoFrame frame;
  std::uint64_t serial;
  {
    std::lock_guard lock(shared_->mutex);
    frame = shared_->preview;
    serial = shared_->previewSerial;
  }
  // Converted once per frame however often the preview is drawn.
  if (serial != previewSerial_) {
    previewSerial_ = serial;
    previewPicture_ = frame.isValid() ? frame.toImage() : QImage();
  }
  return previewPicture_;
}

// Tears down, resets every state flag, keeps text as errorText, and fails each waiting operation
// with its own code: an open with kOpenFailed, a picture with kCaptureFailed, a stop with
// kNoVideo.
void QtCameraController::lose(const QString& text) {
  EKYC_LOG(Warning) << "camera " << description().name << ": " << text.toStdString();
  teardown();
  onFrame_ = {};
  setStreaming(false);
  setRecording(false);
  setTakingPicture(false);
  setErrorText(text);
  setInitialized(false);
  if (pendingOpen_) answer(std::exchange(pendingOpen_, {}), CameraResult::failure(camera_error::kOpenFailed, text));
  if (pendingPicture_)
    answer(std::exchange(pendingPicture_, {}), CameraResult::failure(camera_error::kCaptureFailed, text));
  if (pendingStop_) answer(std::exchange(pendingStop_, {}), CameraResult::failure(camera_error::kNoVideo, text));
}

// Checks run in this order: released, already open (success), opening (busy), JPEG asked for,
// device missing. Only then is a camera built; the result waits in pendingOpen_ until the camera
// turns active, fails, vanishes or the timeout fires.
void QtCameraController::initialize(CameraCallback done) {
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  if (isInitialized()) return answer(std::move(done), CameraResult::success());
  if (pendingOpen_) return answer(std::move(done), CameraResult::failure(camera_error::kBusy, "the camera is opening"));
  if (options().frameFormat == FrameFormat::Jpeg)
    return answer(std::move(done),
                  CameraResult::failure(camera_error::kUnsupported, "this camera delivers no JPEG frames"));
  const std::optional<QCameraDevice> device = deviceNamed(description().name);
  if (!device)
    return answer(std::move(done), CameraResult::failure(camera_error::kNoCamera,
                                                         "camera " + QString::fromStdString(description().name) +
                                                             " is not connected"));
  camera_ = std::make_unique<QCamera>(*device);
  // Without a format the engine takes, the camera keeps its own default format.
  if (const auto format = formatFor(*device, options().preset)) camera_->setCameraFormat(*format);
  imageCapture_ = std::make_unique<QImageCapture>();
  session_.setCamera(camera_.get());
  session_.setVideoSink(&sink_);
  session_.setImageCapture(imageCapture_.get());
  pendingOpen_ = std::move(done);

  // Becoming active answers the open with success and takes the preview size from the chosen
  // format; turning inactive once open counts as a loss.
  connect(camera_.get(), &QCamera::activeChanged, this, [this](bool active) {
    if (active && pendingOpen_) {
      const QSize size = camera_->cameraFormat().resolution();
      setPreviewSize(size);
      setErrorText({});
      setInitialized(true);
      answer(std::exchange(pendingOpen_, {}), CameraResult::success());
    } else if (!active && isInitialized()) {
      lose(QStringLiteral("the camera stopped"));
    }
  });
  connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
    lose(text.isEmpty() ? QStringLiteral("the camera failed") : text);
  });
  // Each picture is encoded to JPEG at quality 95 in memory and stored under the fixed
  // still-picture name, replacing the previous one.
  connect(imageCapture_.get(), &QImageCapture::imageCaptured, this, [this](int, const QImage& image) {
    setTakingPicture(false);
    CameraCallback done = std::exchange(pendingPicture_, {});
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    StoredFile file;
    if (!storage_) file.error = "no capture directory";
    else if (image.isNull() || !writer.write(image)) file.error = "the picture could not be encoded";
    else file = storage_->write(kStillPictureName, std::span(reinterpret_cast<const std::uint8_t*>(jpeg.constData()),
                                                             static_cast<std::size_t>(jpeg.size())));
    answer(std::move(done), file.ok() ? CameraResult::success(QString::fromStdString(file.path))
                                      : CameraResult::failure(camera_error::kCaptureFailed,
                                                              QString::fromStdString(file.error)));
  });
  connect(imageCapture_.get(), &QImageCapture::errorOccurred, this,
          [this](int, QImageCapture::Error, const QString& text) {
            setTakingPicture(false);
            answer(std::exchange(pendingPicture_, {}), CameraResult::failure(camera_error::kCaptureFailed, text));
          });
  // If the camera has not turned active after kOpenTimeoutMs (10 s), the open fails through
  // lose().
  std::weak_ptr<bool> alive = alive_;
  scheduler_.setTimeout(
      [this, alive] {
        if (!alive.expired() && pendingOpen_) lose(QStringLiteral("the camera did not start"));
      },
      kOpenTimeoutMs);
  // Started only after every connection and the timeout are in place, so any signal start() raises
  // finds its handler.
  camera_->start();
}

// There is nothing to ready here; only a released camera is refused.
void QtCameraController::prepareForVideoRecording(CameraCallback done) {
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  answer(std::move(done), CameraResult::success());
}

// Answers at once instead of through the scheduler. Setting the shared flag makes the sink thread
// start converting from its next frame.
CameraResult QtCameraController::startImageStream(FrameCallback onFrame) {
  if (!isInitialized()) return CameraResult::failure(camera_error::kNotInitialized, "the camera is not initialised");
  if (isStreamingImages()) return CameraResult::failure(camera_error::kBusy, "the image stream is already running");
  onFrame_ = std::move(onFrame);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->streaming = true;
  }
  setStreaming(true);
  return CameraResult::success();
}

// Dropping the pending frame means a delivery already queued finds nothing to hand over.
void QtCameraController::stopImageStream() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->streaming = false;
    shared_->pending.reset();
  }
  onFrame_ = {};
  setStreaming(false);
}

void QtCameraController::takePicture(CameraCallback done) {
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  if (!isInitialized() || !imageCapture_)
    return answer(std::move(done), CameraResult::failure(camera_error::kNotInitialized, "the camera is not initialised"));
  if (isTakingPicture())
    return answer(std::move(done), CameraResult::failure(camera_error::kBusy, "a picture is already being taken"));
  // The callback is stored before capture() because the imageCaptured and errorOccurred handlers
  // answer it from pendingPicture_.
  pendingPicture_ = std::move(done);
  setTakingPicture(true);
  // A negative id means the capture was refused at once.
  if (imageCapture_->capture() < 0) {
    setTakingPicture(false);
    answer(std::exchange(pendingPicture_, {}),
           CameraResult::failure(camera_error::kCaptureFailed, imageCapture_->errorString()));
  }
}

void QtCameraController::startVideoRecording(CameraCallback done) {
  if (disposed_) return answer(std::move(done), CameraResult::failure(camera_error::kDisposed, "the camera was released"));
  if (!isInitialized())
    return answer(std::move(done), CameraResult::failure(camera_error::kNotInitialized, "the camera is not initialised"));
  if (isRecordingVideo())
    return answer(std::move(done), CameraResult::failure(camera_error::kBusy, "a video is already being recorded"));
  if (!storage_) return answer(std::move(done), CameraResult::failure(camera_error::kStorage, "no capture directory"));
  // The recorder writes under a hidden name; the video takes its name once complete.
  recordingPath_ = QString::fromStdString(storage_->pathOf(".recording.mp4"));
  // Any file left under the hidden name is removed before the recorder starts writing there.
  QFile::remove(recordingPath_);
  recorder_ = std::make_unique<QMediaRecorder>();
  QMediaFormat format;
  format.setFileFormat(QMediaFormat::MPEG4);
  format.setVideoCodec(QMediaFormat::VideoCodec::H264);
  recorder_->setMediaFormat(format);
  recorder_->setOutputLocation(QUrl::fromLocalFile(recordingPath_));
  session_.setRecorder(recorder_.get());
  // On a recorder error the partial file is removed, recording is marked over, and a waiting stop
  // fails.
  connect(recorder_.get(), &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString& text) {
    setRecording(false);
    QFile::remove(recordingPath_);
    if (pendingStop_) answer(std::exchange(pendingStop_, {}), CameraResult::failure(camera_error::kNoVideo, text));
  });
  connect(recorder_.get(), &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
    // Only a stop requested through stopVideoRecording is finished here.
    if (state != QMediaRecorder::StoppedState || !pendingStop_) return;
    CameraCallback done = std::exchange(pendingStop_, {});
    const QString written = recorder_->actualLocation().toLocalFile();
    const std::string target = storage_->pathOf(kVideoName);
    // A missing or empty file counts as no video. Otherwise the file is made owner read-write and
    // renamed onto the fixed video name in the same directory, replacing the previous video in one
    // step.
    if (written.isEmpty() || !QFile::exists(written) || QFileInfo(written).size() == 0) {
      QFile::remove(written);
      return answer(std::move(done), CameraResult::failure(camera_error::kNoVideo, "the recording produced no file"));
    }
    ::chmod(written.toStdString().c_str(), S_IRUSR | S_IWUSR);
    if (::rename(written.toStdString().c_str(), target.c_str()) != 0) {
      QFile::remove(written);
      return answer(std::move(done), CameraResult::failure(camera_error::kNoVideo, "the video could not be kept"));
    }
    answer(std::move(done), CameraResult::success(QString::fromStdString(target)));
  });
  // record() may fail at once; otherwise the start is answered right away, without waiting for the
  // recorder to report that it is recording.
  recorder_->record();
  if (recorder_->error() != QMediaRecorder::NoError)
    return answer(std::move(done), CameraResult::failure(camera_error::kRecordingFailed, recorder_->errorString()));
  setRecording(true);
  answer(std::move(done), CameraResult::success());
}

// The recording flag drops at once, but the result waits for the recorder's stopped state or its
// error.
void QtCameraController::stopVideoRecording(CameraCallback done) {
  if (!isRecordingVideo() || !recorder_)
    return answer(std::move(done), CameraResult::failure(camera_error::kRecordingFailed, "no video is being recorded"));
  pendingStop_ = std::move(done);
  setRecording(false);
  recorder_->stop();
}

// disposed_ is set first so initialize, prepareForVideoRecording, takePicture and
// startVideoRecording answer kDisposed afterwards; disposing again still succeeds.
void QtCameraController::dispose(CameraCallback done) {
  disposed_ = true;
  teardown();
  onFrame_ = {};
  setStreaming(false);
  setRecording(false);
  setTakingPicture(false);
  setInitialized(false);
  answer(std::move(done), CameraResult::success());
}

}  // namespace ekyc::platform
