#include "shell/platform_parts.h"

#include <QFileInfo>
#include <QUrl>

#include "common/log.h"
#include "platform/qt_audio_player.h"
#include "platform/qt_camera.h"
#include "platform/simulated_camera.h"

namespace ekyc {

std::shared_ptr<platform::SimulatedCameraService> simulatedCameras(platform::Scheduler& scheduler,
                                                                   platform::CaptureStorage& storage,
                                                                   const ModuleSettings& settings) {
  platform::SimulatedCameraOptions options;
  options.scheduler = &scheduler;
  options.storage = &storage;
  // The platform is looked up at each call, not at build time, so frames follow whichever services
  // object is current; it is Other when there is none.
  options.platformSource = [] {
    const Services* services = Services::currentOrNull();
    return services ? services->platform() : Platform::Other;
  };
  auto cameras = std::make_shared<platform::SimulatedCameraService>(options);
  const std::pair<const char*, QString> sources[] = {{"0", settings.simulatedBackCamera},
                                                     {"1", settings.simulatedFrontCamera}};
  for (const auto& [name, source] : sources) {
    // An empty source leaves the scene untouched. showCameraSource logs its own failures, so its
    // result is not needed here.
    if (source.isEmpty()) continue;
    showCameraSource(cameras->scene(name), source);
  }
  return cameras;
}

platform::CameraResult showCameraSource(platform::SimulatedScene& scene, const QString& source) {
  platform::CameraResult shown;
  if (source.isEmpty()) {
    scene.showNothing();
    return shown;
  }
  const QFileInfo info(source);
  // Checks run in this order: directory, then a ".mp4" suffix in any case, else a picture file.
  // For example, "clip.MP4" plays as a video, while a folder named "x.mp4" plays as a folder.
  shown = info.isDir() ? scene.playFolder(source)
          : source.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ? scene.playVideo(source)
                                                                         : scene.showPictureFile(source);
  // On failure the scene is reset to nothing, yet the failing result is still returned so the
  // caller can see why.
  if (!shown.ok()) {
    EKYC_LOG(Error) << "simulated camera shows nothing: " << shown.errorText.toStdString();
    scene.showNothing();
  }
  return shown;
}

PlatformParts realPlatformParts(const ModuleSettings& settings) {
  PlatformParts parts;
  parts.scheduler = std::make_shared<platform::QtScheduler>();
  parts.storage = std::make_shared<platform::CaptureStorage>();
  // Only the exact text "simulated" selects simulated cameras; any other value gives the device's.
  if (settings.camera == QLatin1String("simulated"))
    parts.cameras = simulatedCameras(*parts.scheduler, *parts.storage, settings);
  else
    parts.cameras = std::make_shared<platform::QtCameraService>(parts.storage.get(), *parts.scheduler);
  parts.urlOpener = std::make_shared<platform::QtUrlOpener>();
  parts.audioPlayers = std::make_shared<platform::QtAudioPlayerFactory>();
  parts.webViews = [] { return std::make_unique<platform::EmbeddedWebView>(); };
  parts.platform = PlatformInfo::current();
  return parts;
}

PlatformParts simulatedPlatformParts(std::shared_ptr<platform::Scheduler> scheduler, const ModuleSettings& settings) {
  PlatformParts parts;
  // A null scheduler falls back to real time on the Qt loop.
  parts.scheduler = scheduler ? std::move(scheduler) : std::make_shared<platform::QtScheduler>();
  parts.storage = std::make_shared<platform::CaptureStorage>();
  parts.cameras = simulatedCameras(*parts.scheduler, *parts.storage, settings);
  parts.urlOpener = std::make_shared<platform::SimulatedUrlOpener>();
  parts.audioPlayers = std::make_shared<platform::SimulatedAudioPlayerFactory>(*parts.scheduler);
  parts.webViews = [] { return std::make_unique<platform::SimulatedWebView>(); };
  // Fixed to Other whatever the device is.
  parts.platform = Platform::Other;
  return parts;
}

}  // namespace ekyc
