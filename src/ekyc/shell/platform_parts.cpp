#include "shell/platform_parts.h"

#include <QDesktopServices>
#include <QUrl>

#include "common/log.h"
#include "platform/qt_audio_player.h"
#include "platform/qt_camera.h"
#include "platform/simulated_camera.h"

namespace ekyc {
namespace {

class BrowserWebView : public platform::WebView {
public:
  void load(const QString& url) override {
    url_ = url;
    if (!QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)))
      EKYC_LOG(Warning) << "the system browser did not open the page";
  }
  QString currentUrl() const override { return url_; }
  bool javaScriptEnabled() const override { return true; }

private:
  QString url_;
};

}  // namespace

PlatformParts realPlatformParts() {
  PlatformParts parts;
  parts.scheduler = std::make_shared<platform::QtScheduler>();
  parts.storage = std::make_shared<platform::CaptureStorage>();
  parts.cameras = std::make_shared<platform::QtCameraService>(parts.storage.get(), *parts.scheduler);
  parts.urlOpener = std::make_shared<platform::QtUrlOpener>();
  parts.audioPlayers = std::make_shared<platform::QtAudioPlayerFactory>();
  parts.webViews = [] { return std::make_unique<BrowserWebView>(); };
  parts.platform = PlatformInfo::current();
  return parts;
}

PlatformParts simulatedPlatformParts(std::shared_ptr<platform::Scheduler> scheduler) {
  PlatformParts parts;
  parts.scheduler = scheduler ? std::move(scheduler) : std::make_shared<platform::QtScheduler>();
  parts.storage = std::make_shared<platform::CaptureStorage>();
  platform::SimulatedCameraOptions cameras;
  cameras.scheduler = parts.scheduler.get();
  cameras.storage = parts.storage.get();
  parts.cameras = std::make_shared<platform::SimulatedCameraService>(cameras);
  parts.urlOpener = std::make_shared<platform::SimulatedUrlOpener>();
  parts.audioPlayers = std::make_shared<platform::SimulatedAudioPlayerFactory>(*parts.scheduler);
  parts.webViews = [] { return std::make_unique<platform::SimulatedWebView>(); };
  parts.platform = Platform::Other;
  return parts;
}

}  // namespace ekyc
