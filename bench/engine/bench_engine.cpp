// Benchmarks of the validation engine's hot paths:
//   - exact YUV 4:2:0 -> RGB of a 1280x720 frame, against libyuv's I420ToABGR
//     (same output layout, its own fixed-point BT.601) on the same frame;
//   - the detection worker's whole step for a 1280x720 YUV frame (convert,
//     turn 270 degrees, crop to the liveness frame, two detector runs);
//   - the card check of a 1080p JPEG file (read, decode, orientation, crop,
//     classify with a MobileNet V2 sized classifier, resize for upload).
// After the run a summary compares the medians with their targets.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "ai_service/detector.h"
#include "card_validation.h"
#include "common/log.h"
#include "common/platform.h"
#include "image/frame_builder.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "shared_folder.h"
#include "testing/model_writer.h"
#include "support/median_run.h"
#include "utils/detect_isolate.h"

namespace fs = std::filesystem;
using namespace ekyc_sdk;

namespace {

fs::path sharedDir() { return ekyc_shared::folder(); }

// A 1280x720 picture with a face: the portrait stretched, or a gradient when
// the photo is absent.
const RgbImage& picture720p() {
  static const RgbImage img = [] {
    if (auto bytes = jpeg::readFile((sharedDir() / "photos/portrait.jpg").string()))
      if (auto p = jpeg::decode(*bytes)) return ImageUtils::resizeNearest(*p, 1280, 720);
    RgbImage g(1280, 720);
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) g.at(x, y) = RgbImage::pack(x & 255, y & 255, (x + y) & 255);
    return g;
  }();
  return img;
}

