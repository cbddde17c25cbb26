#pragma once
// A camera opened by a capture screen: initialise, preview, a stream of engine
// frames, a still picture, a video recording, release.  Operations are
// asynchronous and answer once on the UI thread with a CameraResult; nothing
// throws.  The state flags are properties, so a page can bind to them.
//
//   SimulatedCameraController   plays pictures on the Scheduler (demo, shots, tests)
//   QtCameraController          a desktop camera through Qt Multimedia
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

#include "image/camera_image.h"
#include "platform/camera_service.h"

namespace ekyc::platform {

// Outcome of one camera operation: success (with the file made, for a still
// picture or a video), or an error code and a text fit for a log or a notice.
struct CameraResult {
  QString path;
  QString errorCode;  // empty on success
  QString errorText;

  bool ok() const { return errorCode.isEmpty(); }
  static CameraResult success(QString path = {}) { return {std::move(path), {}, {}}; }
  static CameraResult failure(QString code, QString text) { return {{}, std::move(code), std::move(text)}; }
};

// Error codes of CameraResult.
namespace camera_error {
inline const QString kNoCamera = QStringLiteral("cameraNotFound");
inline const QString kOpenFailed = QStringLiteral("cameraOpenFailed");
inline const QString kNotInitialized = QStringLiteral("cameraNotInitialized");
inline const QString kDisconnected = QStringLiteral("cameraDisconnected");
inline const QString kBusy = QStringLiteral("cameraBusy");
inline const QString kDisposed = QStringLiteral("cameraDisposed");
inline const QString kUnsupported = QStringLiteral("unsupportedFormat");
inline const QString kCaptureFailed = QStringLiteral("captureFailed");
inline const QString kRecordingFailed = QStringLiteral("recordingFailed");
inline const QString kNoVideo = QStringLiteral("noVideoFile");
inline const QString kStorage = QStringLiteral("storageFailed");
}  // namespace camera_error

using CameraCallback = std::function<void(const CameraResult&)>;
// Receives each frame of the image stream; the frame is the receiver's to keep
// or to move on (into the engine), so it is never copied again.
using FrameCallback = std::function<void(ekyc_sdk::CameraImage frame)>;

class CameraController : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY stateChanged)
  Q_PROPERTY(bool isTakingPicture READ isTakingPicture NOTIFY stateChanged)
  Q_PROPERTY(bool isRecordingVideo READ isRecordingVideo NOTIFY stateChanged)
  Q_PROPERTY(bool isStreamingImages READ isStreamingImages NOTIFY stateChanged)
  Q_PROPERTY(QSize previewSize READ previewSize NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
  explicit CameraController(CameraControllerOptions options, QObject* parent = nullptr)
      : QObject(parent), options_(std::move(options)) {}

  const CameraControllerOptions& options() const { return options_; }
  const ekyc_sdk::CameraDescription& description() const { return options_.camera; }

  // Opens the camera; the preview and the image stream work once it answered ok.
  virtual void initialize(CameraCallback done) = 0;
  // Readies the video path so that starting a recording is quick.
  virtual void prepareForVideoRecording(CameraCallback done) = 0;
  // Frames go to onFrame until stopImageStream(); fails when not initialised.
  virtual CameraResult startImageStream(FrameCallback onFrame) = 0;
  virtual void stopImageStream() = 0;
  // A still picture as a JPEG file in the capture directory (path in the result).
  virtual void takePicture(CameraCallback done) = 0;
  virtual void startVideoRecording(CameraCallback done) = 0;
  // Ends the recording; the result names the finished video file.
  virtual void stopVideoRecording(CameraCallback done) = 0;
  // Releases the camera; later calls answer with camera_error::kDisposed.
  virtual void dispose(CameraCallback done = {}) = 0;

  // What the preview shows now, upright; null before the first frame.
  virtual QImage previewImage() const = 0;

  bool isInitialized() const { return initialized_; }
  bool isTakingPicture() const { return takingPicture_; }
  bool isRecordingVideo() const { return recording_; }
  bool isStreamingImages() const { return streaming_; }
  // Size of the frames as the sensor delivers them (not turned upright).
  QSize previewSize() const { return previewSize_; }
  // The last error of the camera itself (open failure, disconnection); empty when none.
  QString errorText() const { return errorText_; }

signals:
  void stateChanged();
  // A new preview picture is available.
  void previewChanged();

protected:
  void setInitialized(bool on) { change(initialized_, on); }
  void setTakingPicture(bool on) { change(takingPicture_, on); }
  void setRecording(bool on) { change(recording_, on); }
  void setStreaming(bool on) { change(streaming_, on); }
  void setPreviewSize(QSize size) { change(previewSize_, size); }
  void setErrorText(const QString& text) { change(errorText_, text); }

private:
  template <class T>
  void change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    emit stateChanged();
  }

  CameraControllerOptions options_;
  bool initialized_ = false;
  bool takingPicture_ = false;
  bool recording_ = false;
  bool streaming_ = false;
  QSize previewSize_;
  QString errorText_;
};

}  // namespace ekyc::platform
