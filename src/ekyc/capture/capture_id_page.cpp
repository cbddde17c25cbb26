/*
 * Drives one ID-card capture page, front or back, from QML. componentComplete finds the window's
 * services and starts the camera capture for the side; the front also installs a system-back
 * handler and asks the host for partner settings. A press goes through takePicture to the card
 * check. onCardCheck turns the verdict into an upload through the side's state object, an
 * error-box text or a toast, and unless the page was left it ends by emitting verdictShown. left_
 * is a one-way exit latch: leave sets it and releases the camera, and later presses, verdicts,
 * back actions and upload callbacks check it, so only the first way out acts.
 */
#include "capture/capture_id_page.h"

#include <QPointer>
#include <QQmlEngine>

#include "bridge/host_messages.h"
#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id_notifier.h"
#include "common/log.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/i18n_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "platform/camera_controller.h"
#include "shell/closing_sequence.h"
#include "shell/state_registry.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"

namespace ekyc {
namespace {

using C = ekyc_sdk::CardValidationClass;

// The match is on the class's text name, so every class whose name contains part is caught. For
// example, any class name with "cut_edge" in it gives the frame text.
bool nameHas(C cardClass, const char* part) { return ekyc_sdk::name(cardClass).find(part) != std::string_view::npos; }

}  // namespace

CaptureIDPage::CaptureIDPage(QObject* parent) : CardCapturePage(parent) {}

CaptureIDPage::~CaptureIDPage() {
  // Closed without its own controls: an upload still running has no page to report to.
  if (services_ && !left_) state().abandonUpload();
}

void CaptureIDPage::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  ui_ = engine ? ui::UiServices::of(engine) : nullptr;
  if (!ui_) {
    // Without the window services_ stays null, so the destructor later skips abandonUpload.
    EKYC_LOG(Error) << "partner card capture page without the module's window";
    return;
  }
  Services& services = ui_->services();
  services_ = &services;
  const bool front = side_ == Front;
  CardCapture::Options options;
  options.step = front ? ekyc_sdk::ValidationStep::CARDFRONT : ekyc_sdk::ValidationStep::CARDBACK;
  options.lifecycle = CameraLifecycleRule::ReleaseAndReopen;
  startCapture(services, std::move(options),
               front ? services.session().cameras : services.states().get<CaptureBackIDNotifier>().cameras());
  // A failed shot shows the same toast as a check without an image and also emits verdictShown, so
  // listeners hear failed presses too.
  connect(capture_.get(), &CardCapture::pictureFailed, this, [this](const QString&) {
    ToastHelper::showError(CaptureIDNotifier::kTakePictureFailed);
    emit verdictShown();
  });
  if (front) {
    // The system back action runs the back handler (the closing sequence);
    // once the page has left, it goes on as usual.
    QPointer<CaptureIDPage> self(this);
    // self guards against the page being destroyed before the stack calls the handler.
    ui_->pageStack()->setSystemBackHandler(this, [self] {
      if (!self || self->left_) return false;
      self->back();
      return true;
    });
  }
  if (front)
    bridge::requestPartnerConfig(services.channels(), services.config(), std::size_t(services.settings().maxResponseBytes),
                                 services.settings().allowPlainHttpToLoopback);
  emit sideChanged();  // the texts follow the configured language and platform
}

// The side's state object is looked up on each call. This needs services_, which every caller can
// rely on because each is reached only after componentComplete has set it.
CaptureIDNotifier& CaptureIDPage::state() const {
  if (side_ == Front) return services_->states().get<CaptureFrontIDNotifier>();
  return services_->states().get<CaptureBackIDNotifier>();
}

void CaptureIDPage::setSide(Side side) {
  // An equal side returns before the started check, so QML can rebind the same value after start
  // without a warning.
  if (side == side_) return;
  // Once capture_ exists, the camera step and camera list were chosen for the current side, so
  // changing the side would no longer match them.
  if (capture_) {
    EKYC_LOG(Warning) << "partner card capture page: the side is fixed once the page has started";
    return;
  }
  side_ = side;
  emit sideChanged();
}

QString CaptureIDPage::inLanguage(const char* vi, const char* en) const {
  // A page without services, with no configured language, or with any language other than "en"
  // gets the first text.
  const bool english = services_ && services_->config().language().value_or(QString()) == QLatin1String("en");
  return QString::fromUtf8(english ? en : vi);
}

QString CaptureIDPage::title() const {
  return I18NHelper::getString(side_ == Front ? QStringLiteral("id_card_front") : QStringLiteral("id_card_back"));
}

QString CaptureIDPage::instruction() const {
  return I18NHelper::getString(side_ == Front ? QStringLiteral("id_card_front_desc")
                                              : QStringLiteral("id_card_back_desc"));
}

QString CaptureIDPage::titleFont() const {
  return services_ && services_->isIOS() ? QStringLiteral("sf_pro_medium") : QStringLiteral("roboto_medium");
}

