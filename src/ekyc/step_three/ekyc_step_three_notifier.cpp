/*
 * Runs the card upload of each side and holds the state the capture and review pages read.
 * uploadImage gives the side a new ticket, shows the image, encodes a JPEG on a pool thread,
 * writes it to the side's file and posts it through ApiHelper. Each later step checks the ticket,
 * so an upload replaced or abandoned for that side changes nothing. Accepted, refused and failed
 * uploads all end in finish, which removes the file and clears the busy flag. Setters go through
 * store or storeImage, so a property's signal fires only on change, while changed() always fires.
 */
#include "step_three/ekyc_step_three_notifier.h"

#include <QPointer>

#include "api/api_helper.h"
#include "api/models/json_reader.h"
#include "common/log.h"
#include "core/background.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "image/jpeg.h"
#include "platform/capture_storage.h"

namespace ekyc {
namespace {

// The explicit byte count keeps the whole string, including any null bytes inside it.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Slot in tickets_: front 0, back 1.
int index(CardSide side) { return side == CardSide::Front ? 0 : 1; }

const char* sideName(CardSide side) { return side == CardSide::Front ? "front" : "back"; }

// Stores a value; its change signal goes out when the value differs.
template <typename T>
void store(EKycStepThreeNotifier* self, T& field, const T& value, void (EKycStepThreeNotifier::*signal)()) {
  // An equal value returns silently; calling setIsLoading(true) twice emits isLoadingChanged once,
  // though changed() still goes out twice.
  if (field == value) return;
  field = value;
  emit(self->*signal)();
}

// QImage compares pixels; a new picture is always a change.
void storeImage(EKycStepThreeNotifier* self, QImage& field, const QImage& value,
                void (EKycStepThreeNotifier::*signal)()) {
  // Only clearing an already empty image stays silent, so clearCapturedFrontImage on an empty
  // window emits no image signal.
  if (field.isNull() && value.isNull()) return;
  field = value;
  emit(self->*signal)();
}

}  // namespace

EKycStepThreeNotifier::EKycStepThreeNotifier(Services& services, QObject* parent)
    : QObject(parent), services_(services) {
  // CardSide must be a registered metatype to travel in the uploadStarted and uploadFinished
  // signals through queued connections and QVariant.
  qRegisterMetaType<CardSide>();
}

EKycStepThreeNotifier::~EKycStepThreeNotifier() = default;

void EKycStepThreeNotifier::setCaptureFrontResponseModel(const api::CaptureFrontResponseModel& model) {
  m_captureFrontResponseModel = model;
  // The models are not compared, so answersChanged goes out on every call.
  emit answersChanged();
  emit changed();
}

void EKycStepThreeNotifier::setCaptureBackResponseModel(const api::CaptureBackResponseModel& model) {
  m_captureBackResponseModel = model;
  emit answersChanged();
  emit changed();
}

QString EKycStepThreeNotifier::frontName() const {
  // Gives an empty string until the front has an answer.
  return m_captureFrontResponseModel ? qs(m_captureFrontResponseModel->data.name) : QString();
}
QString EKycStepThreeNotifier::frontPid() const {
  return m_captureFrontResponseModel ? qs(m_captureFrontResponseModel->data.pid) : QString();
}
QString EKycStepThreeNotifier::frontDob() const {
  return m_captureFrontResponseModel ? qs(m_captureFrontResponseModel->data.dob) : QString();
}
QString EKycStepThreeNotifier::frontDoe() const {
  return m_captureFrontResponseModel ? qs(m_captureFrontResponseModel->data.doe) : QString();
}
QString EKycStepThreeNotifier::backIssueDate() const {
  return m_captureBackResponseModel ? qs(m_captureBackResponseModel->data.issueDate) : QString();
}
QString EKycStepThreeNotifier::backIssueLoc() const {
  return m_captureBackResponseModel ? qs(m_captureBackResponseModel->data.issueLoc) : QString();
}
QString EKycStepThreeNotifier::backType() const {
  return m_captureBackResponseModel ? qs(m_captureBackResponseModel->data.type) : QString();
}

void EKycStepThreeNotifier::setCapturedFrontImage(const QImage& image) {
  // The image goes to both the window copy and the review copy; clearCapturedFrontImage later
  // empties only the window copy, so the review page keeps its picture.
  store(this, m_isCapturedFrontImage, true, &EKycStepThreeNotifier::isCapturedFrontImageChanged);
  storeImage(this, m_capturedFrontImage, image, &EKycStepThreeNotifier::capturedFrontImageChanged);
  storeImage(this, m_reviewFrontImage, image, &EKycStepThreeNotifier::reviewFrontImageChanged);
  emit changed();
}

void EKycStepThreeNotifier::clearCapturedFrontImage() {
  // The image is emptied first, then the flag goes false.
  storeImage(this, m_capturedFrontImage, QImage(), &EKycStepThreeNotifier::capturedFrontImageChanged);
  store(this, m_isCapturedFrontImage, false, &EKycStepThreeNotifier::isCapturedFrontImageChanged);
  emit changed();
}

void EKycStepThreeNotifier::setIsCapturedFrontImage(bool flag) {
  store(this, m_isCapturedFrontImage, flag, &EKycStepThreeNotifier::isCapturedFrontImageChanged);
  emit changed();
}

void EKycStepThreeNotifier::setCapturedBackImage(const QImage& image) {
  store(this, m_isCapturedBackImage, true, &EKycStepThreeNotifier::isCapturedBackImageChanged);
  storeImage(this, m_capturedBackImage, image, &EKycStepThreeNotifier::capturedBackImageChanged);
  storeImage(this, m_reviewBackImage, image, &EKycStepThreeNotifier::reviewBackImageChanged);
  emit changed();
}

void EKycStepThreeNotifier::clearCapturedBackImage() {
  storeImage(this, m_capturedBackImage, QImage(), &EKycStepThreeNotifier::capturedBackImageChanged);
  store(this, m_isCapturedBackImage, false, &EKycStepThreeNotifier::isCapturedBackImageChanged);
  emit changed();
}

void EKycStepThreeNotifier::setIsCapturedBackImage(bool flag) {
  store(this, m_isCapturedBackImage, flag, &EKycStepThreeNotifier::isCapturedBackImageChanged);
  emit changed();
}

void EKycStepThreeNotifier::setCaptureFrontCameraErrorMessage(const QString& text) {
  store(this, m_captureFrontCameraErrorMessage, text, &EKycStepThreeNotifier::captureFrontCameraErrorMessageChanged);
  emit changed();
}

void EKycStepThreeNotifier::setIsCaptureFrontCameraError(bool flag) {
  store(this, m_isCaptureFrontCameraError, flag, &EKycStepThreeNotifier::isCaptureFrontCameraErrorChanged);
  emit changed();
}

void EKycStepThreeNotifier::setCaptureBackCameraErrorMessage(const QString& text) {
  store(this, m_captureBackCameraErrorMessage, text, &EKycStepThreeNotifier::captureBackCameraErrorMessageChanged);
  emit changed();
}

void EKycStepThreeNotifier::setIsCaptureBackCameraError(bool flag) {
  store(this, m_isCaptureBackCameraError, flag, &EKycStepThreeNotifier::isCaptureBackCameraErrorChanged);
  emit changed();
}

void EKycStepThreeNotifier::setIsLoading(bool flag) {
  store(this, m_isLoading, flag, &EKycStepThreeNotifier::isLoadingChanged);
  emit changed();
}

// Stores nothing; it only emits changed().
void EKycStepThreeNotifier::setVeltoCameraImage() { emit changed(); }

void EKycStepThreeNotifier::setCapturedImage(CardSide side, const QImage& image) {
  // The conditional expression only dispatches; both branches return void.
  side == CardSide::Front ? setCapturedFrontImage(image) : setCapturedBackImage(image);
}
void EKycStepThreeNotifier::clearCapturedImage(CardSide side) {
  side == CardSide::Front ? clearCapturedFrontImage() : clearCapturedBackImage();
}
void EKycStepThreeNotifier::setIsCapturedImage(CardSide side, bool flag) {
  side == CardSide::Front ? setIsCapturedFrontImage(flag) : setIsCapturedBackImage(flag);
}
void EKycStepThreeNotifier::setCameraErrorMessage(CardSide side, const QString& text) {
  side == CardSide::Front ? setCaptureFrontCameraErrorMessage(text) : setCaptureBackCameraErrorMessage(text);
}
void EKycStepThreeNotifier::setIsCameraError(CardSide side, bool flag) {
  side == CardSide::Front ? setIsCaptureFrontCameraError(flag) : setIsCaptureBackCameraError(flag);
}

bool EKycStepThreeNotifier::isRefusal(CardSide side, const std::string& status) {
  // The back compares bytes exactly, while the front uppercases first. An answer of "Fail"
  // therefore refuses a front image but accepts a back one.
  if (side == CardSide::Back) return status == "FAIL";
  return qs(status).toUpper() == QLatin1String("FAIL");
}

std::string_view EKycStepThreeNotifier::fileName(CardSide side) {
  return side == CardSide::Front ? platform::kFrontImageName : platform::kBackImageName;
}

QImage EKycStepThreeNotifier::toQImage(const ekyc_sdk::RgbImage& image) {
  // An invalid image gives a null QImage. Otherwise the QImage wraps the pixel buffer without
  // owning it, with 4 bytes per pixel and no row padding (640 wide gives 2560 bytes per row), and
  // copy() makes the result independent of image.
  if (!image.valid()) return {};
  // 0xAABBGGRR in memory is R, G, B, A byte after byte.
  return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
                QImage::Format_RGBA8888)
      .copy();
}

