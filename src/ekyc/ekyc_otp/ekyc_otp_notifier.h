#pragma once
// State of the OTP confirmation page (both modes): typed code, counters, busy flag.
#include <QObject>

namespace ekyc {

class EKycOTPNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycOTPNotifier(QObject* parent = nullptr);

signals:
  void changed();
};

}  // namespace ekyc
