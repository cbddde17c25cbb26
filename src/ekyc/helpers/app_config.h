#pragma once
// The host's configuration ("set_config"), one per services object.  Every
// field is absent until the first configuration arrives; each setConfig()
// overwrites all of them, so a key missing from a later message clears it.
// Also turns the configured colour into the theme colour and gives the camera
// controller options of the capture screens.
#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

#include "common/camera_description.h"
#include "platform/camera_service.h"

namespace ekyc {

class Services;

// The twenty stored values of one configuration, as received.
struct AppConfigValues {
  std::optional<QString> logo, color, deviceType, partnerCode, referralCode, campaignId;
  std::optional<double> logoRatio;
  std::optional<QString> env, huxUrl, huxTokenKey, huxXCsrfToken, faceIdType, livenessType, language;
  std::optional<QString> adjustAdid, adjustNetworkName, adjustCampaignName, adjustTrackerName, adjustAdgroupName,
      adjustCreativeName;
};

class AppConfig : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor color READ getColor NOTIFY changed)
  Q_PROPERTY(QString logo READ logoText NOTIFY changed)
  Q_PROPERTY(double logoRatio READ logoRatioOrZero NOTIFY changed)
  Q_PROPERTY(QString language READ languageText NOTIFY changed)

public:
  // Reads the default logo from the services' settings and the platform from the services.
  explicit AppConfig(const Services& services, QObject* parent = nullptr);

  // Material green 500: the theme colour when none (or no usable one) is configured.
  static constexpr QRgb kFallbackGreen = 0xFF4CAF50;

  std::optional<QString> logo() const { return m_values.logo; }
  std::optional<QString> color() const { return m_values.color; }
  std::optional<QString> deviceType() const { return m_values.deviceType; }
  std::optional<QString> partnerCode() const { return m_values.partnerCode; }
  std::optional<QString> referralCode() const { return m_values.referralCode; }
  std::optional<QString> campaignId() const { return m_values.campaignId; }
  std::optional<double> logoRatio() const { return m_values.logoRatio; }
  std::optional<QString> env() const { return m_values.env; }
  std::optional<QString> huxUrl() const { return m_values.huxUrl; }
  std::optional<QString> huxTokenKey() const { return m_values.huxTokenKey; }
  std::optional<QString> huxXCsrfToken() const { return m_values.huxXCsrfToken; }
  std::optional<QString> faceIdType() const { return m_values.faceIdType; }
  std::optional<QString> livenessType() const { return m_values.livenessType; }
  std::optional<QString> language() const { return m_values.language; }
  std::optional<QString> adjustAdid() const { return m_values.adjustAdid; }
  std::optional<QString> adjustNetworkName() const { return m_values.adjustNetworkName; }
  std::optional<QString> adjustCampaignName() const { return m_values.adjustCampaignName; }
  std::optional<QString> adjustTrackerName() const { return m_values.adjustTrackerName; }
  std::optional<QString> adjustAdgroupName() const { return m_values.adjustAdgroupName; }
  std::optional<QString> adjustCreativeName() const { return m_values.adjustCreativeName; }
  const AppConfigValues& values() const { return m_values; }

  // The theme colour: the configured hex colour, else green 500.
  QColor getColor() const;
  // "#"s removed; 6 digits get full opacity; anything but 8 hex digits then fails.
  static std::optional<QColor> colorFromHex(const QString& text);
  // Screen width / logo ratio + 8; the divisor is 3 when the ratio is absent or not above 0.
  Q_INVOKABLE double bannerHeight(double screenWidth) const;

  // Stores all twenty values (the logo rule applies: only texts starting with
  // "http" are kept, anything else becomes the built-in default logo).
  void setConfig(const AppConfigValues& values);
  // Stores the three partner-service values only.
  void setConfigHux(std::optional<QString> url, std::optional<QString> tokenKey, std::optional<QString> xCsrfToken);

  // Controller options of the ID-card capture screens (1080p on iOS, 720p elsewhere)
  // and of the face-video screens (720p everywhere); no sound, platform frame format.
  platform::CameraControllerOptions getCameraController(const ekyc_sdk::CameraDescription& camera) const;
  platform::CameraControllerOptions getCameraControllerLiveness(const ekyc_sdk::CameraDescription& camera) const;

signals:
  void changed();

private:
  QString logoText() const { return m_values.logo.value_or(QString()); }
  double logoRatioOrZero() const { return m_values.logoRatio.value_or(0.0); }
  QString languageText() const { return m_values.language.value_or(QStringLiteral("vi")); }

  const Services& services_;
  AppConfigValues m_values;
};

}  // namespace ekyc
