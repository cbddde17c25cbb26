/*
 * Holds the state shared by the two ID-card capture pages and runs their upload. Every setter
 * stores its value and emits changed(); it also emits the property's own signal when the value
 * actually changed. startUpload increments ticket_, marks the page busy and shows the image, then
 * encodes it in the background, stores it and uploads it. Each later stage compares the ticket it
 * captured with ticket_, so abandonUpload or a newer startUpload silently drops older results.
 * readAnswer turns an answer body into the stored summary that the side-specific subclasses read
 * through model().
 */
#include "capture/capture_id_notifier.h"

#include <QBuffer>
#include <QPointer>
#include <span>

#include "api/api_hux_helper.h"
#include "capture/capture_result_message.h"
#include "common/log.h"
#include "core/background.h"
#include "core/services.h"
#include "helpers/image_helpers.h"
#include "helpers/toast_helper.h"
#include "platform/capture_storage.h"
#include "step_three/ekyc_step_three_notifier.h"

namespace ekyc {

CaptureIDNotifier::CaptureIDNotifier(Services& services, std::string_view fileName, const char* screenId,
                                     QObject* parent)
    : QObject(parent), services_(services), fileName_(fileName), screenId_(screenId) {}

void CaptureIDNotifier::setIsCapturedImage(bool flag) {
  if (m_isCapturedImage != flag) {
    m_isCapturedImage = flag;
    emit isCapturedImageChanged();
  }
  emit changed();
}

void CaptureIDNotifier::setCapturedImage(const QImage& image) {
  m_capturedImage = image;
  emit capturedImageChanged();
  // A new image always raises the shown flag, so this setter emits changed() at least twice per
  // call.
  setIsCapturedImage(true);
}

void CaptureIDNotifier::setIsLoading(bool flag) {
  if (m_isLoading != flag) {
    m_isLoading = flag;
    emit isLoadingChanged();
  }
  emit changed();
}

void CaptureIDNotifier::setIsCameraError(bool flag) {
  if (m_isCameraError != flag) {
    m_isCameraError = flag;
    emit isCameraErrorChanged();
  }
  emit changed();
}

void CaptureIDNotifier::setCameraErrorMessage(const QString& message) {
  if (m_cameraErrorMessage != message) {
    m_cameraErrorMessage = message;
    emit cameraErrorMessageChanged();
  }
  emit changed();
}

void CaptureIDNotifier::setVeltoCameraImage() { emit changed(); }

// After this increment, every pending stage of an earlier startUpload sees a ticket mismatch and
// returns without touching state or calling its callback.
void CaptureIDNotifier::abandonUpload() { ++ticket_; }

void CaptureIDNotifier::startUpload(const ekyc_sdk::RgbImage& image, const QString& path, const QString& name,
                                    std::function<void(QString, QByteArray)> answered) {
  // Both later stages capture this value. For example, after two presses ticket_ is 2, and stages
  // holding 1 stop at their checks.
  const std::uint64_t ticket = ++ticket_;
  setIsLoading(true);
  const QImage shown = EKycStepThreeNotifier::toQImage(image);
  // Scaling and the JPEG encoding (quality 100) run on a pool thread; the
  // window shows the image as the engine gave it.
  runInBackground<QByteArray>(
      this,
      [shown] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QImage scaled = ImageHelpers::resizeImageToMinimumWidthHeight(shown);
        // A null resize result or a failed save both yield an empty array, which the next stage
        // treats as the encoding failure.
        if (scaled.isNull() || !scaled.save(&buffer, "JPEG", 100)) return QByteArray();
        return bytes;
      },
      [this, ticket, path, name, answered = std::move(answered)](QByteArray bytes) mutable {
        // A stale ticket means the upload was abandoned or replaced, so the encoded bytes are
        // dropped before anything is written.
        if (ticket != ticket_) return;
        platform::StoredFile file;
        // The write is only tried with bytes; an empty array skips it and is caught by the isEmpty
        // test below.
        if (!bytes.isEmpty())
          file = services_.storage().write(
              fileName_, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                       std::size_t(bytes.size())));
        // On failure both the busy flag and the shown flag are cleared, and uploadFinished is
        // still emitted, so waiters hear the end of a failed upload too.
        if (bytes.isEmpty() || !file.ok()) {
          EKYC_LOG(Error) << screenId_ << ": the card image could not be encoded or stored " << file.error;
          setIsLoading(false);
          setIsCapturedImage(false);
          ToastHelper::showError(kTakePictureFailed);
          return notifyUploadFinished();
        }
        const QString filePath = QString::fromStdString(file.path);
        // The answer can arrive after the notifier is gone or after the page abandoned the upload,
        // so both self and the ticket are checked again there.
        QPointer<CaptureIDNotifier> self(this);
        api::ApiHUXHelper(services_, this)
            .upload(path, filePath, name, [self, ticket, filePath, answered = std::move(answered)](api::HttpResponse r) {
              if (!self || ticket != self->ticket_) return;
              answered(filePath, r.body);
            });
      });
  // This runs right after scheduling, so the window shows the unscaled image while encoding and
  // upload are still pending.
  setCapturedImage(shown);
}

api::Json CaptureIDNotifier::readAnswer(const QByteArray& body) {
  api::Json answer = capture::partnerAnswer(body, screenId_);
  try {
    model_ = CaptureFrontIDModel::fromJson(answer);
  } catch (const api::ReadError& e) {
    EKYC_LOG(Warning) << screenId_ << ": the partner answer's summary is unreadable (" << e.what()
                      << "); counted as refused";
    CaptureFrontIDModel refused;
    refused.statusCode = -2;
    model_ = refused;
  }
  return answer;
}

}  // namespace ekyc
