#pragma once
// Countdown of the OTP page (page state, one per shown page): 180 seconds on a
// one-second periodic timer of the Scheduler.  The resend link becomes usable
// when the countdown leaves 150 (the 31st tick) and stays usable; at 0 the
// timer stops.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "platform/scheduler.h"

namespace ekyc {

class OtpCountdown : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY changed)
  Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)
public:
  static constexpr int kStartSeconds = 180;
  static constexpr int kResendAt = 150;

  explicit OtpCountdown(QObject* parent = nullptr);
  ~OtpCountdown() override;

  int remainingSeconds() const { return remaining_; }
  bool canResend() const { return canResend_; }
  bool running() const { return timer_ != 0; }

  // Starts (or restarts) from 180 with the link greyed.
  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
  // One timer tick (also used by the timer itself).
  void tick();

signals:
  void changed();

private:
  int remaining_ = kStartSeconds;
  bool canResend_ = false;
  platform::Scheduler::TimerId timer_ = 0;
};

}  // namespace ekyc
