// ekyc-check: the validation engine on still pictures.
//
//   ekyc-check face [options] IMAGE|DIR...
//   ekyc-check card --side front|back [options] IMAGE|DIR...
//   ekyc-check match [options] A.jpg B.jpg
//   ekyc-check match --pairs FILE.csv [options]
//
// face: each JPEG is turned into a camera frame (YUV 4:2:0 by default) as the
// chosen camera would deliver it and streamed through the face engine; one
// JSON line per picture with the faces of the capture frame, the detection
// verdict with its head-turn percent and the liveness verdict.
// card: each JPEG goes through the card check as a still picture; one JSON
// line with the class, its acceptability and the crop size.
// match: whether two pictures show the same person; with --pairs, every
// pair of a CSV file (header line, columns file_x,file_y first, paths
// relative to the file's folder).  One JSON line per pair with the score and
// the verdict, and the reason when a side could not be used.
// A folder argument is walked for *.jpg / *.jpeg, with a progress bar on stderr.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "card_validation.h"
#include "common/log.h"
#include "common/platform.h"
#include "ai_service/face_embedder.h"
#include "face_matcher.h"
#include "face_validation.h"
#include "image/frame_builder.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "shared_folder.h"

#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;
using namespace ekyc_sdk;

namespace {

const char* kUsage =
    "usage: ekyc-check face [options] IMAGE|DIR...\n"
    "       ekyc-check card --side front|back [options] IMAGE|DIR...\n"
    "       ekyc-check match [options] A.jpg B.jpg\n"
    "       ekyc-check match --pairs FILE.csv [options]\n"
    "options:\n"
    "  --models DIR           folder holding models/ (default: $EKYC_SHARED_DIR, else the build's shared folder)\n"
    "  --face-model FILE      face detection model (default models/face_detection_back.tflite)\n"
    "  --liveness-model FILE  face classifier model (default: its asset name)\n"
    "  --card-model FILE      card classifier model (default: its asset name)\n"
    "  --embedding-model FILE face embedding model for match (default models/face_embedding_mobilefacenet.tflite)\n"
    "  --threshold T          match: scores at or above T are the same person (default: the engine's)\n"
    "  --pairs FILE.csv       match: the pairs to compare (header line; columns file_x,file_y first)\n"
    "  --screen WxH           screen size in logical units (default 390x844)\n"
    "  --mask L,T,W,H         capture frame (default: the capture screen's frame for that screen)\n"
    "  --platform other|android|ios   rules of that platform (default other)\n"
    "  --camera front|back    camera in use (default: front for face, back for card)\n"
    "  --sensor DEG           sensor orientation; Android frames are made turned by it (default 270 front, 90 back)\n"
    "  --format yuv|bgra      frame format for face (default yuv)\n"
    "  --quiet                no engine log lines\n";

// Filled by parse from the command line; an empty optional means the option was not given, and the
// per-mode default is picked later in sdkConfig and modelFiles. modelsGiven records whether
// --models was typed, because parse fills models with the shared folder afterwards and runMatch
// must still tell the two cases apart.
struct Options {
  std::string mode;
  std::optional<ValidationStep> side;
  std::string models;
  std::string faceModel, livenessModel, cardModel, embeddingModel;
  std::optional<double> threshold;
  std::string pairs;
  bool modelsGiven = false;
  ScreenSize screen{390, 844};
  std::optional<MaskView> mask;
  Platform platform = Platform::Other;
  std::optional<LensDirection> camera;
  std::optional<int> sensor;
  bool bgra = false;
  bool quiet = false;
  std::vector<std::string> inputs;
};

// Prints the reason and then the whole usage text, and exits with status 2, the usage status.
// Being [[noreturn]], parse can call it and carry on as if the check had passed.
[[noreturn]] void fail(const std::string& message) {
  std::cerr << "ekyc-check: " << message << "\n" << kUsage;
  std::exit(2);
}

// Splits text at each sep and needs every part to be one whole, finite number; out is cleared
// first so no earlier value lingers. Example: "390x844" with 'x' gives {390, 844}; "390x" fails on
// the empty last part, "12abc" fails because strtod stops before the end, and "nan" or "inf" fail
// the isfinite test.
bool parseDoubles(const std::string& text, char sep, std::vector<double>& out) {
  out.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(sep, start);
    // With no further separator the part runs to the end of the text.
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    char* stop = nullptr;
    const double v = std::strtod(part.c_str(), &stop);
    // The empty check comes first because strtod on "" yields 0 with stop at the terminator, which
    // would otherwise pass as the number 0.
    if (part.empty() || *stop != '\0' || !std::isfinite(v)) return false;
    out.push_back(v);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// The mode must be argv[1]; every later argument is either an option, which may take the next
// argument as its value, or a picture path. Checks that depend on several options run only after
// the loop, so options may come in any order.
Options parse(int argc, char** argv) {
  Options o;
  if (argc < 2) fail("no mode");
  o.mode = argv[1];
  if (o.mode == "-h" || o.mode == "--help") {
    std::cout << kUsage;
    std::exit(0);
  }
  if (o.mode != "face" && o.mode != "card" && o.mode != "match") fail("unknown mode " + o.mode);
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option as its value and moves i past it, so that value is not
    // read again as an input; with none left it fails.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + a);
      return argv[++i];
    };
    // Reused by each numeric option; parseDoubles clears it before filling it.
    std::vector<double> v;
    if (a == "--side") {
      const std::string s = value();
      if (s == "front") o.side = ValidationStep::CARDFRONT;
      else if (s == "back") o.side = ValidationStep::CARDBACK;
      else fail("--side takes front or back");
    } else if (a == "--models") o.models = value();
    else if (a == "--face-model") o.faceModel = value();
    else if (a == "--liveness-model") o.livenessModel = value();
    else if (a == "--card-model") o.cardModel = value();
    else if (a == "--embedding-model") o.embeddingModel = value();
    else if (a == "--pairs") o.pairs = value();
    else if (a == "--threshold") {
      // The separator is ',', so "0.5" gives one value, while "0.5,0.6" gives two and is refused.
      if (!parseDoubles(value(), ',', v) || v.size() != 1) fail("--threshold takes a number");
      o.threshold = v[0];
    }
    else if (a == "--screen") {
      // Both sides must be above zero: "0x844" and "-390x844" are refused.
      if (!parseDoubles(value(), 'x', v) || v.size() != 2 || v[0] <= 0 || v[1] <= 0) fail("--screen takes WxH");
      o.screen = {v[0], v[1]};
    } else if (a == "--mask") {
      // Four numbers in the order left, top, width, height, as in MaskView's initialiser.
      if (!parseDoubles(value(), ',', v) || v.size() != 4) fail("--mask takes L,T,W,H");
      o.mask = MaskView{v[0], v[1], v[2], v[3]};
    } else if (a == "--platform") {
      const std::string p = value();
      if (p == "android") o.platform = Platform::Android;
      else if (p == "ios") o.platform = Platform::IOS;
      else if (p == "other") o.platform = Platform::Other;
      else fail("--platform takes other, android or ios");
    } else if (a == "--camera") {
      const std::string c = value();
      if (c == "front") o.camera = LensDirection::Front;
      else if (c == "back") o.camera = LensDirection::Back;
      else fail("--camera takes front or back");
    } else if (a == "--sensor") {
      const std::string s = value();
      // The value is compared as text, so only these four spellings pass ("090" does not), and the
      // stoi below then cannot throw.
      if (s != "0" && s != "90" && s != "180" && s != "270") fail("--sensor takes 0, 90, 180 or 270");
      o.sensor = std::stoi(s);
    } else if (a == "--format") {
      const std::string f = value();
      if (f != "yuv" && f != "bgra") fail("--format takes yuv or bgra");
      o.bgra = f == "bgra";
    } else if (a == "--quiet") o.quiet = true;
    else if (a.size() > 1 && a[0] == '-') fail("unknown option " + a);
    else o.inputs.push_back(a);
  }
  // Mode rules: card needs a side; match needs either exactly two pictures or --pairs with no
  // pictures at all; face and card need at least one input.
  if (o.mode == "card" && !o.side) fail("card needs --side front|back");
  if (o.mode == "match") {
    // Without --pairs, two inputs are needed; with --pairs, any input is an error.
    if (o.pairs.empty() ? o.inputs.size() != 2 : !o.inputs.empty())
      fail("match takes two pictures, or --pairs FILE.csv alone");
  } else if (o.inputs.empty()) {
    fail("no pictures");
  }
  // Read before the default is filled in, otherwise every run would look as if --models had been
  // given.
  o.modelsGiven = !o.models.empty();
  if (o.models.empty()) o.models = ekyc_shared::folder().string();
  return o;
}

