#pragma once
// A camera service made of simulated cameras, for the demo, the shots and the
// UI tests.  Each camera looks at a scene: a picture, nothing, a folder of
// pictures, a timeline ("nothing for 2 s, then this picture") or a video file,
// all paced on the Scheduler, so a virtual clock drives them.  Its controllers
// deliver frames as a phone does: YUV 4:2:0 (interleaved chroma) on the
// Android rules and BGRA 8888 on the iOS rules, at the preset's size, turned by
// the sensor orientation where the engine turns them back (Android), with
// padded rows on request.  Still pictures are the frame shown, as JPEG;
// recordings are real H.264 videos of the frames shown.
//
// Chosen explicitly in the settings, never as a stand-in for a missing camera.
//
// Scripting from a test:
//   SimulatedCameraService cameras({scheduler, &storage});
//   auto& front = cameras.scene("1");
//   front.showNothing();                       // an empty room
//   front.showPicture(portrait);               // a face, from now on
//   front.playTimeline({{2000, {}}, {0, portrait}});  // nothing for 2 s, then the face
//   scheduler.advance(2000);
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/camera_controller.h"
#include "common/platform.h"
#include "platform/camera_service.h"
#include "platform/scheduler.h"

namespace ekyc::platform {

class CaptureStorage;
class Mp4VideoReader;

// What a simulated camera is pointed at.  Pictures are upright; each camera
// fits them to its frame by covering it (scaled, centred, cut at the edges).
class SimulatedScene : public QObject {
  Q_OBJECT
public:
  struct Step {
    int durationMs = 0;  // 0 for the last step: it stays
    QImage picture;      // null: nothing in view
  };

  explicit SimulatedScene(Scheduler& scheduler, QObject* parent = nullptr);
  ~SimulatedScene() override;

  // Shows a picture from now on (stops any playback).
  void showPicture(const QImage& picture);
  CameraResult showPictureFile(const QString& path);
  // Nothing in view: an evenly dark frame, as a camera facing a wall.
  void showNothing();
  // Each step for its duration, in order; the last stays, or with loop the
  // steps start again.
  void playTimeline(std::vector<Step> steps, bool loop = false);
  // The pictures of a folder (.jpg, .jpeg, .png, in name order), each for
  // msPerPicture, looping.  Fails when the folder holds no readable picture.
  CameraResult playFolder(const QString& folder, int msPerPicture = 1000, bool loop = true);
  // The frames of an MP4 (H.264) video at their own times, looping.
  CameraResult playVideo(const QString& path, bool loop = true);
  // Stops playback; the current picture stays.
  void stopPlayback();

  // The picture in view (null: nothing) and a number that changes with it.
  QImage picture() const { return picture_; }
  quint64 version() const { return version_; }

  // Faults of the camera behind the scene.
  // Opening fails with this text until cleared with an empty text.
  void setOpenFault(const QString& text) { openFault_ = text; }
  QString openFault() const { return openFault_; }
  // The camera is unplugged: open controllers stop with an error; opening fails.
  void disconnect();
  void reconnect() { connected_ = true; }
  bool isConnected() const { return connected_; }
  // Recordings stop without a file while set.
  void setRecordingFault(bool on) { recordingFault_ = on; }
  bool recordingFault() const { return recordingFault_; }
  // Still pictures fail with this text while set.
  void setStillFault(const QString& text) { stillFault_ = text; }
  QString stillFault() const { return stillFault_; }

  static QImage loadPicture(const QString& path, QString* error = nullptr);

signals:
  void changed();
  void disconnected();

private:
  void setPicture(const QImage& picture);
  void runStep(std::size_t index);
  void showNextVideoFrame();

