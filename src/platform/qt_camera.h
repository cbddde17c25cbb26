#pragma once
// The cameras of a desktop through Qt Multimedia: the device list from
// QMediaDevices, frames from a QVideoSink mapped into engine frames with one
// copy, stills through QImageCapture, videos through QMediaRecorder.  A machine
// without a camera gets an empty list and a log line, not an error.
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaRecorder>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/camera_controller.h"
#include "platform/camera_service.h"
#include "platform/scheduler.h"

namespace ekyc::platform {

class CaptureStorage;

// The engine frame of a video frame, copied once: NV12, NV21, YUV 4:2:0 planar
// and YV12 become YUV 4:2:0 with their own strides; YUYV and UYVY become YUV
// 4:2:0 (chroma of the even rows); the 32-bit RGB layouts become BGRA 8888.
// Other formats give no frame and the reason in *error.
std::optional<ekyc_sdk::CameraImage> engineFrameFromVideoFrame(const QVideoFrame& frame, QString* error = nullptr);

class QtCameraService : public CameraService {
public:
  QtCameraService(CaptureStorage* storage, Scheduler& scheduler);
  // The system's cameras; none is an empty list (and one log line).
  void availableCameras(std::function<void(CameraListResult)> done) override;
  std::unique_ptr<CameraController> createController(const CameraControllerOptions& options) override;

private:
  CaptureStorage* storage_;
  Scheduler& scheduler_;
};

class QtCameraController : public CameraController {
  Q_OBJECT
public:
  QtCameraController(CameraControllerOptions options, CaptureStorage* storage, Scheduler& scheduler,
                     QObject* parent = nullptr);
  ~QtCameraController() override;

  void initialize(CameraCallback done) override;
  void prepareForVideoRecording(CameraCallback done) override;
  CameraResult startImageStream(FrameCallback onFrame) override;
  void stopImageStream() override;
  void takePicture(CameraCallback done) override;
  void startVideoRecording(CameraCallback done) override;
  void stopVideoRecording(CameraCallback done) override;
  void dispose(CameraCallback done = {}) override;
  QImage previewImage() const override;

  // Takes one video frame as the sink delivers it, on any thread (exposed for
  // the frame-intake benchmark).
  void takeVideoFrame(const QVideoFrame& frame);

private:
  struct Shared;
  void answer(CameraCallback done, CameraResult result);
  void deliverPending();
  void lose(const QString& text);
  void teardown();

  CaptureStorage* storage_;
  Scheduler& scheduler_;
  std::unique_ptr<QCamera> camera_;
  QMediaDevices devices_;
  QMediaCaptureSession session_;
  QVideoSink sink_;
  std::unique_ptr<QImageCapture> imageCapture_;
  std::unique_ptr<QMediaRecorder> recorder_;
  std::shared_ptr<Shared> shared_;
  FrameCallback onFrame_;
  CameraCallback pendingOpen_;
  CameraCallback pendingPicture_;
  CameraCallback pendingStop_;
  QString recordingPath_;
  mutable QImage previewPicture_;
  mutable std::uint64_t previewSerial_ = 0;
  bool disposed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ekyc::platform