// The extension is compared without regard to case, so "IMG.JPG" and "a.Jpeg" match; ".jpe" or a
// name without an extension does not.
bool isJpegName(const fs::path& p) {
  std::string ext = p.extension().string();
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".jpg" || ext == ".jpeg";
}

struct Input {
  std::string path;
  bool fromFolder;
};

// Expands the arguments into the pictures to check. A folder is walked recursively for JPEG names
// and its finds are sorted by path, so runs list them in the same order; arguments keep their own
// order. Anything that is not a folder, a missing path included, is kept as given and fails later
// with its own JSON line.
std::vector<Input> collect(const std::vector<std::string>& args) {
  std::vector<Input> out;
  for (const std::string& a : args) {
    std::error_code ec;
    if (fs::is_directory(a, ec)) {
      std::vector<std::string> found;
      // The walk stops at the first error it reports and keeps what it has found so far; folders
      // it may not read are skipped rather than ending the walk.
      for (auto it = fs::recursive_directory_iterator(a, fs::directory_options::skip_permission_denied, ec);
           !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && isJpegName(it->path())) found.push_back(it->path().string());
      // Sorting is per folder argument, not across arguments.
      std::sort(found.begin(), found.end());
      for (auto& f : found) out.push_back({f, true});
    } else {
      out.push_back({a, false});
    }
  }
  return out;
}

