// ekyc-bench-card-capture: one press of the card capture control until the
// image is on its way to the service, on the Android rules with the camera at
// 1920x1080: the newest frame copied, converted and turned, cropped, checked
// by the card model and resized (pool thread), then encoded as JPEG quality
// 100 (pool thread) and written to the capture directory (UI thread).
//
// Per press it reports the wall time (target: median 150 ms or less), the
// UI thread's longest block while the press is handled (target: 16 ms or
// less), the UI thread's CPU time and the pool thread's check time.  Two card
// models: the demo classifier and a full-size MobileNet V2 with 26 classes,
// which costs what the bank's classifier would.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <ctime>

#include "utils/engine_context.h"
#include "core/services.h"
#include "demo_cards.h"
#include "support/median_run.h"
#include "platform/simulated_camera.h"
#include "shell/platform_parts.h"
#include "shell/state_registry.h"
#include "step_three/card_capture.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "testing/model_writer.h"

using namespace ekyc;

namespace {

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

// The longest time the UI thread did not get to a 1 ms timer.
class UiProbe {
public:
  UiProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  void reset() {
    last_ = clock_.nsecsElapsed();
    longest_ = 0;
  }
  double longestMs() const { return std::max(longest_, clock_.nsecsElapsed() - last_) / 1e6; }

private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

struct Rig {
  QTemporaryDir models;
  std::unique_ptr<Services> services;
  std::unique_ptr<CardCapture> capture;
  std::string error;

  explicit Rig(bool fullSizeModel) {
    ModuleSettings settings;
    settings.leadBaseUrlDev = QStringLiteral("http://127.0.0.1:9/");  // nothing listens: the upload fails at once
    settings.demoModelDirectory = QStringLiteral(EKYC_DEMO_MODEL_DIR);
    settings.modelDirectory = models.path();
    if (fullSizeModel) {
      const std::string path = ekyc_sdk::ModelFiles{models.path().toStdString()}.resolve(
          ekyc_sdk::ModelFiles{}.cardLiveness);
      QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
      const std::vector<std::uint8_t> bytes = ekyc_sdk::runtime::mobileNetV2Classifier(224, 26);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    services = std::make_unique<Services>(settings, simulatedPlatformParts({}, settings));
    services->setPlatform(Platform::Android);
    AppConfigValues config;
    config.env = QStringLiteral("dev");
    services->config().setConfig(config);

    CardCapture::Options options;
    options.controllerOptions = [](const ekyc_sdk::CameraDescription& camera) {
      platform::CameraControllerOptions o;
      o.camera = camera;
      o.preset = platform::ResolutionPreset::VeryHigh;  // 1920 x 1080
      return o;
    };
    capture = std::make_unique<CardCapture>(*services, options);
    const ekyc_sdk::CameraDescription back{"0", ekyc_sdk::LensDirection::Back, 90};
    capture->start({back});
    if (!pumpUntil([&] { return capture->isCameraInitialized(); }, 5000)) {
      error = "camera not ready";
      return;
    }
    const QSizeF screen(390, 844);
    const QRectF frame(16, 200, 358, 228);
    capture->setGeometry({screen.width(), screen.height()}, {frame.x(), frame.y(), frame.width(), frame.height()});
    demo::SceneGeometry g;
    g.picture = QSize(1080, 1920);
    g.screen = screen;
    g.window = frame;
    dynamic_cast<platform::SimulatedCameraService&>(services->cameras())
        .scene("0")
        .showPicture(demo::cardScene(ekyc_sdk::CardValidationClass::valid_front_chip, g));
    if (!pumpUntil([&] { return capture->isEngineReady() && capture->hasFrame(); }, 20000)) error = "engine not ready";
    pumpUntil([] { return false; }, 200);  // frames of the new picture
  }
};

void BM_CardCapturePress(benchmark::State& state, bool fullSizeModel) {
  Rig rig(fullSizeModel);
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  auto& notifier = rig.services->states().get<EKycStepThreeNotifier>();
  UiProbe probe;
  double uiBlock = 0, uiCpu = 0, check = 0, encodeWrite = 0;
  int accepted = 0;
  for (auto _ : state) {
    bool started = false, finished = false;
    double checkedAt = 0;
    QMetaObject::Connection a = QObject::connect(&notifier, &EKycStepThreeNotifier::uploadStarted,
                                                 [&] { started = true; });
    QMetaObject::Connection b = QObject::connect(&notifier, &EKycStepThreeNotifier::uploadFinished,
                                                 [&] { finished = true; });
    QElapsedTimer wall;
    probe.reset();
    const double cpu0 = threadCpuMs();
    wall.start();
    const CardCapture::Press press = rig.capture->capture([&](CardCheck r) {
      checkedAt = wall.nsecsElapsed() / 1e6;
      check += r.checkMs;
      if (!r.image) return;
      // The full-size stand-in model has random weights and rarely calls the
      // card valid: the image is sent anyway, the time is what is measured.
      if (r.isValid) ++accepted;
      notifier.uploadImage(CardSide::Front, *r.image, {});
    });
    if (press != CardCapture::Press::Started || !pumpUntil([&] { return started; }, 10000)) {
      state.SkipWithError("the press did not reach the upload");
      break;
    }
    const double elapsed = wall.nsecsElapsed() / 1e6;
    state.SetIterationTime(elapsed / 1e3);
    uiCpu += threadCpuMs() - cpu0;
    uiBlock = std::max(uiBlock, probe.longestMs());
    encodeWrite += elapsed - checkedAt;
    pumpUntil([&] { return finished; }, 10000);  // the refused connection, outside the measure
    QObject::disconnect(a);
    QObject::disconnect(b);
  }
  const double n = double(state.iterations());
  state.counters["ui_block_max_ms"] = uiBlock;
  state.counters["ui_cpu_ms"] = uiCpu / n;
  state.counters["pool_check_ms"] = check / n;
  state.counters["encode_write_ms"] = encodeWrite / n;
  state.counters["accepted"] = accepted / n;
}
BENCHMARK_CAPTURE(BM_CardCapturePress, demo_model, false)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CardCapturePress, full_size_model, true)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const auto medians = ekyc_bench::runWithMedians(argc, argv);
  std::printf("\nPress to upload, 1920x1080 frame (target: median <= 150 ms; UI thread never blocked > 16 ms):\n");
  for (const auto& [name, ms] : medians) std::printf("  %-44s median %.1f ms\n", name.c_str(), ms);
  return 0;
}