void BM_Yuv420ToRgb_Exact(benchmark::State& state) {
  const CameraImage frame = makeYuv420Frame(picture720p(), {1, 0, 0});
  for (auto _ : state) {
    auto img = ImageUtils::convertYUV420ToImage(frame);
    benchmark::DoNotOptimize(img->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_Yuv420ToRgb_Exact)->Unit(benchmark::kMillisecond);

void BM_Yuv420ToRgb_LibyuvI420ToABGR(benchmark::State& state) {
  const CameraImage frame = makeYuv420Frame(picture720p(), {1, 0, 0});
  for (auto _ : state) {
    // Allocated per frame as the engine's conversion does, for a fair match.
    RgbImage out(1280, 720);
    libyuv::I420ToABGR(frame.planes[0].bytes.data(), 1280, frame.planes[1].bytes.data(), frame.planes[1].bytesPerRow,
                       frame.planes[2].bytes.data(), frame.planes[2].bytesPerRow,
                       reinterpret_cast<std::uint8_t*>(out.pixels.data()), 1280 * 4, 1280, 720);
    benchmark::DoNotOptimize(out.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_Yuv420ToRgb_LibyuvI420ToABGR)->Unit(benchmark::kMillisecond);

void BM_Rotate270_720p(benchmark::State& state) {
  const RgbImage& img = picture720p();
  for (auto _ : state) {
    RgbImage r = ImageUtils::rotateClockwise(img, 270);
    benchmark::DoNotOptimize(r.pixels.data());
  }
}
BENCHMARK(BM_Rotate270_720p)->Unit(benchmark::kMillisecond);

// One detector run on the whole upright frame (a part of the worker step).
// The face detection model from the shared folder, or the benchmark skipped
// with the reason.
runtime::LoadResult loadFaceModel(benchmark::State& state) {
  auto loaded = runtime::Interpreter::fromFile((sharedDir() / "models/face_detection_back.tflite").string());
  if (!loaded) state.SkipWithError(("face detection model not found: " + loaded.error).c_str());
  return loaded;
}

// A liveness screen of 390x844 with the front camera of an Android phone.
SdkConfig livenessScreenConfig() {
  SdkConfig config;
  config.screenSize = {390, 844};
  config.maskView = SdkConfig::livenessMask(config.screenSize);
  config.cameraDescription = {"1", LensDirection::Front, 270};
  config.platform = Platform::Android;
  return config;
}

// The sensor's view: the upright picture a quarter turn the other way.
CameraImage sensorFrame720p() {
  return makeYuv420Frame(ImageUtils::rotateClockwise(picture720p(), 90), {2, 0, 0});
}

void BM_DetectorPredict_720p(benchmark::State& state) {
  auto loaded = loadFaceModel(state);
  if (!loaded) return;
  Detector detector(runtime::InterpreterHandle{loaded.interpreter.get()});
  for (auto _ : state) {
    auto faces = detector.predict(picture720p());
    benchmark::DoNotOptimize(faces);
  }
}
BENCHMARK(BM_DetectorPredict_720p)->Unit(benchmark::kMillisecond);

void BM_DetectionWorkerStep_720p(benchmark::State& state) {
  auto loaded = loadFaceModel(state);
  if (!loaded) return;
  const SdkConfig config = livenessScreenConfig();
  const CameraImage frame = sensorFrame720p();
  const IsolateData request{frame, runtime::InterpreterHandle{loaded.interpreter.get()}, {}, config};
  std::size_t faces = 0;
  for (auto _ : state) {
    DetectReply reply = DetectIsolate::process(request);
    if (!reply.ok) {
      state.SkipWithError("detection step failed");
      break;
    }
    faces = reply.detections.size();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_DetectionWorkerStep_720p)->Unit(benchmark::kMillisecond);

// The same step as above, phase by phase, each phase's mean time per frame as
// a counter (ms): where the step's time goes beyond the two detector runs.
void BM_DetectionWorkerStepPhases_720p(benchmark::State& state) {
  auto loaded = loadFaceModel(state);
  if (!loaded) return;
  const SdkConfig config = livenessScreenConfig();
  const CameraImage frame = sensorFrame720p();
  const runtime::InterpreterHandle handle{loaded.interpreter.get()};
  using Clock = std::chrono::steady_clock;
  enum { kConvertUpright, kDetector, kWhole, kCrop, kInCrop, kFree, kPhases };
  static const char* const names[kPhases] = {"convert_upright", "new_detector", "predict_whole",
                                             "crop", "predict_crop", "release"};
  double total[kPhases] = {};
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    auto lap = [&](int phase) {
      const Clock::time_point t = Clock::now();
      total[phase] += std::chrono::duration<double, std::milli>(t - t0).count();
      t0 = t;
    };
    {
      std::optional<RgbImage> upright = ImageUtils::convertCameraImageUpright(frame, config.cameraDescription, config.platform);
      if (!upright) {
        state.SkipWithError("frame not converted");
        break;
      }
      const RgbImage& image = *upright;
      lap(kConvertUpright);
      Detector detector(handle);
      lap(kDetector);
      auto whole = detector.predict(image);
      lap(kWhole);
      RgbImage crop = ImageUtils::cropImage(image, config);
      lap(kCrop);
      auto inCrop = detector.predict(crop);
      lap(kInCrop);
      benchmark::DoNotOptimize(whole);
      benchmark::DoNotOptimize(inCrop);
    }
    lap(kFree);
  }
  for (int p = 0; p < kPhases; ++p)
    state.counters[names[p]] = total[p] / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_DetectionWorkerStepPhases_720p)->Unit(benchmark::kMillisecond);

struct NullCallback : CardValidationCallBack {
  bool ok = false;
  void takePicture(std::optional<RgbImage> image, std::optional<CardValidationClass>, bool) override {
    ok = image.has_value();
    benchmark::DoNotOptimize(image);
  }
};

void BM_CardCheck_1080pJpeg(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "ekyc-bench-engine";
  fs::create_directories(dir / "models");
  const std::string modelName = "models/card.tflite";
  jpeg::writeFile((dir / modelName).string(), runtime::mobileNetV2Classifier(224, 26, 1.0f, 7));
  // A phone picture: 1920x1080 sensor data tagged to be shown turned a quarter.
  const RgbImage upright = ImageUtils::resizeNearest(picture720p(), 1080, 1920);
  const std::string photo = (dir / "card.jpg").string();
  jpeg::writeFile(photo, jpeg::encode(ImageUtils::rotateClockwise(upright, 270), 95, 6));

  SdkConfig config;
  config.screenSize = {390, 844};
  config.maskView = SdkConfig::cardMask(config.screenSize);
  config.validationStep = ValidationStep::CARDFRONT;
  auto executor = std::make_shared<ManualExecutor>();
  NullCallback callback;
  CardValidation engine(config, callback, EngineContext{executor, &Clock::steady(), ModelFiles{dir.string(), {}, {}, modelName}});
  executor->runUntil([&] { return engine.loadFinished(); }, std::chrono::seconds(120));
  if (!engine.isModelReady()) {
    state.SkipWithError("card test model did not load");
    return;
  }
  for (auto _ : state) {
    engine.detectFromFile(photo);
    if (!callback.ok) {
      state.SkipWithError("card check failed");
      break;
    }
  }
}
BENCHMARK(BM_CardCheck_1080pJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  log::setMinLevel(log::Level::Error);
  const auto medians = ekyc_bench::runWithMedians(argc, argv);

  auto get = [&](const char* name) -> double {
    auto it = medians.find(name);
    return it == medians.end() ? -1 : it->second;
  };
  std::cout << "\nSummary (medians)\n";
  const double exact = get("BM_Yuv420ToRgb_Exact"), lib = get("BM_Yuv420ToRgb_LibyuvI420ToABGR");
  if (exact > 0 && lib > 0)
    std::cout << "  YUV420->RGB 1280x720: exact " << exact << " ms, libyuv " << lib << " ms, ratio " << exact / lib
              << " (target <= 3)" << (exact / lib <= 3 ? "  ok" : "  OVER") << "\n";
  if (double w = get("BM_DetectionWorkerStep_720p"); w > 0)
    std::cout << "  detection worker step 1280x720: " << w << " ms (target <= 25)" << (w <= 25 ? "  ok" : "  OVER") << "\n";
  if (double c = get("BM_CardCheck_1080pJpeg"); c > 0)
    std::cout << "  card check 1080p JPEG: " << c << " ms (target <= 60)" << (c <= 60 ? "  ok" : "  OVER") << "\n";
  return 0;
}