void EKycStepThreeNotifier::uploadImageFront(const ekyc_sdk::RgbImage& image, std::function<void()> onDone) {
  uploadImage(CardSide::Front, image, std::move(onDone));
}

void EKycStepThreeNotifier::uploadImageBack(const ekyc_sdk::RgbImage& image, std::function<void()> onDone) {
  uploadImage(CardSide::Back, image, std::move(onDone));
}

void EKycStepThreeNotifier::uploadImage(CardSide side, const ekyc_sdk::RgbImage& image, std::function<void()> onDone) {
  // Tickets start at 1 and grow with each call, and 0 means none. Recording the new ticket makes
  // any earlier upload of the same side stale.
  const std::uint64_t ticket = nextTicket_++;
  tickets_[index(side)] = ticket;
  // The busy flag and the window image are set before encoding starts, so the page shows them at
  // once.
  setIsLoading(true);
  setCapturedImage(side, toQImage(image));
  // The JPEG encoding (quality 100) runs on a pool thread; the file is written
  // and sent once it is back on the UI thread.
  using Bytes = std::vector<std::uint8_t>;
  // The lambda holds its own copy of image for the pool thread. The second callback runs with this
  // as its context.
  runInBackground<Bytes>(
      this, [image] { return ekyc_sdk::jpeg::encode(image, 100); },
      [this, side, ticket, onDone = std::move(onDone)](Bytes bytes) mutable {
        // If a newer upload or abandonUpload has taken over the side, the bytes are dropped before
        // any file is written.
        if (!current(side, ticket)) return;
        // An empty encoding is reported with the unreadable-answer message, through failed, so the
        // busy flag and error box are handled as for any failure.
        if (bytes.empty()) return failed(side, ticket, kUnreadableAnswerMessage);
        const platform::StoredFile file = services_.storage().write(fileName(side), bytes);
        if (!file.ok()) {
          EKYC_LOG(Error) << "card image not stored: " << file.error;
          return failed(side, ticket, kUnreadableAnswerMessage);
        }
        // onDone moves along and runs only if the answer accepts the image.
        send(side, ticket, std::move(onDone), file.path);
      });
}

