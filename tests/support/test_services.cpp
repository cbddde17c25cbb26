/*
 * Builds one test's services object from simulated platform parts that are kept alive in shared
 * pointers: a virtual scheduler, the scheduler in use (that virtual one, or a Qt scheduler for
 * real time), capture storage, a simulated camera service and a URL opener. Members are
 * initialised in declaration order, so each part exists before the public references and the
 * Services object that take it. The camera asks services for the platform each time it needs it.
 */
#include "test_services.h"

namespace ekyc::testing {
namespace {

std::shared_ptr<platform::SimulatedCameraService> cameraPart(platform::Scheduler& clock,
                                                             platform::CaptureStorage& storage,
                                                             std::function<Platform()> platform) {
  platform::SimulatedCameraOptions o;
  o.scheduler = &clock;
  o.storage = &storage;
  o.platformSource = std::move(platform);  // frames follow the test's platform
  return std::make_shared<platform::SimulatedCameraService>(o);
}

}  // namespace

// With Time::Real the virtual clock is still built, so `clock` stays a valid reference, but the
// timers run on the Qt scheduler.
TestServices::TestServices(Platform platform, ModuleSettings settings, Time time)
    : clockPart_(std::make_shared<platform::VirtualScheduler>()),
      schedulerPart_(time == Time::Virtual ? std::shared_ptr<platform::Scheduler>(clockPart_)
                                           : std::make_shared<platform::QtScheduler>()),
      storagePart_(std::make_shared<platform::CaptureStorage>()),
      camerasPart_(cameraPart(*schedulerPart_, *storagePart_, [this] { return services.platform(); })),
      urlsPart_(std::make_shared<platform::SimulatedUrlOpener>()),
      clock(*clockPart_),
      cameras(*camerasPart_),
      urls(*urlsPart_),
      services(std::move(settings), [&] {
        PlatformParts p;
        p.scheduler = schedulerPart_;
        p.storage = storagePart_;
        p.cameras = camerasPart_;
        p.urlOpener = urlsPart_;
        p.audioPlayers = std::make_shared<platform::SimulatedAudioPlayerFactory>(*schedulerPart_);
        p.webViews = [] { return std::make_unique<platform::SimulatedWebView>(); };
        p.platform = platform;
        return p;
      }()) {}

}  // namespace ekyc::testing