  Scheduler& scheduler_;
  QImage picture_;
  quint64 version_ = 1;
  std::vector<Step> steps_;
  bool loop_ = false;
  Scheduler::TimerId timer_ = 0;
  std::unique_ptr<Mp4VideoReader> video_;
  std::int64_t videoStartMs_ = 0;
  QString openFault_;
  QString stillFault_;
  bool recordingFault_ = false;
  bool connected_ = true;
};

// How simulated cameras make their frames.
struct SimulatedCameraOptions {
  Scheduler* scheduler = nullptr;     // not owned; a real-time one of the service's when null
  CaptureStorage* storage = nullptr;  // not owned; stills and videos fail without it
  int framesPerSecond = 30;
  int rowPadding = 0;                 // extra bytes after every row of every plane
  int openDelayMs = 0;                // time an initialisation takes
  // Whose rules the frames follow (format, turn), read when a camera is opened:
  // platform when set, else what platformSource gives, else the module's platform.
  std::optional<ekyc_sdk::Platform> platform;
  std::function<ekyc_sdk::Platform()> platformSource;
};

class SimulatedCameraService : public CameraService {
public:
  // A phone's usual pair: back camera "0" (90 degrees) and front camera "1" (270 degrees).
  explicit SimulatedCameraService(SimulatedCameraOptions options = {});
  // A fixed answer to availableCameras() (a failure, or other cameras).
  explicit SimulatedCameraService(CameraListResult answer, SimulatedCameraOptions options = {});
  ~SimulatedCameraService() override;

  void setAnswer(CameraListResult answer) { answer_ = std::move(answer); }
  void availableCameras(std::function<void(CameraListResult)> done) override;
  std::unique_ptr<CameraController> createController(const CameraControllerOptions& options) override;
  int calls() const { return calls_; }

  // The scene of a camera (by name), made on first use.
  SimulatedScene& scene(const std::string& cameraName);
  const SimulatedCameraOptions& options() const { return options_; }
  Scheduler& scheduler() const;

private:
  CameraListResult answer_;
  SimulatedCameraOptions options_;
  std::map<std::string, std::unique_ptr<SimulatedScene>> scenes_;
  std::unique_ptr<Scheduler> ownScheduler_;
  int calls_ = 0;
};

// Frame size of a preset as the sensor delivers it (landscape).
QSize sensorFrameSize(ResolutionPreset preset);

class SimulatedCameraController : public CameraController {
  Q_OBJECT
public:
  SimulatedCameraController(CameraControllerOptions options, SimulatedScene& scene, SimulatedCameraOptions settings,
                            QObject* parent = nullptr);
  ~SimulatedCameraController() override;

  void initialize(CameraCallback done) override;
  void prepareForVideoRecording(CameraCallback done) override;
  CameraResult startImageStream(FrameCallback onFrame) override;
  void stopImageStream() override;
  void takePicture(CameraCallback done) override;
  void startVideoRecording(CameraCallback done) override;
  void stopVideoRecording(CameraCallback done) override;
  void dispose(CameraCallback done = {}) override;
  QImage previewImage() const override;

  // Frames delivered to the image stream so far, and the size of the upright picture.
  int framesDelivered() const { return framesDelivered_; }
  QSize uprightSize() const;

private:
  struct Rendered;
  void answer(CameraCallback done, CameraResult result);
  void tick();
  void scheduleTick();
  void stopTicking();
  void lose(const QString& text);
  const Rendered& rendered();

  SimulatedScene* scene_;  // outlives the controller (owned by the service)
  QPointer<SimulatedScene> sceneGuard_;
  SimulatedCameraOptions settings_;
  Scheduler& scheduler_;
  bool disposed_ = false;
  bool opening_ = false;
  bool bgra_ = false;          // frame format: BGRA 8888, else YUV 4:2:0
  int turnDegrees_ = 0;        // clockwise turn from the upright picture to the frame
  QSize sensorSize_;
  FrameCallback onFrame_;
  Scheduler::TimerId tickTimer_ = 0;
  std::int64_t tickStartMs_ = 0;
  std::int64_t tickIndex_ = 0;
  int framesDelivered_ = 0;
  std::unique_ptr<Rendered> rendered_;
  struct Recording;
  std::unique_ptr<Recording> recording_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ekyc::platform
