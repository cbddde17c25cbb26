#pragma once
// State of step one (phone and ID number, register call, OTP session); outlives
// the page and is read by the OTP page and the later steps.
#include <QObject>
#include <QString>
#include <vector>

#include "common/camera_description.h"

namespace ekyc {

class EKycStepOneNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepOneNotifier(QObject* parent = nullptr);

  const QString& partnerCode() const { return m_partnerCode; }
  void setPartnerCode(const QString& code);

  const std::vector<CameraDescription>& cameras() const { return m_cameras; }
  // Stores without notifying.
  void setCameras(std::vector<CameraDescription> cameras) { m_cameras = std::move(cameras); }

signals:
  void changed();

private:
  QString m_partnerCode;
  std::vector<CameraDescription> m_cameras;
};

}  // namespace ekyc
