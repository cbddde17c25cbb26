/*
 * Front-side capture state: uploads the front image and, on its answer, records the file path and
 * raw body that the back state later reads, then notifies listeners. It then sends the host the
 * front message and, when the answer is accepted, passes the camera list to the back state before
 * running onDone.
 */
#include "capture/capture_front_id_notifier.h"

#include "api/api_hux_helper.h"
#include "bridge/host_messages.h"
#include "capture/capture_back_id_notifier.h"
#include "capture/capture_result_message.h"
#include "core/services.h"
#include "platform/capture_storage.h"
#include "shell/state_registry.h"

namespace ekyc {

CaptureFrontIDNotifier::CaptureFrontIDNotifier(Services& services, QObject* parent)
    : CaptureIDNotifier(services, platform::kFrontImageName, "capture_front_id", parent) {}

void CaptureFrontIDNotifier::uploadImageFront(std::vector<ekyc_sdk::CameraDescription> cameras,
                                              const ekyc_sdk::RgbImage& image, std::function<void()> onDone) {
  const QString path = api::ApiHUXHelper(services_).frontPath();
  startUpload(image, path, QStringLiteral("front"),
              [this, cameras = std::move(cameras), onDone = std::move(onDone)](QString filePath, QByteArray body) {
                setIsLoading(false);
                setIsCapturedImage(false);
                // These are stored before the acceptance check, so a refused answer also replaces
                // the previous front path and answer.
                m_frontResponse = QString::fromUtf8(body);
                m_frontImagePath = filePath;
                emit frontAnswerChanged();
                const api::Json answer = readAnswer(body);
                services_.clearFocus();
                bridge::sendCaptureResult(services_.channels(), capture::frontCaptureResultMessage(filePath, answer));
                if (model()->accepted()) {
                  setIsCameraError(false);
                  setCameraErrorMessage(QString());
                  // The lambda's copy of cameras is const, so setCameras receives a copy.
                  services_.states().get<CaptureBackIDNotifier>().setCameras(cameras);
                  if (onDone) onDone();
                }
                // This runs on acceptance and refusal alike.
                notifyUploadFinished();
              });
}

}  // namespace ekyc
