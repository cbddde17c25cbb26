#include "shell/closing_sequence.h"

#include "bridge/host_channels.h"
#include "common/log.h"
#include "platform/platform_info.h"
#include "helpers/navigator_helper.h"
#include "shell/routes.h"
#include "shell/state_registry.h"
#include "splash/splash_screen_notifier.h"

namespace ekyc {
namespace {

std::function<void()>& focusClearer() {
  static std::function<void()> f;
  return f;
}

void returnToSplash(ClosingSequence::Return how) {
  const QString splash = QString::fromLatin1(kInitialRoute);
  if (how == ClosingSequence::Return::PushSplash) {
    StateRegistry::shared().get<SplashScreenNotifier>().setAppInForeground();
    NavigatorHelper::pushNamed(splash);
  } else {
    NavigatorHelper::pushReplacementNamed(splash);
  }
}

}  // namespace

void ClosingSequence::setFocusClearer(std::function<void()> clearer) { focusClearer() = std::move(clearer); }

void ClosingSequence::run(Return how, std::function<void()> done) {
  if (focusClearer()) focusClearer()();
  if (!PlatformInfo::isIOS()) {
    bridge::requestSystemNavigatorPop();
    returnToSplash(how);
    if (done) done();
    return;
  }
  bridge::HostChannels::invoke(
      bridge::kCloseChannel, "close", bridge::Value::map({{"data", "EKyc Closing"}}),
      [how, done = std::move(done)](const bridge::MethodResult& r) {
        if (!r.isSuccess()) {
          // The host refused the message or has no handler: stay where we are.
          EKYC_LOG(Warning) << "close was not delivered (" << r.describe() << "); the module stays open";
          if (done) done();
          return;
        }
        if (r.isText("true")) bridge::requestSystemNavigatorPop();
        returnToSplash(how);
        if (done) done();
      });
}

}  // namespace ekyc
