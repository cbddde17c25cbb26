/*
 * Wraps a CardCapture for the QML card capture pages. startCapture builds it, relays its
 * stateChanged as the page's own, and starts the cameras. Until then, the read-only properties
 * fall back to false, 0 or null. The screen size and capture frame live on the page and are pushed
 * to the CardCapture whenever either changes, and once more at start.
 */
#include "step_three/card_capture_page.h"

#include "platform/camera_controller.h"

namespace ekyc {

CardCapturePage::CardCapturePage(QObject* parent) : QObject(parent) {}

CardCapturePage::~CardCapturePage() = default;

void CardCapturePage::startCapture(Services& services, CardCapture::Options options,
                                   std::vector<ekyc_sdk::CameraDescription> cameras) {
  capture_ = std::make_unique<CardCapture>(services, std::move(options));
  connect(capture_.get(), &CardCapture::stateChanged, this, &CardCapturePage::stateChanged);
  capture_->start(std::move(cameras));
  // Geometry set before the capture existed was dropped by pushGeometry's early return, so it is
  // sent here.
  pushGeometry();
}

QObject* CardCapturePage::controller() const { return capture_ ? capture_->controller() : nullptr; }

bool CardCapturePage::mirrored() const {
  if (!capture_ || !capture_->hasCamera()) return false;
  // The selected index is cast to size_t to index the camera list; only a front lens gives a
  // mirrored preview.
  return capture_->cameras()[std::size_t(capture_->selectedCameraIndex())].lensDirection ==
         ekyc_sdk::LensDirection::Front;
}

void CardCapturePage::setScreenSize(QSizeF size) {
  // An unchanged value returns before any signal or push, so QML bindings that write the same size
  // again cost nothing.
  if (size == screen_) return;
  screen_ = size;
  emit geometryChanged();
  pushGeometry();
}

void CardCapturePage::setCaptureFrame(QRectF frame) {
  if (frame == frame_) return;
  frame_ = frame;
  emit geometryChanged();
  pushGeometry();
}

void CardCapturePage::pushGeometry() {
  if (!capture_) return;
  capture_->setGeometry({screen_.width(), screen_.height()},
                        {frame_.left(), frame_.top(), frame_.width(), frame_.height()});
}

void CardCapturePage::switchCamera() {
  // Once left_ is set, the switch icon does nothing.
  if (capture_ && !left_) capture_->switchCamera();
}

}  // namespace ekyc