void EKycStepThreeNotifier::send(CardSide side, std::uint64_t ticket, std::function<void()> onDone, std::string path) {
  const QString apiPath = side == CardSide::Front ? kFrontPath : kBackPath;
  // The QPointer lets the reply callback see that the notifier was destroyed before the answer
  // arrived.
  QPointer<EKycStepThreeNotifier> self(this);
  emit uploadStarted(side);
  api::ApiHelper(services_, this).upload(
      apiPath, QString::fromStdString(path), QString::fromLatin1(sideName(side)),
      [self, side, ticket, onDone = std::move(onDone)](api::HttpResult result) mutable {
        if (!self) return;
        if (!result.ok()) {
          EKYC_LOG(Warning) << sideName(side) << " card upload failed: " << result.errorText();
          // Every transport error shows the no-connection text; failed checks the ticket itself.
          return self->failed(side, ticket, kNoConnectionMessage);
        }
        // The ticket is checked in answered, not here.
        self->answered(side, ticket, std::move(onDone), result.value().body);
      });
}

bool EKycStepThreeNotifier::current(CardSide side, std::uint64_t ticket) const {
  // Ticket 0 is never current, so a cleared slot matches no answer.
  return ticket != 0 && tickets_[index(side)] == ticket;
}

void EKycStepThreeNotifier::answered(CardSide side, std::uint64_t ticket, std::function<void()> onDone,
                                     const QByteArray& body) {
  // A stale answer touches no state or page; it only removes the side's file.
  if (!current(side, ticket)) {
    services_.storage().remove(fileName(side));
    return;
  }
  // A view over the body's bytes, without copying them, valid for this call only.
  const std::string_view bytes(body.constData(), size_t(body.size()));
  std::string status, message;
  // A body that does not read as the side's model throws ReadError and ends as a failure with the
  // unreadable-answer message.
  try {
    if (side == CardSide::Front) {
      auto model = api::readRecord<api::CaptureFrontResponseModel>(bytes);
      status = model.status;
      message = model.message;
      // The model is stored before its status is judged, so a refused answer still becomes the
      // side's last answer.
      m_captureFrontResponseModel = std::move(model);
    } else {
      auto model = api::readRecord<api::CaptureBackResponseModel>(bytes);
      status = model.status;
      message = model.message;
      m_captureBackResponseModel = std::move(model);
    }
  } catch (const api::ReadError& e) {
    EKYC_LOG(Warning) << sideName(side) << " card answer unreadable: " << e.what();
    return failed(side, ticket, kUnreadableAnswerMessage);
  }
  emit answersChanged();
  // From here on the upload counts as over: a later failed() for this ticket would find it not
  // current.
  tickets_[index(side)] = 0;
  // The window image is cleared whatever the verdict; the review copy stays for the review page.
  clearCapturedImage(side);
  if (isRefusal(side, status)) {
    setCameraErrorMessage(side, qs(message));
    setIsCameraError(side, true);
  } else {
    setCameraErrorMessage(side, QString());
    setIsCameraError(side, false);
    // onDone runs before the capture page is replaced by the side's review page.
    if (onDone) onDone();
    NavigatorHelper::pushReplacementNamed(side == CardSide::Front ? QStringLiteral("/step_three_front_camera_review")
                                                                  : QStringLiteral("/step_three_back_camera_review"));
  }
  // Reached for both refusal and acceptance, so the file is removed and the busy flag cleared
  // either way.
  finish(side);
}