// A one-line progress bar on stderr, redrawn in place with a carriage return; a total of 0 turns
// it off.
class Progress {
public:
  explicit Progress(std::size_t total) : total_(total) {}
  void step(std::size_t done, const std::string& name) {
    if (total_ == 0) return;
    constexpr int kWidth = 30;
    // Example: 3 of 10 done gives 3 * 30 / 10 = 9 filled cells; done == total fills all 30.
    const int filled = static_cast<int>(done * kWidth / total_);
    std::cerr << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done << "/" << total_
              << " " << fs::path(name).filename().string().substr(0, 40) << "\x1b[K" << std::flush;
    if (done == total_) std::cerr << "\n";
  }

private:
  std::size_t total_;
};

// Landmarks become a list of [x, y] pairs next to the score and box.
json detectionJson(const Detection& d) {
  json marks = json::array();
  for (const Landmark& l : d.landmarks) marks.push_back({l.x, l.y});
  return {{"score", d.score}, {"xMin", d.xMin}, {"yMin", d.yMin}, {"width", d.width}, {"height", d.height},
          {"landmarks", marks}};
}

// Model paths given on the command line are made absolute against the current folder; the ones not
// given keep ModelFiles' own values, which are resolved against the models directory.
ModelFiles modelFiles(const Options& o) {
  ModelFiles m;
  m.directory = o.models;
  if (!o.faceModel.empty()) m.faceDetection = fs::absolute(o.faceModel).string();
  if (!o.livenessModel.empty()) m.faceLiveness = fs::absolute(o.livenessModel).string();
  if (!o.cardModel.empty()) m.cardLiveness = fs::absolute(o.cardModel).string();
  return m;
}

// Builds the engine settings from the options. Without --mask the capture screen's frame for the
// screen size is used, liveness for face and card otherwise. The lens defaults to front for face
// and back for card; the camera id is "1" for front, "0" for back, and the sensor angle defaults
// to 270 front, 90 back. Example: a face run with no options gives front lens "1" at 270 degrees.
SdkConfig sdkConfig(const Options& o, bool face) {
  SdkConfig c;
  c.screenSize = o.screen;
  c.maskView = o.mask ? *o.mask : (face ? SdkConfig::livenessMask(o.screen) : SdkConfig::cardMask(o.screen));
  c.validationStep = o.side.value_or(ValidationStep::CARDFRONT);
  c.platform = o.platform;
  const LensDirection lens = o.camera.value_or(face ? LensDirection::Front : LensDirection::Back);
  c.cameraDescription = {lens == LensDirection::Front ? "1" : "0", lens,
                         o.sensor.value_or(lens == LensDirection::Front ? 270 : 90)};
  return c;
}

