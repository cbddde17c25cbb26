// Benchmarks of the face video page:
//   - page: the module window at 390x844 on the face video page, the
//     simulated front camera at 30 frames a second showing the frontal
//     portrait, the face engine running, real time; every frame the window
//     draws is timed on the UI thread (from the start of its synchronisation
//     to the end of its rendering), through waiting, countdown, recording and
//     upload.  Target: p95 of the frame time <= 16 ms.
//   - upload: an 8-second 720p recording of the simulated camera sent with
//     ApiHelper::uploadVideo to the stand-in over HTTPS on loopback.  Target:
//     within the client's limits (sent within videoSendTimeoutMs, answer under
//     maxResponseBytes), the time reported.
// Needs the shared portraits and face model (skipped with a message without).
#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickView>
#include <QQuickWindow>
#include <algorithm>
#include <iostream>
#include <vector>

#include "api/api_helper.h"
#include "face_pictures.h"
#include "helpers/navigator_helper.h"
#include "platform/capture_storage.h"
#include "platform/simulated_camera.h"
#include "shared_folder.h"
#include "shell/module_root.h"
#include "shell/platform_parts.h"
#include "shell/state_registry.h"
#include "standin_server.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "support/median_run.h"
#include "ui/window_host.h"

using namespace ekyc;