void EKycStepThreeNotifier::failed(CardSide side, std::uint64_t ticket, const QString& message) {
  // A stale failure changes nothing, not even the file.
  if (!current(side, ticket)) return;
  tickets_[index(side)] = 0;
  clearCapturedImage(side);
  setCameraErrorMessage(side, message);
  setIsCameraError(side, true);
  finish(side);
}

void EKycStepThreeNotifier::finish(CardSide side) {
  services_.storage().remove(fileName(side));
  setIsLoading(false);
  emit uploadFinished(side);
}

void EKycStepThreeNotifier::abandonUpload(CardSide side) {
  // With nothing running it emits nothing. Unlike finish, it leaves the file and the error box
  // alone; a later answer then finds the ticket stale and only removes the file.
  if (tickets_[index(side)] == 0) return;
  tickets_[index(side)] = 0;
  clearCapturedImage(side);
  setIsLoading(false);
  emit uploadFinished(side);
}

void EKycStepThreeNotifier::goBackTo(const QString& route) {
  if (NavigatorHelper::contains(route)) NavigatorHelper::popUntil(route);
  else NavigatorHelper::pushReplacementNamed(route);
}

void EKycStepThreeNotifier::startCapture() { NavigatorHelper::pushNamed(QStringLiteral("/step_three_front_camera")); }

void EKycStepThreeNotifier::backToStepTwo() { goBackTo(QStringLiteral("/step_two")); }

void EKycStepThreeNotifier::openGeneralConditions() {
  // The link opens only if canOpen and open both succeed; otherwise a toast with kUrlNotFound is
  // shown.
  const QString url = services_.settings().generalConditionsUrl;
  platform::UrlOpener& opener = services_.urlOpener();
  if (opener.canOpen(url) && opener.open(url)) return;
  ToastHelper::show(kUrlNotFound);
}

void EKycStepThreeNotifier::confirmFront() {
  // The event is registered before navigation, the same order as in the other review actions.
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_F"));
  NavigatorHelper::pushNamed(QStringLiteral("/step_three_back_camera"));
}

void EKycStepThreeNotifier::retakeFront() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_F_RETRY"));
  // Only the window image and its flag are cleared; the review copy and the front answer remain
  // until a new upload replaces them.
  clearCapturedFrontImage();
  goBackTo(QStringLiteral("/step_three_front_camera"));
}

void EKycStepThreeNotifier::confirmBack() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_B"));
  NavigatorHelper::pushNamed(QStringLiteral("/step_three_liveeness_instruction"));
}

void EKycStepThreeNotifier::retakeBack() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_B_RETRY"));
  clearCapturedBackImage();
  goBackTo(QStringLiteral("/step_three_back_camera"));
}

}  // namespace ekyc
