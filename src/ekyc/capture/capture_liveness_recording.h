#pragma once
// The partner face capture's own state and rules ("/capture_liveness"): one
// per shown page, made by the page and gone with it.  Face verdicts become
// texts in the configured language and switch the capture control on (a
// valid face, state 1) or off (state 0); a tap in state 1 records about eight
// seconds of video while detection verdicts steer the head-movement guidance
// and the last frontal valid face becomes the face image; then the face image
// or the video goes to the partner service (by the configured liveness type)
// and the answer to the host in the capture result message.  The host's
// reply decides: "true" closes the module, "false" starts a new attempt.
//
// When there is nothing to upload or nothing to report (no video file, no
// face image, an unknown liveness type) the host still gets a well-formed
// message whose answer is an error object like the partner client's own
// ({"statusCode": negative, "statusMessage": text}), and the page starts a
// new attempt by itself.
//
// The state number, text and face image live in CaptureLivenessNotifier; the
// camera and engine in FaceVideoCamera; the recording countdown is the one
// of the wizard's face video.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <string_view>

#include "capture/face_video_camera.h"
#include "capture/recording_countdown.h"
#include "helpers/throttler.h"
#include "helpers/timeout.h"

namespace ekyc {

class Services;
class CaptureLivenessNotifier;

class CaptureLivenessRecording : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(FaceVideoCamera* camera READ camera CONSTANT)
  Q_PROPERTY(int recordSecondsLeft READ recordSecondsLeft NOTIFY changed)
  Q_PROPERTY(int livenessStep READ livenessStep NOTIFY changed)
  // The configured language is English (names read out by screen readers).
  Q_PROPERTY(bool english READ english CONSTANT)
public:
  static inline const QString kNoCamera = QStringLiteral("Lỗi, không tìm thấy camera");
  static inline const QString kRecordingFailed = QStringLiteral("Lỗi, không quay được video");
  static inline const QString kOpenCard = QStringLiteral("OPEN_CARD");
  static inline const QString kUpdateRegisterFaceId = QStringLiteral("UPDATE_REGISTER_FACE_ID");
  static constexpr int kStartDelayMs = 300;
  static constexpr int kRetryDelayMs = 300;

  // Answers the page puts in the message when it has none from the service.
  static QByteArray unknownLivenessTypeAnswer();  // statusCode -3
  static QByteArray noVideoAnswer();              // statusCode -4
  static QByteArray noFaceImageAnswer();          // statusCode -5

  // Text key of a liveness verdict (empty: no text).
  static QString textKeyFor(std::string_view verdictName);
  // Text key of a guidance step (-1 centre, 1 left, 2 right, 3 still).
  static QString guidanceKeyFor(int livenessStep);
  // Whether a detection verdict's frame becomes the face image: a valid face
  // turned no further than 50 either way while the step is below 3.
  static bool takesFaceImage(int livenessStep, bool isValid, double percent);

  explicit CaptureLivenessRecording(QObject* parent = nullptr);
  CaptureLivenessRecording(Services& services, QObject* parent = nullptr);
  ~CaptureLivenessRecording() override;

  FaceVideoCamera* camera() const { return camera_.get(); }
  int recordSecondsLeft() const { return recording_.secondsLeft(); }
  int livenessStep() const { return livenessStep_; }
  bool english() const;

  // The page has started and has its size: the engine is made for it and the
  // reset runs after 300 ms.
  Q_INVOKABLE void start(double screenWidth, double screenHeight);
  Q_INVOKABLE void switchCamera();
  // The capture control: starts the recording (state 1 only).
  Q_INVOKABLE void capture();
  // The close button: releases the camera, then the back handler.
  Q_INVOKABLE void close();

  // The engine's verdicts (public for the engine's callbacks).
  void onFaceLivenessCallback(std::string_view name);
  void onFaceDetectionCallback(const ekyc_sdk::RgbImage& image, bool isValid, double percent);

signals:
  void changed();

private:
  void resetState();
  void startTimer();
  void finishRecording();
  void upload(const QString& videoPath, const QString& imagePath);
  // Sends the message; attemptOver: nothing was uploaded, a new attempt
  // starts without waiting for the host's "false".
  void sendResult(const QString& videoPath, const QString& imagePath, const QByteArray& answer, bool attemptOver);
  void onHostReply(const std::optional<QString>& reply, bool attemptOver);
  void onBackPressed();
  void stopEverything();
  int state() const;
  void setState(int state);
  void setMessage(const QString& text);
  // A new attempt: the reset 300 ms from now.
  void scheduleNewAttempt();

  Services& services_;
  CaptureLivenessNotifier& notifier_;
  std::unique_ptr<FaceVideoCamera> camera_;
  RecordingCountdown recording_;  // _timer and recordSecondsLeft
  int livenessStep_ = 0;
  bool started_ = false;
  bool startingRecording_ = false;
  bool closing_ = false;
  Timeout startTimer_;
  Timeout resetTimer_;
  Timeout retryTimer_;
  Throttler messageThrottler_;
  Throttler stateThrottler_;
  Throttler stepMessageThrottler_;
};

}  // namespace ekyc
