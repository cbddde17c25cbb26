// A whole face match of two 1080p JPEG pictures (decode both, detect, align,
// both faces through the embedding network in one run), single-threaded, and
// its phases, from the shared development faces.  The summary compares the
// median with its target.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "ai_service/detector.h"
#include "ai_service/face_alignment.h"
#include "ai_service/face_embedder.h"
#include "common/log.h"
#include "face_matcher.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "shared_folder.h"
#include "support/median_run.h"

using namespace ekyc_sdk;

namespace {

// A development face as a phone's 1080x1920 JPEG (quality 90), or nothing.
std::vector<std::uint8_t> phonePicture(const char* name) {
  const auto path = ekyc_shared::file(std::string("faces/") + name + ".jpg");
  if (!path) return {};
  jpeg::Decoded d = jpeg::readPicture(path->string());
  if (!d) return {};
  // Fitted into 1080x1920 on a grey ground, the face at the size it had.
  RgbImage canvas(1080, 1920);
  std::fill(canvas.pixels.begin(), canvas.pixels.end(), RgbImage::pack(120, 120, 120));
  const double scale = std::min({1.0, 1080.0 / d.image->width, 1920.0 / d.image->height});
  const RgbImage fitted = ImageUtils::resizeNearest(*d.image, static_cast<int>(d.image->width * scale),
                                                    static_cast<int>(d.image->height * scale));
  const int left = (1080 - fitted.width) / 2, top = (1920 - fitted.height) / 2;
  for (int y = 0; y < fitted.height; ++y)
    for (int x = 0; x < fitted.width; ++x) canvas.at(left + x, top + y) = fitted.at(x, y);
  return jpeg::encode(canvas, 90);
}

struct Inputs {
  std::vector<std::uint8_t> first, second;
  std::string detection, embedding;
  bool ok() const { return !first.empty() && !second.empty() && !detection.empty() && !embedding.empty(); }
};

const Inputs& inputs() {
  static const Inputs in = [] {
    Inputs i{phonePicture("person_a_1"), phonePicture("person_a_2"), {}, {}};
    if (auto p = ekyc_shared::file(Detector::kModelAsset)) i.detection = p->string();
    if (auto p = ekyc_shared::file(FaceEmbedder::kModelAsset)) i.embedding = p->string();
    return i;
  }();
  return in;
}

bool loadMatcher(benchmark::State& state, FaceMatcher& matcher) {
  if (!inputs().ok()) {
    state.SkipWithError("shared faces or models missing (set EKYC_SHARED_DIR)");
    return false;
  }
  if (!matcher.loadModels(inputs().detection, inputs().embedding)) {
    state.SkipWithError(matcher.loadError().c_str());
    return false;
  }
  return true;
}

void BM_FaceMatch_Two1080pJpegs(benchmark::State& state) {
  FaceMatcher matcher;
  if (!loadMatcher(state, matcher)) return;
  for (auto _ : state) {
    const FaceMatchResult r = matcher.compareEncoded(inputs().first, inputs().second);
    if (!r.scored()) {
      state.SkipWithError("the pictures were not matched");
      break;
    }
    benchmark::DoNotOptimize(r.score);
  }
}
BENCHMARK(BM_FaceMatch_Two1080pJpegs)->Unit(benchmark::kMillisecond);

// The phases on one picture, as the match runs them: decoded at half size.
void BM_Phase_DecodeOne1080pJpeg(benchmark::State& state) {
  if (!inputs().ok()) return state.SkipWithError("shared faces missing");
  for (auto _ : state) benchmark::DoNotOptimize(jpeg::decodePicture(inputs().first, FaceMatcher::decodeOptions()));
}
BENCHMARK(BM_Phase_DecodeOne1080pJpeg)->Unit(benchmark::kMillisecond);

void BM_Phase_DetectFacesOne1080p(benchmark::State& state) {
  FaceMatcher matcher;
  if (!loadMatcher(state, matcher)) return;
  const RgbImage picture = *jpeg::decodePicture(inputs().first, FaceMatcher::decodeOptions()).image;
  for (auto _ : state) benchmark::DoNotOptimize(matcher.detectFaces(picture));
}
BENCHMARK(BM_Phase_DetectFacesOne1080p)->Unit(benchmark::kMillisecond);

void BM_Phase_AlignOneFace(benchmark::State& state) {
  FaceMatcher matcher;
  if (!loadMatcher(state, matcher)) return;
  const RgbImage picture = *jpeg::decodePicture(inputs().first, FaceMatcher::decodeOptions()).image;
  const auto faces = matcher.detectFaces(picture);
  if (!faces || faces->empty()) return state.SkipWithError("no face");
  const auto aligned = alignFace(faces->front(), picture.width, picture.height);
  for (auto _ : state) benchmark::DoNotOptimize(sampleAlignedCrop(picture, aligned->toCrop));
}
BENCHMARK(BM_Phase_AlignOneFace)->Unit(benchmark::kMillisecond);

void BM_Phase_EmbedTwoFaces(benchmark::State& state) {
  if (!inputs().ok()) return state.SkipWithError("shared models missing");
  FaceEmbedder embedder;
  if (!embedder.loadModelFile(inputs().embedding)) return state.SkipWithError(embedder.loadError().c_str());
  embedder.embed(RgbImage(112, 112), RgbImage(112, 112));  // the first run, as the matcher does at load
  RgbImage a(112, 112), b(112, 112);
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    a.pixels[i] = RgbImage::pack(i & 255, (i >> 3) & 255, 90);
    b.pixels[i] = RgbImage::pack(40, i & 255, (i >> 2) & 255);
  }
  for (auto _ : state) benchmark::DoNotOptimize(embedder.embed(a, b));
}
BENCHMARK(BM_Phase_EmbedTwoFaces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  log::setMinLevel(log::Level::Error);
  std::map<std::string, double> cpu;
  const auto medians = ekyc_bench::runWithMedians(argc, argv, &cpu);
  std::cout << "\nSummary (medians)\n";
  // On a loaded machine the wall time includes waiting for a core; the CPU
  // time is what the match takes on a core of its own.
  if (auto it = medians.find("BM_FaceMatch_Two1080pJpegs"); it != medians.end()) {
    const double c = cpu["BM_FaceMatch_Two1080pJpegs"];
    std::cout << "  face match of two 1080p JPEG pictures (target <= 80 ms): wall " << it->second << " ms"
              << (it->second <= 80 ? " ok" : " OVER") << ", cpu " << c << " ms" << (c <= 80 ? " ok" : " OVER") << "\n";
  }
  return 0;
}
