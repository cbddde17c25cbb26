/*
 * Carries out the module's hand-back to the host. Off iOS it requests the navigator pop and
 * returns to the splash at once; on iOS it first sends "close" on the close channel and continues
 * only from the reply. Returning to the splash always empties the capture storage before
 * navigating. done, when given, runs at the end of each path.
 */
#include "shell/closing_sequence.h"

#include "common/log.h"
#include "core/services.h"
#include "shell/routes.h"
#include "shell/state_registry.h"
#include "splash/splash_screen_notifier.h"

namespace ekyc {
namespace {

void returnToSplash(Services& services, ClosingSequence::Return how) {
  // The module is closing: the pictures and videos of this opening go.
  services.storage().clear();
  const QString splash = QString::fromLatin1(kInitialRoute);
  if (how == ClosingSequence::Return::PushSplash) {
    services.states().get<SplashScreenNotifier>().setAppInForeground();
    services.navigation().pushNamed(splash);
  } else {
    services.navigation().pushReplacementNamed(splash);
  }
}

}  // namespace

void ClosingSequence::run(Services& services, Return how, std::function<void()> done) {
  services.clearFocus();
  if (!services.isIOS()) {
    services.channels().requestSystemNavigatorPop();
    returnToSplash(services, how);
    if (done) done();
    return;
  }
  // The callback captures services by reference, so the services object must outlive the host's
  // reply. A failed delivery stops here. On success the pop is requested only when the answer is
  // the text "true", and any other successful answer still returns to the splash.
  services.channels().invoke(
      bridge::kCloseChannel, "close", bridge::Value::map({{"data", "EKyc Closing"}}),
      [&services, how, done = std::move(done)](const bridge::MethodResult& r) {
        if (!r.isSuccess()) {
          // The host refused the message or has no handler: stay where we are.
          EKYC_LOG(Warning) << "close was not delivered (" << r.describe() << "); the module stays open";
          if (done) done();
          return;
        }
        if (r.isText("true")) services.channels().requestSystemNavigatorPop();
        returnToSplash(services, how);
        if (done) done();
      });
}

}  // namespace ekyc
