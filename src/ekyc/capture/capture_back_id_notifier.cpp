/*
 * Back-side capture state: uploads the back image and, when the answer arrives, sends the host one
 * message that combines the back result with the front upload's file path and answer. Those front
 * values are read from the front state at that moment.
 */
#include "capture/capture_back_id_notifier.h"

#include "api/api_hux_helper.h"
#include "bridge/host_messages.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_result_message.h"
#include "core/services.h"
#include "platform/capture_storage.h"
#include "shell/state_registry.h"

namespace ekyc {

CaptureBackIDNotifier::CaptureBackIDNotifier(Services& services, QObject* parent)
    : CaptureIDNotifier(services, platform::kBackImageName, "capture_back_id", parent) {}

void CaptureBackIDNotifier::uploadImageBack(const ekyc_sdk::RgbImage& image, std::function<void()> onDone) {
  const QString path = api::ApiHUXHelper(services_).backPath();
  startUpload(image, path, QStringLiteral("back"), [this, onDone = std::move(onDone)](QString filePath, QByteArray body) {
    setIsCapturedImage(false);
    const auto& front = services_.states().get<CaptureFrontIDNotifier>();
    const api::Json answer = readAnswer(body);
    const QString message = capture::backCaptureResultMessage(
        front.frontImagePath(), capture::partnerAnswer(front.frontResponse().toUtf8(), "capture_back_id"), filePath,
        answer);
    services_.clearFocus();
    // onDone is handed to the host send as well as to the accepted branch below, so either path
    // can reach it.
    bridge::sendCaptureResult(services_.channels(), message, onDone);
    if (model()->accepted()) {
      setIsCameraError(false);
      setCameraErrorMessage(QString());
      if (onDone) onDone();
    }
    // Loading ends and the finish is announced whether or not the service accepted the image.
    setIsLoading(false);
    notifyUploadFinished();
  });
}

}  // namespace ekyc