// Runs each picture through the face engine on a manual executor and clock, so queued work and
// time only move when this loop moves them. Each picture yields one JSON line: the decoded file's
// error, or the frame, detections and verdicts the callbacks stored. Exit status 1 when any
// picture failed.
int runFace(const Options& o, const std::vector<Input>& inputs) {
  using namespace std::chrono_literals;
  auto executor = std::make_shared<ManualExecutor>();
  ManualClock clock(0);
  EngineContext ctx{executor, &clock, modelFiles(o)};
  const SdkConfig config = sdkConfig(o, true);

  // The flags record whether each callback fired for the current picture; detection is what the
  // loop checks.
  struct Result {
    bool detection = false, liveness = false;
    json out;
  } r;
  // Both callbacks write into r by reference, and r is reset before each picture, so they must
  // only fire while that picture is being processed.
  FaceValidation engine(
      config,
      [&](const std::vector<Detection>& dets, const RgbImage& crop, bool ok, std::string_view name,
          std::string_view en, double percent) {
        json list = json::array();
        for (const Detection& d : dets) list.push_back(detectionJson(d));
        r.out["detections"] = list;
        r.out["crop"] = {crop.width, crop.height};
        r.out["detection"] = {{"name", name}, {"valid", ok}, {"message", en},
                              {"percent", std::isnan(percent) ? json(nullptr) : json(percent)}};
        r.detection = true;
      },
      [&](bool ok, std::string_view name, std::string_view vn) {
        r.out["liveness"] = {{"name", name}, {"valid", ok}, {"message", vn}};
        r.liveness = true;
      },
      ctx);
  // Runs queued startup work until the engine reports it is done, for at most 120 seconds.
  executor->runUntil([&] { return engine.startupFinished(); }, 120s);
  if (!engine.isReady()) {
    std::cerr << "ekyc-check: the face detection model did not load (see the log above)\n";
    return 1;
  }
  // Only the face detection model is required; without the classifier the run goes on.
  if (!engine.isLivenessReady()) std::cerr << "ekyc-check: no face classifier; liveness verdicts fall back to NO_FACE/TWO_FACE\n";

  const bool folders = std::any_of(inputs.begin(), inputs.end(), [](const Input& i) { return i.fromFolder; });
  // The bar appears only when some input came from a folder walk; a list of named files gets none.
  Progress progress(folders ? inputs.size() : 0);
  int failures = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& path = inputs[i].path;
    // Reset first so a picture whose callbacks do not fire cannot inherit the previous picture's
    // results.
    r = Result{};
    r.out["file"] = path;
    jpeg::Decoded decoded = jpeg::readPicture(path);
    const std::optional<RgbImage>& picture = decoded.image;
    if (!picture) {
      r.out["error"] = decoded.error;
      ++failures;
    } else {
      // The frame as the sensor delivers it: the engine turns Android frames
      // clockwise by the sensor orientation, so they are made turned back.
      RgbImage sensorView = config.platform == Platform::Android
                                ? ImageUtils::rotateClockwise(*picture, (360 - config.cameraDescription.sensorOrientation) % 360)
                                : *picture;
      CameraImage frame = o.bgra ? makeBgraFrame(sensorView) : makeYuv420Frame(sensorView, {2, 0, 0});
      r.out["frame"] = {{"format", o.bgra ? "bgra8888" : "yuv420"}, {"width", frame.width}, {"height", frame.height}};
      // Moves the manual clock on by the engine's throttle interval so that each frame is far
      // enough from the previous one to be taken.
      clock.advance(FaceValidation::kThrottleMs);
      // A false return means the engine refused the frame; no callback is then awaited.
      if (!engine.runDetect(std::move(frame))) {
        r.out["error"] = "frame not taken";
        ++failures;
      } else {
        // Waits until both detection and recognition are idle, so the liveness callback has had
        // its chance to run before the line is printed.
        executor->runUntil([&] { return !engine.isDetecting() && !engine.isRecog(); }, 120s);
        // The frame was taken but the detection callback never fired within the wait.
        if (!r.detection) {
          r.out["error"] = "frame not analysed";
          ++failures;
        }
      }
    }
    // std::endl flushes each line, so a reader of stdout sees every result as soon as it is
    // printed.
    std::cout << r.out.dump() << std::endl;
    progress.step(i + 1, path);
  }
  return failures == 0 ? 0 : 1;
}

// Stores what the card engine passes to takePicture; called tells whether the callback ran at all.
struct CardRecorder : CardValidationCallBack {
  std::optional<RgbImage> image;
  std::optional<CardValidationClass> cardClass;
  bool isValid = false;
  bool called = false;
  void takePicture(std::optional<RgbImage> i, std::optional<CardValidationClass> c, bool ok) override {
    image = std::move(i);
    cardClass = c;
    isValid = ok;
    called = true;
  }
};

