/*
 * Holds the face video's capture state number and guidance text. Each setter stores its value and
 * calls notifyListeners, which compares against the last notified snapshot: a property's own
 * signal fires only on a real change, while changed() fires on every call. It also carries the
 * instruction page's two navigation actions.
 */
#include "step_three/ekyc_step_three_liveness_notifier.h"

#include "helpers/navigator_helper.h"

namespace ekyc {

EKycStepThreeLivenessNotifier::EKycStepThreeLivenessNotifier(Services&, QObject* parent) : QObject(parent) {}

void EKycStepThreeLivenessNotifier::notifyListeners() {
  if (m_captureButtonState != notified_.captureButtonState) emit captureButtonStateChanged();
  if (m_livenessMessage != notified_.livenessMessage) emit livenessMessageChanged();
  // The snapshot is taken after both comparisons, so the next call compares against what listeners
  // last saw.
  notified_ = {m_captureButtonState, m_livenessMessage};
  emit changed();
}

void EKycStepThreeLivenessNotifier::setSaptureButtonState(int state) {
  m_captureButtonState = state;
  notifyListeners();
}

void EKycStepThreeLivenessNotifier::setLivenessMessage(const QString& message) {
  m_livenessMessage = message;
  notifyListeners();
}

void EKycStepThreeLivenessNotifier::clearData() {
  m_captureButtonState = kInactive;
  m_livenessMessage.clear();
  notifyListeners();
}

void EKycStepThreeLivenessNotifier::openRecording() {
  NavigatorHelper::pushNamed(QStringLiteral("/step_three_liveness"));
}

void EKycStepThreeLivenessNotifier::backToStepThree() {
  const QString route = QStringLiteral("/step_three");
  // If the route is in the history, the pages above it are popped; otherwise the top page is
  // replaced by it.
  if (NavigatorHelper::contains(route)) NavigatorHelper::popUntil(route);
  else NavigatorHelper::pushReplacementNamed(route);
}

}  // namespace ekyc
