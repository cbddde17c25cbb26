#pragma once
// State of the partner ID-card back capture: the shared capture state
// (CaptureIDNotifier) plus the camera list the front page handed over.
#include <functional>
#include <vector>

#include "capture/capture_id_notifier.h"
#include "common/camera_description.h"

namespace ekyc {

class CaptureBackIDNotifier : public CaptureIDNotifier {
  Q_OBJECT
public:
  explicit CaptureBackIDNotifier(Services& services, QObject* parent = nullptr);

  bool isCapturedBackImage() const { return isCapturedImage(); }
  const QImage& capturedBackImage() const { return capturedImage(); }
  bool isCaptureBackCameraError() const { return isCameraError(); }
  const QString& captureBackCameraErrorMessage() const { return cameraErrorMessage(); }
  const std::optional<CaptureBackIDModel>& captureBackIDModel() const { return model(); }

  void setCapturedBackImage(const QImage& image) { setCapturedImage(image); }
  void setIsCapturedBackImage(bool flag) { setIsCapturedImage(flag); }
  void setIsCaptureBackCameraError(bool flag) { setIsCameraError(flag); }
  void setCaptureBackCameraErrorMessage(const QString& message) { setCameraErrorMessage(message); }

  // The camera list of the back page, handed over by the front page.
  const std::vector<ekyc_sdk::CameraDescription>& cameras() const { return cameras_; }
  void setCameras(std::vector<ekyc_sdk::CameraDescription> cameras) { cameras_ = std::move(cameras); }

  // Uploads the back (file "back.jpg", part "back") and sends the host the
  // back message with the front's file and answer.  onDone (the page
  // releases its camera and returns to "/") runs when the service accepted
  // the back (statusCode 0) or the host replied "true"; the page makes sure
  // it leaves once.  A refusal leaves the page ready for another capture.
  void uploadImageBack(const ekyc_sdk::RgbImage& image, std::function<void()> onDone);

private:
  std::vector<ekyc_sdk::CameraDescription> cameras_;
};

}  // namespace ekyc
