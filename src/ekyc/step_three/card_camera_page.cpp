/*
 * Page logic of the front and back card capture pages: start() builds a CardCapture whose step and
 * lifecycle rule depend on the side, and it draws the camera list from step one's state.
 * takePicture() presses the capture, and the verdict comes back through onCardCheck().
 * onCardCheck() shows a toast, starts the upload or stores the side's error in step three's state.
 * The left_ flag is set by back() and by an accepted upload, and after that later presses and
 * verdicts are ignored.
 */
#include "step_three/card_camera_page.h"

#include <QQmlEngine>

#include "common/log.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "platform/camera_controller.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui/ui_services.h"

namespace ekyc {
namespace {

using C = ekyc_sdk::CardValidationClass;

// Matches a substring of the engine's class name, so one test covers every class whose name
// contains the part.
bool nameHas(C cardClass, const char* part) { return ekyc_sdk::name(cardClass).find(part) != std::string_view::npos; }

}  // namespace

CardCameraPage::CardCameraPage(QObject* parent) : CardCapturePage(parent) {}

CardCameraPage::CardCameraPage(Services& services, Side side, QObject* parent) : CardCapturePage(parent), side_(side) {
  start(services);
}

// services_ stays null when componentComplete found no UiServices, so a page that never started
// abandons nothing.
CardCameraPage::~CardCameraPage() {
  // Closed without its back arrow (the system back gesture): an upload still
  // running has no page to report to.
  if (services_ && !left_) state().abandonUpload(cardSide());
}

void CardCameraPage::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  ui::UiServices* ui = engine ? ui::UiServices::of(engine) : nullptr;
  // Without the module's window the page never starts: capture_ stays null, and takePicture() and
  // back() return at once.
  if (!ui) {
    EKYC_LOG(Error) << "card capture page without the module's window";
    return;
  }
  start(ui->services());
}

// Front reopens its camera on every resume and releases it on any other lifecycle change; back
// only releases an open, ready camera when inactive.
void CardCameraPage::start(Services& services) {
  services_ = &services;
  const bool front = side_ == Front;
  CardCapture::Options options;
  options.step = front ? ekyc_sdk::ValidationStep::CARDFRONT : ekyc_sdk::ValidationStep::CARDBACK;
  options.lifecycle = front ? CameraLifecycleRule::ReleaseAndReopen : CameraLifecycleRule::OnlyWhenReady;
  startCapture(services, std::move(options), services.states().get<EKycStepOneNotifier>().cameras());
  // Emitted only on iOS, when the still picture fails; verdictShown ends the page's wait as a real
  // verdict would.
  connect(capture_.get(), &CardCapture::pictureFailed, this, [this](const QString& text) {
    ToastHelper::showError(kPictureError + text);
    emit verdictShown();
  });
}

EKycStepThreeNotifier& CardCameraPage::state() const { return services_->states().get<EKycStepThreeNotifier>(); }

// QML sets side before componentComplete, so it can change only until start() has created
// capture_.
void CardCameraPage::setSide(Side side) {
  if (side == side_) return;
  if (capture_) {
    EKYC_LOG(Warning) << "card capture page: the side is fixed once the page has started";
    return;
  }
  side_ = side;
  emit sideChanged();
}

QString CardCameraPage::title() const {
  return side_ == Front ? QStringLiteral("3.1   Chụp mặt trước CMND/ CCCD") : QStringLiteral("3.2   Chụp mặt sau CMND/ CCCD");
}

QString CardCameraPage::instruction() const {
  return side_ == Front ? QStringLiteral("Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp")
                        : QStringLiteral("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp");
}

QString CardCameraPage::precheckEventName(Side side) {
  return side == Front ? QStringLiteral("REGISTER_eKYC_OCR_CMND_FRONT_precheck_fail")
                       : QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");
}

QString CardCameraPage::noImageNotice(Side side) {
  return side == Front ? QStringLiteral("Take picture failed") : QStringLiteral("Lỗi khi chụp ảnh");
}

void CardCameraPage::takePicture() {
  if (!capture_ || left_) return;
  // The control shows a spinner during an upload and ignores presses.
  if (state().isLoading()) return;
  // A verdict that arrives after the page is destroyed is dropped instead of reaching a deleted
  // object.
  QPointer<CardCameraPage> self(this);
  const CardCapture::Press press = capture_->capture([self](CardCheck check) {
    if (self) self->onCardCheck(check);
  });
  // NoFrame, Busy, NoCamera and NotReady presses change nothing and emit no verdictShown.
  if (press == CardCapture::Press::Started) state().setVeltoCameraImage();
}

// A verdict after the page was left is ignored entirely, without verdictShown.
void CardCameraPage::onCardCheck(const CardCheck& check) {
  if (left_) return;
  const CardSide side = cardSide();
  // No image means the check itself failed (model not ready or engine failure), not that the card
  // was rejected.
  if (!check.image) {
    ToastHelper::showError(noImageNotice(side_));
  } else if (check.isValid) {
    state().setIsCameraError(side, false);
    state().setCameraErrorMessage(side, QString());
    if (side_ == Front) EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
    QPointer<CardCameraPage> self(this);
    // An accepted upload releases the camera before the review replaces the page.
    state().uploadImage(side, *check.image, [self] {
      if (!self) return;
      self->left_ = true;
      self->capture_->disposeCamera();
    });
  } else if (check.cardClass) {
    const QString key = eventKeyFor(*check.cardClass);
    // Classes that match no known key report no event, but the error flag is still set.
    if (!key.isEmpty()) EventHelper::registerEvents(precheckEventName(side_), {EventKeyValue{key, QString()}});
    state().setIsCameraError(side, true);
    state().setCameraErrorMessage(side, messageFor(*check.cardClass));
  }
  emit verdictShown();
}

// The exact classes are tested before the substring groups; any class matching none yields "", so
// the error box is empty.
QString CardCameraPage::messageFor(ekyc_sdk::CardValidationClass cardClass) {
  if (cardClass == C::invalid_background) return QStringLiteral("Vui lòng đưa giấy tờ tùy thân vào khung");
  if (cardClass == C::invalid_SIDE) return QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân");
  if (nameHas(cardClass, "hand_cover") || nameHas(cardClass, "spotlight"))
    return QStringLiteral("Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin");
  if (nameHas(cardClass, "cut_edge")) return QStringLiteral("Vui lòng đưa giấy tờ tùy thân vào khung");
  return {};
}

QString CardCameraPage::eventKeyFor(ekyc_sdk::CardValidationClass cardClass) {
  if (cardClass == C::invalid_SIDE) return QStringLiteral("Wrong_side");
  if (nameHas(cardClass, "hand_cover") || nameHas(cardClass, "spotlight")) return QStringLiteral("Invalid_ID_Information");
  if (nameHas(cardClass, "cut_edge")) return QStringLiteral("Out_Of_Frame");
  return {};
}

void CardCameraPage::back() {
  if (!capture_ || left_) return;
  // left_ is set before the camera is released, so a verdict still on its way is ignored.
  left_ = true;
  const CardSide side = cardSide();
  capture_->disposeCamera();
  state().abandonUpload(side);
  state().setIsLoading(false);
  state().setIsCapturedImage(side, false);
  state().setCameraErrorMessage(side, QString());
  // The flag goes with its text, so the page opens again without an empty error box.
  state().setIsCameraError(side, false);
  // The back side pops to the front side's page; the front goes back to the step three route.
  if (side_ == Back) return NavigatorHelper::pop();
  EKycStepThreeNotifier::goBackTo(QStringLiteral("/step_three"));
}

}  // namespace ekyc
