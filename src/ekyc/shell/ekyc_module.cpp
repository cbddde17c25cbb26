/*
 * Start-up registers a navigation-channel handler for the host's "popRoute", then asks for the
 * cameras asynchronously. finishStart stores the list in the session, pushes the initial route and
 * marks the module started. A back action goes first to the navigator's own system-back handler,
 * then by route name to the closing sequence or to a plain pop.
 */
#include "shell/ekyc_module.h"

#include "common/log.h"
#include "core/services.h"
#include "helpers/navigator.h"
#include "shell/closing_sequence.h"
#include "shell/routes.h"

namespace ekyc {

EkycModule::EkycModule(Services& services, QObject* parent) : QObject(parent), services_(services) {}

// The handler captures this, so it is cleared here so that no later message reaches a destroyed
// module.
EkycModule::~EkycModule() { services_.channels().setHandler(bridge::kNavigationChannel, {}); }

void EkycModule::start(std::function<void(Result<>)> done) {
  // The system back action arrives from the host like any other message.
  services_.channels().setHandler(bridge::kNavigationChannel,
                                  [this](const bridge::MethodCall& call, bridge::ResultCallback reply) {
                                    // popRoute answers success(true) even when nothing was popped;
                                    // any other method gets notImplemented, so the host sees it as
                                    // unhandled.
                                    if (call.method == "popRoute") {
                                      handleBackAction();
                                      reply(bridge::MethodResult::success(true));
                                    } else {
                                      reply(bridge::MethodResult::notImplemented());
                                    }
                                  });
  services_.cameras().availableCameras([this, done = std::move(done)](platform::CameraListResult result) mutable {
    finishStart(result, std::move(done));
  });
}

void EkycModule::finishStart(const platform::CameraListResult& result, std::function<void(Result<>)> done) {
  std::vector<ekyc_sdk::CameraDescription> cameras;
  // There are three outcomes. Success copies the list. A camera error is only logged, and start-up
  // goes on with an empty list. Any other failure emits startFailed, returns an Invalid error and
  // leaves started_ false.
  if (!result.failed) {
    cameras = result.cameras;
  } else if (result.cameraError) {
    ekyc_sdk::log::error("Error in fetching the cameras: " + result.error);
  } else {
    const std::string error = "start-up failed while listing cameras: " + result.error;
    ekyc_sdk::log::error(error);
    emit startFailed(QString::fromStdString(error));
    if (done) done(Error{ErrorKind::Invalid, error});
    return;
  }
  services_.session().cameras = std::move(cameras);
  EKYC_LOG(Info) << "cameras found: " << services_.session().cameras.size();
  // The initial route is opened directly: the route history starts empty.
  if (Navigator* n = services_.navigation().navigator()) n->push(QString::fromLatin1(kInitialRoute), {});
  else EKYC_LOG(Warning) << "no navigator attached; the splash is not shown";
  // Set even when no navigator was attached and the splash was not pushed.
  started_ = true;
  if (done) done(Result<>());
}

void EkycModule::handleBackAction() {
  // A page with its own back handler (the partner captures) cleans up first.
  if (Navigator* n = services_.navigation().navigator(); n && n->takeSystemBack()) return;
  // Empty when no navigator is attached; an empty route then matches nothing below, and nothing
  // happens.
  const QString route = currentRoute();
  if (route == QLatin1String("/step_one")) {
    ClosingSequence::run(services_, ClosingSequence::Return::PushSplash);
  } else if (route == QLatin1String("/capture_front_id") || route == QLatin1String("/capture_liveness")) {
    // The capture pages replace themselves with the splash instead of pushing it onto the stack.
    ClosingSequence::run(services_, ClosingSequence::Return::ReplaceWithSplash);
  } else if (Navigator* n = services_.navigation().navigator()) {
    // The system back gesture closes the page without touching the route history.
    n->pop();
  }
}

QString EkycModule::currentRoute() const {
  const Navigator* n = services_.navigation().navigator();
  return n ? n->topRouteName() : QString();
}

}  // namespace ekyc
