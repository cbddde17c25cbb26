#pragma once
// The logic of the splash page ("/"): on start it hands the camera list to
// step one and installs the handler of the channel "config", which stores the
// host's configuration and replaces the splash by the first screen.  The page
// draws nothing.  The handler works only while the page that installed it
// exists; a "set_config" after that answers an error and changes nothing.
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/camera_description.h"
#include "core/result.h"
#include "helpers/app_config.h"

namespace ekyc {

class Services;

// A "set_config" message read and checked, not yet applied.
struct SetConfigRequest {
  AppConfigValues values;
  QString screenId;  // "/step_one" when absent or empty
};

// Steps 1-3 of the handler (bridge::readHostConfig): at most maxBytes, a JSON
// object, each key a text, null or absent, header values that can be sent,
// the logo-ratio rule.  Invalid, with the reason, when the message is refused.
Result<SetConfigRequest> parseSetConfig(std::string_view argument, std::size_t maxBytes);

class SplashScreen : public QObject {
  Q_OBJECT
public:
  static inline const QString kDefaultScreen = QStringLiteral("/step_one");

  explicit SplashScreen(Services& services, QObject* parent = nullptr);
  // Hands the cameras to step one and installs the "config" handler.
  void start(const std::vector<ekyc_sdk::CameraDescription>& cameras);
  // start() with the camera list found at module start-up.
  void start();

  // Applies a checked configuration: partner code to step one, AppConfig,
  // then the replacement of the splash by the first screen.
  void apply(const SetConfigRequest& request);

private:
  Services& services_;
};

}  // namespace ekyc