namespace {

// Loads the pictures once, on the first call, and keeps them for the whole process. When loading
// fails, every call prints the error again and returns null, and each benchmark takes null as its
// reason to skip.
const demo_pictures::FacePictures* pictures() {
  static std::string error;
  static const auto made = demo_pictures::FacePictures::load(ekyc_shared::folder(), &error);
  if (!made) std::cerr << "face pictures unavailable: " << error << "\n";
  return made ? &*made : nullptr;
}

// Runs the Qt event loop while it waits, so network replies, timers and signals keep moving. Each
// pass blocks at most 5 ms, so the predicate is checked again at least that often. It returns
// false only when the deadline has passed and the predicate is still false.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

ModuleSettings settings(const standin::StandinServer& standin) {
  ModuleSettings s;
  s.leadBaseUrlDev = standin.httpsUrl().toString();
  s.extraCaCertificateFiles = {standin.caCertificatePath()};
  s.defaultLogoUrl = QStringLiteral("qrc:/qt/qml/Ekyc/assets/images/ic_check.svg");
  s.modelDirectory = QString::fromStdString(ekyc_shared::folder().string());
  s.demoModelDirectory = QStringLiteral(EKYC_DEMO_MODEL_DIR);
  return s;
}

bool startStandin(standin::StandinServer& standin) {
  standin::StandinServer::Options o;
  o.certDir = QDir::temp().filePath(QStringLiteral("ekyc-bench-certs"));
  QString error;
  if (!standin.start(o, &error)) {
    std::cerr << "stand-in: " << error.toStdString() << "\n";
    return false;
  }
  return true;
}

// A lead with a session token: the phone number ending in 7 gets one at once.
bool register_(Services& services) {
  // Success is judged only by the shared data receiving a value within 20 s. The result of the
  // submit itself is not checked.
  auto& stepOne = services.states().get<EKycStepOneNotifier>();
  stepOne.setPhoneNumber(QStringLiteral("0912345677"));
  stepOne.setIdNumber(QStringLiteral("012345678901"));
  stepOne.onSubmit();
  return waitUntil([&] { return services.data().getValue().has_value(); }, 20000);
}

// Picks a nearest-rank percentile: the sorted index is p·(n−1), rounded and clamped. For 100
// values and p = 0.95, 94.05 + 0.5 truncates to 94, which is the 95th smallest. p = 1.0 gives the
// maximum, and an empty input gives 0. The vector is taken by value, so the caller's order is left
// alone.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

// Collects results across all repetitions and is never cleared, so main's summary covers every run
// that reached step 4.1.
struct PageFigures {
  std::vector<double> frameMs;
  int statesSeen = 0;
};
PageFigures pageFigures;

// One run: the page from its start until the accepted video opened step 4.1.
void BM_FaceVideoPage_FrameTime(benchmark::State& state) {
  if (!pictures()) return state.SkipWithError("shared portraits or face model absent");
  standin::StandinServer standin;
  if (!startStandin(standin)) return state.SkipWithError("stand-in did not start");
  for (auto _ : state) {
    ModuleRoot::Options o;
    o.settings = settings(standin);
    o.parts = simulatedPlatformParts();  // real time, cameras at 30 frames a second
    o.size = QSize(390, 844);
    o.softwareRendering = true;
    ModuleRoot root(std::move(o));
    AppConfigValues config;
    config.env = QStringLiteral("dev");
    root.services().config().setConfig(config);
    if (!register_(root.services())) return state.SkipWithError("no session token from the stand-in");
    auto& cameras = static_cast<platform::SimulatedCameraService&>(root.services().cameras());
    // The device's cameras, as the module's start asks for them.
    bool listed = false;
    // The camera list arrives in a callback and is stored in the session before the page opens, so
    // the wait below is needed first.
    cameras.availableCameras([&](platform::CameraListResult r) {
      if (!r.failed) root.services().session().cameras = r.cameras;
      listed = true;
    });
    if (!waitUntil([&] { return listed; }, 5000)) return state.SkipWithError("no camera list");
    cameras.scene("1").showPicture(pictures()->make(demo_pictures::FaceScene::Frontal));
    QQuickWindow* window = root.window().view();
    window->show();
    QElapsedTimer frame;
    std::vector<double> times;
    // DirectConnection runs the lambdas in the emitting thread at the moment of the signal. Each
    // time therefore spans from the start of synchronisation to the end of rendering. The isValid
    // check drops an afterRendering that comes before any start.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] { frame.start(); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window, [&] {
      if (frame.isValid()) times.push_back(frame.nsecsElapsed() / 1e6);
    }, Qt::DirectConnection);
    NavigatorHelper::pushNamed(QStringLiteral("/step_three_liveness"));
    // Allows up to 90 s for the whole page flow: waiting, countdown, recording and upload.
    const bool done = waitUntil([&] { return NavigatorHelper::history().last() == QStringLiteral("/step_four_point_one"); },
                                90000);
    // Disconnects before `frame` and `times` go out of scope or an early return happens, so later
    // frames cannot write into dead locals.
    QObject::disconnect(window, nullptr, nullptr, nullptr);
    if (!done) {
      // Prints the capture state and message shown when the page stalled, so a failed run can be
      // diagnosed.
      std::cerr << "stopped in state " << root.services().states().get<EKycStepThreeLivenessNotifier>().captureButtonState()
                << ": " << root.services().states().get<EKycStepThreeLivenessNotifier>().livenessMessage().toStdString()
                << "\n";
      return state.SkipWithError("the face video did not reach step 4.1");
    }
    // Frame times are added to the summary only for runs that reached step 4.1.
    pageFigures.frameMs.insert(pageFigures.frameMs.end(), times.begin(), times.end());
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["p95_ms"] = percentile(times, 0.95);
  }
}
BENCHMARK(BM_FaceVideoPage_FrameTime)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// An 8-second recording of the simulated front camera at 720p (high preset).
QString recordVideo(platform::CaptureStorage& storage) {
  // Uses virtual time: the camera's clock is advanced by hand, and runDue fires whatever has
  // become due.
  platform::VirtualScheduler clock;
  platform::SimulatedCameraService cameras{platform::SimulatedCameraOptions{&clock, &storage, 30, 0}};
  cameras.scene("1").showPicture(pictures()->make(demo_pictures::FaceScene::Frontal));
  auto camera = cameras.createController({{"1", ekyc_sdk::LensDirection::Front, 270}, platform::ResolutionPreset::High});
  bool ok = false;
  camera->initialize([&](const platform::CameraResult& r) { ok = r.ok(); });
  clock.runDue();
  camera->startVideoRecording([&](const platform::CameraResult& r) { ok = ok && r.ok(); });
  clock.runDue();
  // Advances in 33 ms steps, about 30 frames a second: 243 steps, which is 8019 ms of virtual
  // time.
  for (int t = 0; t < 8000; t += 33) clock.advance(33);
  QString path;
  camera->stopVideoRecording([&](const platform::CameraResult& r) { path = r.path; });
  // The path arrives in a callback, so this pumps both Qt events and the virtual clock until it
  // does, for at most 60 s.
  waitUntil([&] {
    clock.runDue();
    return !path.isEmpty();
  }, 60000);
  // `ok` holds both the initialize and start results. An empty path means failure or a timeout.
  return ok ? path : QString();
}