// Checks each picture as a still through the card engine on the real steady clock. A model that
// fails to load is reported but does not stop the run; every picture then counts as a failure.
// Each line holds the picture size after EXIF rotation and the crop rectangle the configuration
// gives for it.
int runCard(const Options& o, const std::vector<Input>& inputs) {
  using namespace std::chrono_literals;
  auto executor = std::make_shared<ManualExecutor>();
  EngineContext ctx{executor, &Clock::steady(), modelFiles(o)};
  const SdkConfig config = sdkConfig(o, false);
  CardRecorder rec;
  CardValidation engine(config, rec, ctx);
  executor->runUntil([&] { return engine.loadFinished(); }, 120s);
  if (!engine.isModelReady()) std::cerr << "ekyc-check: the card model did not load; every check reports no class\n";

  const bool folders = std::any_of(inputs.begin(), inputs.end(), [](const Input& i) { return i.fromFolder; });
  Progress progress(folders ? inputs.size() : 0);
  int failures = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& path = inputs[i].path;
    // A fresh recorder per picture, so a callback that does not come leaves no class rather than
    // the previous one.
    rec = CardRecorder{};
    json out{{"file", path}, {"side", o.side == ValidationStep::CARDFRONT ? "front" : "back"}};
    if (auto bytes = jpeg::readFile(path)) {
      if (auto info = jpeg::readInfo(*bytes)) {
        // EXIF orientations 5 to 8 include a quarter turn, so width and height swap: a 4000 x 3000
        // file with orientation 6 is 3000 x 4000 upright.
        const bool swapped = info->orientation >= 5;
        const int w = swapped ? info->height : info->width, h = swapped ? info->width : info->height;
        // The crop the capture frame gives on the upright picture; a file that cannot be read or
        // parsed gets no picture or crop keys.
        const PixelRect crop = ImageUtils::cropRect(w, h, config);
        out["picture"] = {w, h};
        out["crop"] = {{"left", crop.left}, {"top", crop.top}, {"width", crop.width}, {"height", crop.height}};
      }
    }
    // The recorder is read straight after this call.
    engine.detectFromFile(path);
    // No class counts as a failure, with the engine's last failure text as the reason.
    if (rec.cardClass) {
      out["class"] = name(*rec.cardClass);
      out["index"] = static_cast<int>(*rec.cardClass);
      out["message"] = message(*rec.cardClass);
    } else {
      out["class"] = nullptr;
      out["error"] = engine.lastFailure();
      ++failures;
    }
    // Printed in every case; it stays false when takePicture was not called.
    out["acceptable"] = rec.isValid;
    if (rec.image) out["upload"] = {rec.image->width, rec.image->height};
    std::cout << out.dump() << std::endl;
    progress.step(i + 1, path);
  }
  return failures == 0 ? 0 : 1;
}


// One line of a CSV file split into fields: commas separate, a field in
// double quotes may hold commas and doubled quotes.
std::vector<std::string> csvFields(const std::string& line) {
  // Starts with one empty field, so an empty line gives one empty field and "a," gives "a" and "".
  // A quote switches quoting on wherever it appears; inside quotes a doubled quote is one literal
  // quote. Example: a,"b,""c""",d gives a / b,"c" / d.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // Spaces and tabs are trimmed after unquoting, so those at the ends of a quoted value are
  // removed too.
  for (std::string& f : fields) {
    const auto first = f.find_first_not_of(" \t");
    const auto last = f.find_last_not_of(" \t");
    f = first == std::string::npos ? std::string() : f.substr(first, last - first + 1);
  }
  return fields;
}

struct Pair {
  std::string x, y;        // as written (the JSON line repeats them)
  fs::path pathX, pathY;   // where the pictures are
};

// The pairs of a CSV file; fails (exit status 2) on a file that cannot be
// read or whose header does not start with file_x,file_y.
std::vector<Pair> readPairs(const std::string& file) {
  // Read in binary mode, so line ends are handled here. The line number counts every physical
  // line, blank ones included, so error messages point at the right line. Columns after the first
  // two are ignored, and relative paths are taken from the CSV file's folder, not the current one.
  // A file holding only blank lines ends with no header and fails.
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("cannot read " + file);
  const fs::path folder = fs::path(file).parent_path();
  std::vector<Pair> pairs;
  std::string line;
  bool header = true;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Drops the carriage return of a CRLF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte order mark
    // Lines of only spaces and tabs are skipped, also before the header.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::vector<std::string> f = csvFields(line);
    if (header) {
      if (f.size() < 2 || f[0] != "file_x" || f[1] != "file_y")
        fail(file + ": the header must start with file_x,file_y");
      header = false;
      continue;
    }
    if (f.size() < 2 || f[0].empty() || f[1].empty())
      fail(file + ":" + std::to_string(number) + ": needs two file names");
    const auto resolve = [&](const std::string& name) {
      const fs::path p(name);
      // An absolute path is kept as written.
      return p.is_absolute() ? p : folder / p;
    };
    pairs.push_back({f[0], f[1], resolve(f[0]), resolve(f[1])});
  }
  if (header) fail(file + ": no header line");
  return pairs;
}

