#pragma once
// The face video page's own state and rules ("/step_three_liveness"): one per
// shown page, made by the page and gone with it.  While the state number is 1
// the face verdicts become texts, events and sound prompts; the first valid
// face starts a three-second countdown, then about eight seconds of video are
// recorded while detection verdicts steer the head-movement guidance; the
// video is uploaded and an accepted one opens step 4.1, a rejected one offers
// a retry (the third rejection also says the attempts are used up).
//
// The capture state number and the guidance text live in
// EKycStepThreeLivenessNotifier; the camera and engine in FaceVideoCamera.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <string_view>

#include "capture/face_video_camera.h"
#include "capture/recording_countdown.h"
#include "helpers/dialogs.h"
#include "helpers/throttler.h"
#include "helpers/timeout.h"
#include "platform/audio_player.h"
#include "platform/scheduler.h"

namespace ekyc {

class Services;
class EKycStepThreeLivenessNotifier;

class LivenessRecording : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(FaceVideoCamera* camera READ camera CONSTANT)
  Q_PROPERTY(int countDown READ countDown NOTIFY changed)
  Q_PROPERTY(int recordSecondsLeft READ recordSecondsLeft NOTIFY changed)
  Q_PROPERTY(int livenessStep READ livenessStep NOTIFY changed)
  Q_PROPERTY(int livenessErrorCount READ livenessErrorCount NOTIFY changed)
public:
  // Texts of the page.
  static inline const QString kPutFaceInFrame = QStringLiteral("Đưa mặt vào khung hình");
  static inline const QString kValidFace =
      QStringLiteral("Video sẽ tự động bắt đầu, vui lòng giữ nguyên khuôn mặt");
  static inline const QString kProcessing = QStringLiteral("Đang xử lý video");
  static inline const QString kSuccess = QStringLiteral("Thành công");
  static inline const QString kNoCamera = QStringLiteral("Lỗi, không tìm thấy camera");
  static inline const QString kRecordingFailed = QStringLiteral("Lỗi, không quay được video");
  static inline const QString kNoCameraOnDevice = QStringLiteral("Không tìm thấy camera trên thiết bị");
  static inline const QString kDefaultVideoError =
      QStringLiteral("Không nhận diện được khuôn mặt, vui lòng thử lại");
  static inline const QString kAttemptsText = QStringLiteral(
      "Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử lại hoặc đến quầy giao dịch/chi nhánh gần "
      "nhất để đăng ký tài khoản.");
  static inline const QString kAttemptsDialogKey = QStringLiteral("alert_dialog_liveness");
  static inline const QString kVideoErrorDialogKey = QStringLiteral("alert_dialog_liveness_video");
  static inline const QString kPrecheckEvent = QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");
  static inline const QString kUploadingSound = QStringLiteral("assets/sounds/uploading.mp3");

  static constexpr int kStartDelayMs = 300;
  static constexpr int kCountDownFrom = 3;
  static constexpr int kRecordSeconds = RecordingCountdown::kRecordSeconds;
  static constexpr int kAttemptsLimit = 3;

  // What a liveness verdict shows, reports and says.
  struct VerdictReaction {
    QString text;
    QString eventKey;  // empty: no data
    QString prompt;    // empty: none
  };
  static VerdictReaction reactionTo(std::string_view verdictName);
  // Text and prompt of a guidance step (-1 centre, 1 left, 2 right, 3 still).
  static VerdictReaction guidanceFor(int livenessStep);
  // The step after a detection verdict (unchanged when not valid or final).
  static int nextLivenessStep(int livenessStep, bool isValid, double percent);

  // The failure dialog ("Thử lại", "Bỏ qua") and the attempts dialog ("Đóng").
  static AlertSpec videoErrorDialog(const QString& message, std::function<void()> retry = {},
                                    std::function<void()> skip = {});
  static AlertSpec attemptsDialog(std::function<void()> close = {});

  explicit LivenessRecording(QObject* parent = nullptr);
  LivenessRecording(Services& services, QObject* parent = nullptr);
  ~LivenessRecording() override;

  FaceVideoCamera* camera() const { return camera_.get(); }
  int countDown() const { return countDown_; }
  int recordSecondsLeft() const { return recording_.secondsLeft(); }
  int livenessStep() const { return livenessStep_; }
  int livenessErrorCount() const { return livenessErrorCount_; }
  const QString& lastPlayedSound() const { return lastPlayedSound_; }

  // The page has started (cameras copied, audio player made, reset after
  // 300 ms) and has its size (the engine is made for it).
  Q_INVOKABLE void start(double screenWidth, double screenHeight);
  Q_INVOKABLE void switchCamera();
  // The close button: releases the camera, then goes back to the instruction
  // page (after the card review) or to the step's introduction.
  Q_INVOKABLE void close();

  // The engine's verdicts (public for the engine's callbacks).
  void onFaceLivenessCallback(bool isValid, std::string_view name);
  void onFaceDetectionCallback(bool isValid, double percent);

  // Starts a sound prompt: never in states 0 and 3; while one plays only the
  // "uploading" prompt interrupts it; the prompt started last is not started
  // again until another one has been.
  void openAudio(const QString& path);

signals:
  void changed();

private:
  void resetState();
  void startCountDown();
  void startVideoRecording();
  void startTimer();
  void finishRecording();
  void onUploadAnswer(const QByteArray& body);
  void disposeAssetAudioPlayer();
  void handleVideoError(const QString& message);
  void showLivenessErrorDialog();
  int state() const;
  void setState(int state);
  void setMessage(const QString& text);
  void cancel(platform::Scheduler::TimerId& timer);

  Services& services_;
  EKycStepThreeLivenessNotifier& notifier_;
  std::unique_ptr<FaceVideoCamera> camera_;
  std::unique_ptr<platform::AudioPlayer> audio_;
  QString lastPlayedSound_;
  int livenessErrorCount_ = 0;
  int livenessStep_ = 0;
  int countDown_ = kCountDownFrom;
  bool started_ = false;
  bool accepted_ = false;  // the video was accepted: no verdict is acted on any more
  platform::Scheduler::TimerId countDownTimer_ = 0;  // _timer_3_secondCountDown
  RecordingCountdown recording_;  // _timer and recordSecondsLeft
  Timeout startTimer_;
  Timeout resetTimer_;
  Throttler messageThrottler_;
  Throttler stateThrottler_;
  Throttler stepMessageThrottler_;
};

}  // namespace ekyc
