/*
 * Stores the host's configuration values and derives display and camera settings from them. The
 * two token values are handed to the log as secrets before being stored. The logo is forced to one
 * starting with "http", and changed() is emitted once per update.
 */
#include "helpers/app_config.h"

#include <cctype>

#include "common/log.h"
#include "core/services.h"

namespace ekyc {

namespace {
// Absent or empty values are skipped.
void registerSecret(const std::optional<QString>& value) {
  if (value && !value->isEmpty()) ekyc_sdk::log::addSecret(value->toStdString());
}
}  // namespace

AppConfig::AppConfig(const Services& services, QObject* parent) : QObject(parent), services_(services) {}

std::optional<QColor> AppConfig::colorFromHex(const QString& text) {
  QString hex = text;
  hex.remove(QLatin1Char('#'));
  // Example: "#4CAF50" becomes "FF4CAF50", read as 0xFF4CAF50; "#80FF0000" keeps its own alpha;
  // five or seven digits fail.
  if (hex.size() == 6) hex.prepend(QStringLiteral("FF"));
  if (hex.size() != 8) return std::nullopt;
  bool ok = false;
  const uint argb = hex.toUInt(&ok, 16);
  // toUInt accepts a sign or "0x" prefix; a colour text has hex digits only.
  for (QChar c : hex)
    if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F) return std::nullopt;
  if (!ok) return std::nullopt;
  return QColor::fromRgba(argb);
}

QColor AppConfig::getColor() const {
  if (m_values.color) {
    if (auto c = colorFromHex(*m_values.color)) return *c;
  }
  return QColor::fromRgba(kFallbackGreen);
}

double AppConfig::bannerHeight(double screenWidth) const {
  const double ratio = m_values.logoRatio.value_or(0.0);
  // A width of 390 gives 390 / 3 + 8 = 138 with no ratio, and 390 / 4 + 8 = 105.5 with ratio 4.
  const double divisor = ratio > 0 ? ratio : 3.0;
  return screenWidth / divisor + 8.0;
}

void AppConfig::setConfig(const AppConfigValues& values) {
  registerSecret(values.huxTokenKey);
  registerSecret(values.huxXCsrfToken);
  m_values = values;
  if (!m_values.logo || !m_values.logo->startsWith(QStringLiteral("http"), Qt::CaseSensitive))
    m_values.logo = services_.settings().defaultLogoUrl;
  emit changed();
}

void AppConfig::setConfigHux(std::optional<QString> url, std::optional<QString> tokenKey,
                             std::optional<QString> xCsrfToken) {
  registerSecret(tokenKey);
  registerSecret(xCsrfToken);
  // The other seventeen values stay as they were.
  m_values.huxUrl = std::move(url);
  m_values.huxTokenKey = std::move(tokenKey);
  m_values.huxXCsrfToken = std::move(xCsrfToken);
  emit changed();
}

platform::CameraControllerOptions AppConfig::getCameraController(const ekyc_sdk::CameraDescription& camera) const {
  platform::CameraControllerOptions o;
  o.camera = camera;
  o.preset = services_.isIOS() ? platform::ResolutionPreset::VeryHigh : platform::ResolutionPreset::High;
  o.enableAudio = false;
  return o;
}

platform::CameraControllerOptions AppConfig::getCameraControllerLiveness(const ekyc_sdk::CameraDescription& camera) const {
  platform::CameraControllerOptions o;
  o.camera = camera;
  // Unlike the card screens, the face screens use the same preset on every platform.
  o.preset = platform::ResolutionPreset::High;
  o.enableAudio = false;
  return o;
}

}  // namespace ekyc
