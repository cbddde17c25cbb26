#include "shell/ekyc_module.h"

#include "bridge/host_channels.h"
#include "common/log.h"
#include "helpers/navigator_helper.h"
#include "shell/camera_list.h"
#include "shell/closing_sequence.h"
#include "shell/headless_navigator.h"
#include "platform/simulated_camera.h"
#include "shell/routes.h"
#include "shell/state_registry.h"

namespace ekyc {

EkycModule::EkycModule(Options options, QObject* parent) : QObject(parent) {
  cameras_ = options.cameras;
  if (!cameras_) {
    ownCameras_ = std::make_unique<platform::SimulatedCameraService>();
    cameras_ = ownCameras_.get();
  }
  navigator_ = options.navigator;
  if (!navigator_) {
    headless_ = std::make_unique<HeadlessNavigator>();
    navigator_ = headless_.get();
  }
}

EkycModule::~EkycModule() {
  if (NavigatorHelper::navigator() == navigator_) NavigatorHelper::setNavigator(nullptr);
  bridge::HostChannels::clearHandlers();
}

void EkycModule::start(std::function<void(bool, const QString&)> done) {
  // The system back action arrives from the host like any other message.
  bridge::HostChannels::setHandler(bridge::kNavigationChannel,
                                   [this](const bridge::MethodCall& call, bridge::ResultCallback reply) {
                                     if (call.method == "popRoute") {
                                       handleBackAction();
                                       reply(bridge::MethodResult::success(true));
                                     } else {
                                       reply(bridge::MethodResult::notImplemented());
                                     }
                                   });
  cameras_->availableCameras([this, done = std::move(done)](platform::CameraListResult result) mutable {
    finishStart(result, std::move(done));
  });
}

void EkycModule::finishStart(const platform::CameraListResult& result, std::function<void(bool, const QString&)> done) {
  std::vector<ekyc_sdk::CameraDescription> cameras;
  if (!result.failed) {
    cameras = result.cameras;
  } else if (result.cameraError) {
    ekyc_sdk::log::error("Error in fetching the cameras: " + result.error);
  } else {
    const QString error = QStringLiteral("start-up failed while listing cameras: ") + QString::fromStdString(result.error);
    ekyc_sdk::log::error(error.toStdString());
    emit startFailed(error);
    if (done) done(false, error);
    return;
  }
  CameraList::set(std::move(cameras));
  EKYC_LOG(Info) << "cameras found: " << CameraList::get().size();
  StateRegistry::shared();  // the objects themselves are created on first lookup
  NavigatorHelper::setNavigator(navigator_);
  // The initial route is opened directly: the route history starts empty.
  navigator_->push(QString::fromLatin1(kInitialRoute), {});
  started_ = true;
  if (done) done(true, {});
}

void EkycModule::handleBackAction() {
  const QString route = currentRoute();
  if (route == QLatin1String("/step_one")) {
    ClosingSequence::run(ClosingSequence::Return::PushSplash);
  } else if (route == QLatin1String("/capture_front_id") || route == QLatin1String("/capture_liveness")) {
    ClosingSequence::run(ClosingSequence::Return::ReplaceWithSplash);
  } else {
    // The system back gesture closes the page without touching the route history.
    navigator_->pop();
  }
}

QString EkycModule::currentRoute() const {
  if (headless_ && navigator_ == headless_.get()) {
    const RouteTarget* t = headless_->top();
    return t ? t->routeName : QString();
  }
  return NavigatorHelper::history().isEmpty() ? QString() : NavigatorHelper::history().last();
}

}  // namespace ekyc