// Example: "a.jpg: " followed by the problem text, then " (detail)" only when the side has detail
// text.
std::string sideError(const std::string& file, const MatchedFace& face) {
  std::string text = file + ": " + std::string(faceProblemText(face.problem));
  if (!face.detail.empty()) text += " (" + face.detail + ")";
  return text;
}

// Chooses the embedding model: --embedding-model first; otherwise, when --models was not given,
// the shared folder's file if it yields one; otherwise the asset name resolved in the models
// directory. The detection model comes from modelFiles. Pictures are decoded with the matcher's
// own decode options. A pair that gets no score is a failure and makes the exit status 1.
int runMatch(const Options& o) {
  std::string embedding = o.embeddingModel;
  if (embedding.empty()) {
    // Without --models the setup step's copy serves when the shared folder lacks the model.
    const std::optional<fs::path> shared = o.modelsGiven ? std::nullopt : ekyc_shared::file(FaceEmbedder::kModelAsset);
    embedding = shared ? shared->string() : ModelFiles{o.models}.resolve(FaceEmbedder::kModelAsset);
  }
  ModelFiles files = modelFiles(o);
  FaceMatcherSettings settings;
  if (o.threshold) settings.threshold = *o.threshold;
  FaceMatcher matcher(settings);
  if (!matcher.loadModels(files.resolve(files.faceDetection), fs::absolute(embedding).string())) {
    std::cerr << "ekyc-check: " << matcher.loadError() << "\n";
    return 1;
  }
  std::vector<Pair> pairs;
  // Two pictures given directly are paths from the current folder, printed as typed.
  if (o.pairs.empty()) pairs.push_back({o.inputs[0], o.inputs[1], o.inputs[0], o.inputs[1]});
  else pairs = readPairs(o.pairs);

  // The bar is shown only for a --pairs run with stderr on a terminal, so piped runs and single
  // pairs stay quiet.
  Progress progress(!o.pairs.empty() && ::isatty(STDERR_FILENO) ? pairs.size() : 0);
  int failures = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    // Keys in the order a reader expects them: the pair, the score, the verdict, the reason.
    nlohmann::ordered_json out{{"file_x", p.x}, {"file_y", p.y}};
    const FaceMatchResult r = matcher.compare(jpeg::readPicture(p.pathX.string(), FaceMatcher::decodeOptions()),
                                              jpeg::readPicture(p.pathY.string(), FaceMatcher::decodeOptions()));
    // A pair without a score prints null.
    out["score"] = r.score ? nlohmann::ordered_json(*r.score) : nlohmann::ordered_json(nullptr);
    out["same_person"] = r.samePerson;
    std::vector<std::string> errors;
    if (!r.error.empty()) errors.push_back(r.error);
    // A side is named only when it is unusable and has a problem other than None.
    if (!r.first.usable() && r.first.problem != FaceProblem::None) errors.push_back(sideError(p.x, r.first));
    if (!r.second.usable() && r.second.problem != FaceProblem::None) errors.push_back(sideError(p.y, r.second));
    // An unscored pair always gets some reason, "not scored" when nothing more specific is known.
    if (!r.scored()) {
      ++failures;
      if (errors.empty()) errors.push_back("not scored");
    }
    if (!errors.empty()) {
      std::string text;
      // All reasons joined into one string, separated by "; ".
      for (const std::string& e : errors) text += (text.empty() ? "" : "; ") + e;
      out["error"] = text;
    }
    std::cout << out.dump() << std::endl;
    // The bar shows the second picture of the pair.
    progress.step(i + 1, p.y);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

// --quiet keeps only error log lines. Match reads its own pairs, so only face and card expand
// folders through collect; any mode other than face that reaches the last line is card.
int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  if (o.quiet) log::setMinLevel(log::Level::Error);
  if (o.mode == "match") return runMatch(o);
  const std::vector<Input> inputs = collect(o.inputs);
  return o.mode == "face" ? runFace(o, inputs) : runCard(o, inputs);
}