// Shared across repetitions. allAccepted stays false once any upload fails.
struct UploadFigures {
  qint64 bytes = 0;
  std::vector<double> ms;
  bool allAccepted = true;
} uploadFigures;

void BM_FaceVideo_Upload720p8s(benchmark::State& state) {
  if (!pictures()) return state.SkipWithError("shared portraits or face model absent");
  standin::StandinServer standin;
  if (!startStandin(standin)) return state.SkipWithError("stand-in did not start");
  platform::CaptureStorage storage;
  // Recorded once, outside the timed loop, so every iteration uploads the same file.
  const QString video = recordVideo(storage);
  if (video.isEmpty()) return state.SkipWithError("no recording");
  uploadFigures.bytes = QFileInfo(video).size();
  auto parts = simulatedPlatformParts();
  Services services(settings(standin), std::move(parts));
  AppConfigValues config;
  config.env = QStringLiteral("dev");
  services.config().setConfig(config);
  if (!register_(services)) return state.SkipWithError("no session token from the stand-in");
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    std::optional<api::HttpResult> answer;
    api::ApiHelper(services).uploadVideo(video, [&](api::HttpResult r) { answer = std::move(r); });
    // Waits 10 s longer than the client's own send timeout, so the client's timeout answer can
    // still arrive. If no answer comes at all, the time is still recorded and the missing answer
    // clears allAccepted.
    waitUntil([&] { return answer.has_value(); }, services.settings().videoSendTimeoutMs + 10000);
    uploadFigures.ms.push_back(t.nsecsElapsed() / 1e6);
    // An upload is accepted only if an answer exists, is a success, has status 200 and its body
    // contains "SUCCESS" in quotes.
    uploadFigures.allAccepted = uploadFigures.allAccepted && answer && *answer && answer->value().statusCode == 200 &&
                                answer->value().body.contains("\"SUCCESS\"");
  }
  state.counters["video_bytes"] = static_cast<double>(uploadFigures.bytes);
}
// Three iterations times three repetitions gives nine uploads of the same recording.
BENCHMARK(BM_FaceVideo_Upload720p8s)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  // Defaults to offscreen unless the caller chose a platform. This must happen before
  // QGuiApplication, which picks the platform when it is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The summary is built from pageFigures and uploadFigures, not from the framework's medians.
  const auto medians = ekyc_bench::runWithMedians(argc, argv);
  (void)medians;
  std::cout << "\n== Face video summary\n";
  if (!pageFigures.frameMs.empty()) {
    const double p95 = percentile(pageFigures.frameMs, 0.95);
    std::cout << "UI frame time over " << pageFigures.frameMs.size() << " frames: median "
              << percentile(pageFigures.frameMs, 0.5) << " ms, p95 " << p95 << " ms, max "
              << percentile(pageFigures.frameMs, 1.0) << " ms (target p95 <= 16 ms: "
              << (p95 <= 16.0 ? "met" : "not met") << ")\n";
  }
  if (!uploadFigures.ms.empty()) {
    const double median = percentile(uploadFigures.ms, 0.5);
    // Default settings carry the same videoSendTimeoutMs the benchmark used, because settings()
    // changes only URLs, certificates and folders.
    const ModuleSettings limits;
    std::cout << "8-second 720p video: " << uploadFigures.bytes << " bytes, upload median " << median
              << " ms, slowest " << percentile(uploadFigures.ms, 1.0) << " ms, "
              << (uploadFigures.allAccepted ? "all accepted" : "NOT all accepted") << " (limit: sent within "
              << limits.videoSendTimeoutMs << " ms: "
              << (percentile(uploadFigures.ms, 1.0) < limits.videoSendTimeoutMs && uploadFigures.allAccepted ? "met"
                                                                                                              : "not met")
              << ")\n";
  }
  return 0;
}
