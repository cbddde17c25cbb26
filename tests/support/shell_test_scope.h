#pragma once
// Resets the module's process-wide state around a test and runs it on a
// virtual clock: route history, notices, configuration, session token, host
// handlers and platform.
#include "bridge/host_channels.h"
#include "platform/platform_info.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "platform/scheduler.h"

namespace ekyc::testing {

class ShellTestScope {
public:
  explicit ShellTestScope(Platform platform = Platform::Other) : scheduler_(clock), platform_(platform) { reset(); }
  ~ShellTestScope() { reset(); }
  ShellTestScope(const ShellTestScope&) = delete;
  ShellTestScope& operator=(const ShellTestScope&) = delete;

  platform::VirtualScheduler clock;

private:
  static void reset() {
    NavigatorHelper::resetForTesting();
    ToastHelper::resetForTesting();
    AppConfig::shared().resetForTesting();
    AppData::shared().resetForTesting();
    bridge::HostChannels::clearHandlers();
  }
  platform::ScopedScheduler scheduler_;
  ScopedPlatform platform_;
};

}  // namespace ekyc::testing