QString CaptureIDPage::backName() const { return inLanguage("Quay lại", "Back"); }
QString CaptureIDPage::captureName() const { return inLanguage("Chụp ảnh", "Take picture"); }
QString CaptureIDPage::uploadingName() const { return inLanguage("Đang tải ảnh lên", "Uploading the picture"); }
QString CaptureIDPage::switchName() const { return inLanguage("Đổi camera", "Switch camera"); }
QString CaptureIDPage::capturedImageName() const {
  return side_ == Front ? inLanguage("Ảnh mặt trước đã chụp", "Picture of the front")
                        : inLanguage("Ảnh mặt sau đã chụp", "Picture of the back");
}
QString CaptureIDPage::noCameraMessage() const {
  return inLanguage("Không tìm thấy camera trên thiết bị. Vui lòng quay lại và thử trên thiết bị có camera.",
                    "No camera was found on this device. Please go back and try on a device with a camera.");
}

void CaptureIDPage::takePicture() {
  // The press is ignored before the capture exists, after the page was left, and while this side's
  // upload is busy, so one press at a time reaches the engine.
  if (!capture_ || left_ || state().isLoading()) return;
  QPointer<CaptureIDPage> self(this);
  const CardCapture::Press press = capture_->capture([self](CardCheck check) {
    if (self) self->onCardCheck(check);
  });
  // Only a press the capture actually started notifies the state object; any other result leaves
  // it untouched.
  if (press == CardCapture::Press::Started) state().setVeltoCameraImage();
}

void CaptureIDPage::onCardCheck(const CardCheck& check) {
  if (left_) return;
  // A check without an image only shows the toast; the error box keeps whatever it showed before.
  if (!check.image) {
    ToastHelper::showError(CaptureIDNotifier::kTakePictureFailed);
  } else if (check.isValid) {
    // A valid card first clears any error box left by an earlier rejected press.
    state().setIsCameraError(false);
    state().setCameraErrorMessage(QString());
    EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
    QPointer<CaptureIDPage> self(this);
    if (side_ == Front) {
      // The done callback goes through leave(), so it does nothing if back() already left.
      // Otherwise the camera is released before the back page replaces this one.
      services_->states().get<CaptureFrontIDNotifier>().uploadImageFront(capture_->cameras(), *check.image, [self] {
        if (!self || !self->leave()) return;
        if (self->ui_) self->ui_->pageStack()->replacePage(kBackPageQml);
      });
    } else {
      services_->states().get<CaptureBackIDNotifier>().uploadImageBack(*check.image, [self] {
        if (!self || !self->leave()) return;
        NavigatorHelper::pushReplacementNamed(QStringLiteral("/"));
      });
    }
  } else if (check.cardClass) {
    const QString key = messageKeyFor(*check.cardClass);
    // A class with no text key leaves the error box as it was and is only logged.
    if (key.isEmpty()) {
      EKYC_LOG(Warning) << "partner card capture: no text for the rejected class "
                        << std::string(ekyc_sdk::name(*check.cardClass));
    } else {
      state().setIsCameraError(true);
      state().setCameraErrorMessage(I18NHelper::getString(key));
    }
  }
  emit verdictShown();
}

QString CaptureIDPage::messageKeyFor(ekyc_sdk::CardValidationClass cardClass) {
  // Order matters: a class matching several tests gets the first key. For example, a name
  // containing both "cut_edge" and "spotlight" gets the frame text.
  if (cardClass == C::invalid_background || nameHas(cardClass, "cut_edge"))
    return QStringLiteral("please_bring_id_card_into_frame");
  if (nameHas(cardClass, "hand_cover") || nameHas(cardClass, "spotlight")) return QStringLiteral("avoid_to_cover_id_card");
  if (cardClass == C::invalid_SIDE) return QStringLiteral("please_use_correct_side_of_id_card");
  return {};
}

bool CaptureIDPage::leave() {
  // A second call returns false, so only the first of back() and the upload callbacks acts and the
  // camera is disposed once.
  if (left_) return false;
  left_ = true;
  // capture_ is set here, because every caller reaches leave() only after the capture was started.
  capture_->disposeCamera();
  return true;
}

void CaptureIDPage::back() {
  if (!capture_ || !leave()) return;
  CaptureIDNotifier& s = state();
  // The ticket is incremented before the flags are reset, so a pending encode or answer cannot
  // change them again afterwards.
  s.abandonUpload();
  s.setIsLoading(false);
  s.setIsCapturedImage(false);
  if (side_ == Front) {
    // The closing sequence removes the keyboard focus first.
    ClosingSequence::run(*services_, ClosingSequence::Return::ReplaceWithSplash);
    return;
  }
  s.setCameraErrorMessage(QString());
  // The flag goes with its text, so the page opens again without an empty error box.
  s.setIsCameraError(false);
  // The back side returns to the front page by its route name.
  NavigatorHelper::pushReplacementNamed(QStringLiteral("/capture_front_id"));
}

}  // namespace ekyc
