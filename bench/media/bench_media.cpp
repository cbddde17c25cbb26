// Benchmarks of the camera path:
//   - UI-thread cost of one 1280x720 frame from the camera to the engine's
//     intake: a Qt Multimedia frame (NV12, YUYV, BGRA) mapped into an engine
//     frame and handed to FaceValidation::runDetect, and one frame of the
//     simulated camera handed over the same way;
//   - soak: the simulated camera at 30 frames a second for 10,000 frames
//     (--soak_frames=N) into a running face engine, with resident memory
//     sampled after warm-up and at the end, and the longest queue of replies.
// After the run a summary compares the figures with their targets.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QVideoFrame>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "common/log.h"
#include "platform/platform_info.h"
#include "face_validation.h"
#include "platform/qt_camera.h"
#include "platform/simulated_camera.h"
#include "shared_folder.h"
#include "support/median_run.h"

namespace fs = std::filesystem;
using namespace ekyc;
using namespace ekyc_sdk;
using namespace ekyc::platform;
using ekyc::Platform;

namespace {

fs::path sharedDir() { return ekyc_shared::folder(); }

QImage portrait() {
  QImage img(QString::fromStdString((sharedDir() / "photos/portrait.jpg").string()));
  if (!img.isNull()) return img;
  img = QImage(720, 1280, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
  return img;
}

SdkConfig livenessConfig() {
  SdkConfig config;
  config.screenSize = {390, 844};
  config.maskView = SdkConfig::livenessMask(config.screenSize);
  config.cameraDescription = {"1", LensDirection::Front, 270};
  config.platform = Platform::Android;
  return config;
}

// The engine's clock following the virtual clock of the soak.
class SchedulerClock final : public Clock {
public:
  explicit SchedulerClock(const Scheduler& s) : s_(s) {}
  std::int64_t nowMs() const override { return s_.nowMs(); }

private:
  const Scheduler& s_;
};

// A face engine as the face-video page runs it; frames are refused until the
// detection model (from the shared folder) has loaded.
struct Engine {
  std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
  std::unique_ptr<FaceValidation> validation;
  long detections = 0;
  explicit Engine(const Clock& clock) {
    validation = std::make_unique<FaceValidation>(
        livenessConfig(), [this](auto&&...) { ++detections; }, [](auto&&...) {},
        EngineContext{executor, &clock, ModelFiles{sharedDir().string()}});
    executor->runUntil([&] { return validation->startupFinished(); }, std::chrono::seconds(60));
  }
};

QVideoFrame videoFrame(QVideoFrameFormat::PixelFormat format) {
  // The picture's content does not change the cost of a copy; a filled frame keeps pages resident.
  QVideoFrame frame(QVideoFrameFormat(QSize(1280, 720), format));
  frame.map(QVideoFrame::WriteOnly);
  for (int p = 0; p < frame.planeCount(); ++p) std::memset(frame.bits(p), 0x80, frame.mappedBytes(p));
  frame.unmap();
  return frame;
}

void frameIntake(benchmark::State& state, QVideoFrameFormat::PixelFormat format) {
  Engine engine(Clock::steady());
  const QVideoFrame frame = videoFrame(format);
  for (auto _ : state) {
    std::optional<CameraImage> image = engineFrameFromVideoFrame(frame);
    if (!image) {
      state.SkipWithError("frame not mapped");
      break;
    }
    benchmark::DoNotOptimize(engine.validation->runDetect(std::move(*image)));
    engine.executor->runPending();
  }
}

void BM_FrameIntake_QtNV12_720p(benchmark::State& state) { frameIntake(state, QVideoFrameFormat::Format_NV12); }
BENCHMARK(BM_FrameIntake_QtNV12_720p)->Unit(benchmark::kMillisecond);
void BM_FrameIntake_QtYUYV_720p(benchmark::State& state) { frameIntake(state, QVideoFrameFormat::Format_YUYV); }
BENCHMARK(BM_FrameIntake_QtYUYV_720p)->Unit(benchmark::kMillisecond);
void BM_FrameIntake_QtBGRA_720p(benchmark::State& state) { frameIntake(state, QVideoFrameFormat::Format_BGRA8888); }
BENCHMARK(BM_FrameIntake_QtBGRA_720p)->Unit(benchmark::kMillisecond);

// One frame of the simulated camera (its turn on the clock, the copy handed
// over) into the engine.
void BM_FrameIntake_Simulated_720p(benchmark::State& state) {
  VirtualScheduler scheduler;
  SimulatedCameraService cameras{SimulatedCameraOptions{&scheduler, nullptr, 30, 0, 0, Platform::Android}};
  cameras.scene("1").showPicture(portrait());
  auto camera = cameras.createController({{"1", LensDirection::Front, 270}, ResolutionPreset::High});
  camera->initialize({});
  scheduler.runDue();
  Engine engine(Clock::steady());
  camera->startImageStream([&](CameraImage frame) { engine.validation->runDetect(std::move(frame)); });
  for (auto _ : state) {
    scheduler.advance(33);
    engine.executor->runPending();
  }
}
BENCHMARK(BM_FrameIntake_Simulated_720p)->Unit(benchmark::kMillisecond);

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct SoakResult {
  long frames = 0, analysed = 0;
  long warmKb = 0, endKb = 0, peakKb = 0;
  std::size_t longestQueue = 0;
  bool engineReady = false;
};

// The simulated camera at 30 frames a second showing the portrait and, every
// five seconds, nothing (so frames are rendered anew), into the face engine.
// After each frame the engine's replies are delivered; when a frame went to
// the detection worker, its answer is awaited, so the engine analyses every
// frame its throttle lets through.
SoakResult soak(long frames) {
  VirtualScheduler scheduler;
  SimulatedCameraService cameras{SimulatedCameraOptions{&scheduler, nullptr, 30, 0, 0, Platform::Android}};
  cameras.scene("1").playTimeline({{5000, portrait()}, {5000, QImage()}}, true);
  auto camera = cameras.createController({{"1", LensDirection::Front, 270}, ResolutionPreset::High});
  camera->initialize({});
  scheduler.runDue();
  SchedulerClock clock(scheduler);
  Engine engine(clock);
  SoakResult r;
  r.engineReady = engine.validation->isReady();
  bool taken = false;
  camera->startImageStream([&](CameraImage frame) {
    ++r.frames;
    taken = engine.validation->runDetect(std::move(frame));
  });
  const long warmUp = std::min(frames / 10, 1000L);
  while (r.frames < frames) {
    taken = false;
    const long before = r.frames;
    while (r.frames == before) scheduler.advance(1);
    r.longestQueue = std::max(r.longestQueue, engine.executor->pendingCount());
    if (taken) {
      ++r.analysed;
      engine.executor->runUntil([&] { return !engine.validation->isDetecting() && !engine.validation->isRecog(); },
                                std::chrono::seconds(30));
    }
    engine.executor->runPending();
    if (r.frames == warmUp) r.warmKb = residentKb();
    if (r.frames > warmUp) r.peakKb = std::max(r.peakKb, residentKb());
  }
  r.endKb = residentKb();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  log::setMinLevel(log::Level::Error);
  long soakFrames = 10'000;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--soak_frames=", 14) == 0) soakFrames = std::atol(argv[i] + 14);
    else args.push_back(argv[i]);
  }
  std::map<std::string, double> cpu;
  const auto medians = ekyc_bench::runWithMedians(static_cast<int>(args.size()), args.data(), &cpu);
  auto get = [](const std::map<std::string, double>& m, const char* name) {
    auto it = m.find(name);
    return it == m.end() ? -1.0 : it->second;
  };

  const auto start = std::chrono::steady_clock::now();
  const SoakResult s = soakFrames > 0 ? soak(soakFrames) : SoakResult{};
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::cout << "\nSummary (medians)\n";
  for (const char* name : {"BM_FrameIntake_QtNV12_720p", "BM_FrameIntake_QtYUYV_720p", "BM_FrameIntake_QtBGRA_720p",
                           "BM_FrameIntake_Simulated_720p"})
    if (double v = get(cpu, name); v >= 0)
      std::cout << "  " << name + 3 << ": " << v << " ms of the UI thread's time, " << get(medians, name)
                << " ms elapsed (target <= 1)" << (v <= 1 ? "  ok" : "  OVER") << "\n";
  if (soakFrames > 0) {
    const double growthMb = (s.endKb - s.warmKb) / 1024.0;
    std::cout << "  soak: " << s.frames << " frames at 30 fps (" << seconds << " s), " << s.analysed
              << " analysed by the face engine" << (s.engineReady ? "" : " (detection model absent: engine idle)")
              << "\n  resident memory after warm-up " << s.warmKb / 1024.0 << " MB, peak " << s.peakKb / 1024.0
              << " MB, end " << s.endKb / 1024.0 << " MB: growth " << growthMb << " MB (target < 5)"
              << (growthMb < 5 ? "  ok" : "  OVER") << "\n  longest queue of engine replies: " << s.longestQueue
              << " (frames are never queued: the camera hands each one over or drops it)\n";
  }
  return 0;
}
