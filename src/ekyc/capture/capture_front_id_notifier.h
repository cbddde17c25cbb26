#pragma once
// State of the partner ID-card front capture ("/capture_front_id"): the
// shared capture state (CaptureIDNotifier) plus the front file's path and the
// service's answer, which the back page puts into its own message.
#include <QString>
#include <functional>
#include <vector>

#include "capture/capture_id_notifier.h"
#include "common/camera_description.h"

namespace ekyc {

class CaptureFrontIDNotifier : public CaptureIDNotifier {
  Q_OBJECT
  Q_PROPERTY(QString frontImagePath READ frontImagePath NOTIFY frontAnswerChanged)
public:
  explicit CaptureFrontIDNotifier(Services& services, QObject* parent = nullptr);

  bool isCapturedFrontImage() const { return isCapturedImage(); }
  const QImage& capturedFrontImage() const { return capturedImage(); }
  bool isCaptureFrontCameraError() const { return isCameraError(); }
  const QString& captureFrontCameraErrorMessage() const { return cameraErrorMessage(); }
  // Absolute path of the front file last uploaded, and the body of its answer.
  const QString& frontImagePath() const { return m_frontImagePath; }
  const QString& frontResponse() const { return m_frontResponse; }
  const std::optional<CaptureFrontIDModel>& captureFrontIDModel() const { return model(); }

  void setCapturedFrontImage(const QImage& image) { setCapturedImage(image); }
  void setIsCapturedFrontImage(bool flag) { setIsCapturedImage(flag); }
  void setIsCaptureFrontCameraError(bool flag) { setIsCameraError(flag); }
  void setCaptureFrontCameraErrorMessage(const QString& message) { setCameraErrorMessage(message); }

  // Uploads the front (file "front.jpg", part "front"), sends the host the
  // front message and, when the service accepted it (statusCode 0), hands
  // cameras to the back page's state and calls onDone (the page releases its
  // camera and opens the back page).  A refusal leaves the page as it was,
  // ready for another capture.
  void uploadImageFront(std::vector<ekyc_sdk::CameraDescription> cameras, const ekyc_sdk::RgbImage& image,
                        std::function<void()> onDone);

signals:
  void frontAnswerChanged();

private:
  QString m_frontImagePath;
  QString m_frontResponse;
};

}  // namespace ekyc
