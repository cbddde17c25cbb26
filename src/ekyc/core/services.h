#pragma once
// The services object: everything the module's code reaches besides its own
// fields.  Platform parts (time, host link, cameras, URL opener, audio and
// web-view factories, which phone platform), the module settings, the host's
// configuration (AppConfig), the session token (AppData), the session (camera
// list), the window parts (navigator, notice sheet, dialogs, loading overlay,
// focus) and the registry of state objects, which builds every state object
// with this object.
//
// It is built in one place: ModuleRoot for the module, the demo and the shots
// tool, TestServices in tests.  The static helpers that read like the design
// (NavigatorHelper, ToastHelper, EventHelper, I18NHelper, AppFunc, Alerts)
// forward to Services::current(), the newest services object alive; that
// pointer is the module's only process-wide value.
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

#include "bridge/host_channels.h"
#include "common/camera_description.h"
#include "platform/platform_info.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/dialogs.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "platform/app_lifecycle.h"
#include "platform/audio_player.h"
#include "platform/camera_service.h"
#include "platform/capture_storage.h"
#include "platform/scheduler.h"
#include "platform/url_opener.h"
#include "platform/web_view.h"
#include "shell/module_settings.h"

namespace ekyc {

class StateRegistry;

// The platform parts a services object is built from.  Each is chosen by the
// builder (real or simulated); none is filled in behind its back.
struct PlatformParts {
  std::shared_ptr<platform::Scheduler> scheduler;
  std::shared_ptr<platform::CaptureStorage> storage;  // private files of stills and videos
  std::shared_ptr<platform::CameraService> cameras;
  std::shared_ptr<platform::UrlOpener> urlOpener;
  std::shared_ptr<platform::AudioPlayerFactory> audioPlayers;
  std::function<std::unique_ptr<platform::WebView>()> webViews;
  Platform platform = Platform::Other;

  // True when every part is there.
  bool complete() const { return scheduler && storage && cameras && urlOpener && audioPlayers && webViews; }
};

// What one run of the module keeps besides the configuration and the token.
struct Session {
  // The device's cameras, asked once at start-up and only read afterwards.
  std::vector<ekyc_sdk::CameraDescription> cameras;
};

class Services {
public:
  // parts must be complete (checked).  The new object becomes current.
  Services(ModuleSettings settings, PlatformParts parts);
  // The previous services object (if any) becomes current again.
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The newest services object alive (a programming error when none is).
  static Services& current();
  static Services* currentOrNull();

  // Settings and data.
  const ModuleSettings& settings() const { return settings_; }
  ModuleSettings& settings() { return settings_; }
  AppConfig& config() { return *config_; }
  const AppConfig& config() const { return *config_; }
  AppData& data() { return data_; }
  Session& session() { return session_; }
  StateRegistry& states() { return *states_; }

  // Which phone platform's rules apply (iOS closes with a message first, ...).
  Platform platform() const { return parts_.platform; }
  bool isIOS() const { return parts_.platform == Platform::IOS; }
  void setPlatform(Platform platform) { parts_.platform = platform; }

  // Platform parts.
  platform::Scheduler& scheduler() { return *parts_.scheduler; }
  platform::CameraService& cameras() { return *parts_.cameras; }
  platform::CaptureStorage& storage() { return *parts_.storage; }
  platform::UrlOpener& urlOpener() { return *parts_.urlOpener; }
  std::unique_ptr<platform::AudioPlayer> makeAudioPlayer() const { return parts_.audioPlayers->create(); }
  platform::AudioPlayerFactory& audioPlayers() { return *parts_.audioPlayers; }
  // Resumed, inactive, paused: the capture pages release and reopen their camera by it.
  platform::AppLifecycle& lifecycle() { return lifecycle_; }
  std::unique_ptr<platform::WebView> makeWebView() const { return parts_.webViews(); }
  bridge::HostChannels& channels() { return channels_; }

  // Window parts.  The screens attach their navigator, notice presenter and
  // dialog presenter (Navigation::setNavigator, ...); without them navigation
  // only records the history and notices and dialogs are logged.
  Navigation& navigation() { return navigation_; }
  Notices& notices() { return notices_; }
  Dialogs& dialogs() { return dialogs_; }
  LoadingOverlay& overlay() { return overlay_; }
  // Removes the keyboard focus (installed by the window; nothing without one).
  void setFocusClearer(std::function<void()> clearer) { focusClearer_ = std::move(clearer); }
  void clearFocus() {
    if (focusClearer_) focusClearer_();
  }

private:
  ModuleSettings settings_;
  PlatformParts parts_;
  AppData data_;
  Session session_;
  bridge::HostChannels channels_;
  Navigation navigation_;
  Notices notices_;
  Dialogs dialogs_;
  LoadingOverlay overlay_;
  platform::AppLifecycle lifecycle_;
  std::function<void()> focusClearer_;
  std::unique_ptr<AppConfig> config_;
  std::unique_ptr<StateRegistry> states_;  // last: its objects use everything above
  Services* previous_ = nullptr;
};

}  // namespace ekyc
