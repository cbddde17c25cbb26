/*
 * Counts the OTP page's seconds down on a one-second scheduler interval; each tick lowers the
 * count and emits changed.
 */
#include "ekyc_otp/otp_countdown.h"

#include <QPointer>

#include "core/services.h"

namespace ekyc {

OtpCountdown::OtpCountdown(QObject* parent) : QObject(parent) {}

OtpCountdown::~OtpCountdown() { stop(); }

void OtpCountdown::start() {
  // Stopping first cancels any earlier timer, so a restart never leaves two intervals running.
  stop();
  remaining_ = kStartSeconds;
  canResend_ = false;
  QPointer<OtpCountdown> self(this);
  timer_ = Services::current().scheduler().setInterval(
      [self] {
        if (self) self->tick();
      },
      1000);
  emit changed();
}

void OtpCountdown::stop() {
  if (timer_ == 0) return;
  Services::current().scheduler().cancel(timer_);
  timer_ = 0;
  emit changed();
}

void OtpCountdown::tick() {
  // At 0 the link is forced usable and the timer cancelled, so the count never goes negative.
  if (remaining_ == 0) {
    canResend_ = true;
    stop();
    emit changed();
    return;
  }
  if (remaining_ == kResendAt) canResend_ = true;
  --remaining_;
  emit changed();
}

}  // namespace ekyc
