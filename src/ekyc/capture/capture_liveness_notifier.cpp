/*
 * Stores the face capture state and routes every setter through notifyListeners, which compares
 * each property with a snapshot of what was last announced. It emits only the property signals
 * that differ, refreshes the snapshot and then always emits changed().
 */
#include "capture/capture_liveness_notifier.h"

namespace ekyc {

CaptureLivenessNotifier::CaptureLivenessNotifier(Services&, QObject* parent) : QObject(parent) {}

void CaptureLivenessNotifier::notifyListeners() {
  // Images are compared by cache key, and a null image counts as 0, the snapshot's start value.
  // Clearing the image after a real one therefore emits captureLivenessImageChanged once.
  const qint64 imageKey = m_captureLivenessImage.isNull() ? 0 : m_captureLivenessImage.cacheKey();
  if (m_captureButtonState != notified_.captureButtonState) emit captureButtonStateChanged();
  if (m_livenessMessage != notified_.livenessMessage) emit livenessMessageChanged();
  if (imageKey != notified_.imageKey) emit captureLivenessImageChanged();
  notified_ = {m_captureButtonState, m_livenessMessage, imageKey};
  emit changed();
}

void CaptureLivenessNotifier::setSaptureButtonState(int state) {
  m_captureButtonState = state;
  notifyListeners();
}

void CaptureLivenessNotifier::setLivenessMessage(const QString& message) {
  m_livenessMessage = message;
  notifyListeners();
}

void CaptureLivenessNotifier::clearData() {
  m_captureButtonState = kWaitingForFace;
  m_livenessMessage.clear();
  notifyListeners();
}

void CaptureLivenessNotifier::setIsCapturedLivenessImage(bool) {
  notifyListeners();
}

void CaptureLivenessNotifier::setCaptureLivenessImage(const QImage& image) {
  m_captureLivenessImage = image;
  notifyListeners();
}

}  // namespace ekyc
