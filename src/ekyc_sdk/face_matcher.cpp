/*
 * Decides whether two pictures show the same person. Each picture goes through prepare(): the
 * detector runs on a black-padded square miniature of it, the widest face is checked against the
 * face-count and size settings, a face that is large in the picture is detected again in a bigger
 * square for better key points, and the aligned crop is sampled. finish() then runs both crops
 * through the embedder in one call, scores them by cosine and wipes the crops and the embedding
 * output. The compare overloads differ only in how they get the two upright pictures, and each
 * needs loadModels() to have succeeded, or a readable side yields an error instead of a face.
 * BestFaceFrame separately keeps the frame with the largest single face.
 */
#include "face_matcher.h"

#include <algorithm>
#include <cmath>

#include "ai_service/detector.h"
#include "ai_service/face_embedder.h"
#include "common/log.h"
#include "image/jpeg.h"
#include "utils/wipe.h"

namespace ekyc_sdk {

namespace {

// The detector's input side: pictures are scaled to fit it whole, keeping
// their shape, so that boxes and key points are not distorted.
constexpr int kDetectorSide = 256;

// The part of the picture inside `region` (a square that may reach beyond the
// picture, which counts as black) scaled to side x side: each output pixel
// the mean of the picture pixels it covers, or the nearest one when the
// region is smaller than the output.
RgbImage squareMiniature(const RgbImage& picture, PixelRect region, int side) {
  RgbImage out(side, side);
  // Starting all black makes any output pixel whose source falls outside the picture, or that no
  // source pixel reaches, stay black.
  std::fill(out.pixels.begin(), out.pixels.end(), RgbImage::pack(0, 0, 0));
  const std::int64_t span = region.width;
  if (span <= 0) return out;
  // Enlarging: nearest-neighbour sampling. For example, span 128 and side 256 map output row 255
  // to source row top + 255*128/256 = top + 127.
  if (span < side) {
    for (int y = 0; y < side; ++y) {
      const std::int64_t sy = region.top + y * span / side;
      if (sy < 0 || sy >= picture.height) continue;
      for (int x = 0; x < side; ++x) {
        const std::int64_t sx = region.left + x * span / side;
        if (sx >= 0 && sx < picture.width) out.at(x, y) = picture.at(static_cast<int>(sx), static_cast<int>(sy));
      }
    }
    return out;
  }
  // Shrinking: only the part of the region that overlaps the picture is visited, so a partly
  // covered output pixel averages just the picture pixels inside it.
  const int x0 = std::max(0, region.left), x1 = static_cast<int>(std::min<std::int64_t>(picture.width, region.left + span));
  const int y0 = std::max(0, region.top), y1 = static_cast<int>(std::min<std::int64_t>(picture.height, region.top + span));
  // The region lies wholly outside the picture, so the miniature stays black.
  if (x0 >= x1 || y0 >= y1) return out;
  std::vector<int> column(static_cast<std::size_t>(x1 - x0));
  // Output column of each source column, computed once. For example, span 512 and side 256 send
  // source columns 0 and 1 to output column 0, so each output pixel averages a 2x2 block.
  for (int x = x0; x < x1; ++x) column[x - x0] = static_cast<int>((x - std::int64_t{region.left}) * side / span);
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(side) * 3), counts(static_cast<std::size_t>(side));
  // Output row of the first visited source row; source rows are walked in ascending order, so
  // their output row never decreases and each output row is accumulated in one stretch.
  int row = static_cast<int>((y0 - std::int64_t{region.top}) * side / span);
  // Writes the rounded per-channel means of one output row, then clears the sums and counts for
  // the next row.
  const auto flush = [&](int dy) {
    for (int dx = 0; dx < side; ++dx) {
      const std::uint32_t n = counts[dx];
      if (n == 0) continue;
      // Adding n/2 before dividing rounds to nearest: a sum of 5 over 2 pixels gives 3.
      const auto mean = [&](int c) { return static_cast<std::uint8_t>((sums[dx * 3 + c] + n / 2) / n); };
      out.at(dx, dy) = RgbImage::pack(mean(0), mean(1), mean(2));
    }
    std::fill(sums.begin(), sums.end(), 0u);
    std::fill(counts.begin(), counts.end(), 0u);
  };
  for (int y = y0; y < y1; ++y) {
    const int dy = static_cast<int>((y - std::int64_t{region.top}) * side / span);
    // Moving on to a new output row: the finished one is written out first.
    if (dy != row) {
      flush(row);
      row = dy;
    }
    const std::uint32_t* src = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = src[x];
      const int dx = column[x - x0];
      sums[dx * 3] += RgbImage::red(p);
      sums[dx * 3 + 1] += RgbImage::green(p);
      sums[dx * 3 + 2] += RgbImage::blue(p);
      ++counts[dx];
    }
  }
  // The last output row has no following source row to trigger its flush.
  flush(row);
  return out;
}

// Converts a detection in fractions of the picture to whole pixels, each edge rounded half away
// from zero and clamped to the picture, with width and height taken from the clamped edges.
PixelRect pixelBox(const Detection& d, int width, int height) {
  const double left = d.xMin * width, top = d.yMin * height;
  const double right = left + d.width * width, bottom = top + d.height * height;
  const auto clampTo = [](double v, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(ImageUtils::roundHalfAway(v), 0, limit));
  };
  const int l = clampTo(left, width), t = clampTo(top, height);
  return PixelRect{l, t, clampTo(right, width) - l, clampTo(bottom, height) - t};
}

// Overwrites the pixel memory before dropping it, so no face picture stays behind in freed memory.
void wipe(RgbImage& image) {
  wipeVector(image.pixels);
  image = RgbImage{};
}

}  // namespace

// None, and any value not listed, gives an empty name.
std::string_view faceProblemName(FaceProblem problem) {
  switch (problem) {
    case FaceProblem::PictureUnreadable: return "picture_unreadable";
    case FaceProblem::NoFace: return "no_face";
    case FaceProblem::SeveralFaces: return "several_faces";
    case FaceProblem::FaceTooSmall: return "face_too_small";
    case FaceProblem::None: break;
  }
  return "";
}

std::string_view faceProblemText(FaceProblem problem) {
  switch (problem) {
    case FaceProblem::PictureUnreadable: return "the picture cannot be read";
    case FaceProblem::NoFace: return "no face found in the picture";
    case FaceProblem::SeveralFaces: return "more than one face in the picture";
    case FaceProblem::FaceTooSmall: return "the face is too small in the picture";
    case FaceProblem::None: break;
  }
  return "";
}

// The two networks are held together and replaced as one, so a matcher never mixes models from
// different loads.
struct FaceMatcher::Models {
  Detector detector;
  FaceEmbedder embedder;
};

struct FaceMatcher::Prepared {
  MatchedFace face;
  RgbImage crop;      // the aligned face, when usable
  std::string error;  // the detector could not run
};

FaceMatcher::FaceMatcher(FaceMatcherSettings settings)
    : settings_(settings), models_(std::make_unique<Models>()) {}
FaceMatcher::~FaceMatcher() = default;
FaceMatcher::FaceMatcher(FaceMatcher&&) noexcept = default;
FaceMatcher& FaceMatcher::operator=(FaceMatcher&&) noexcept = default;

bool FaceMatcher::loadModels(const ModelFiles& files) {
  return loadModels(files.resolve(files.faceDetection), files.resolve(files.faceEmbedding));
}

bool FaceMatcher::loadModels(const std::string& detectionModel, const std::string& embeddingModel) {
  // A fresh, empty pair replaces the old one even before loading, so a failed reload also leaves
  // the old models unusable.
  loadError_.clear();
  models_ = std::make_unique<Models>();
  if (!models_->detector.loadModelFile(detectionModel)) {
    loadError_ = models_->detector.loadError();
  } else if (!models_->embedder.loadModelFile(embeddingModel, runtime::InterpreterOptions{settings_.numThreads})) {
    loadError_ = models_->embedder.loadError();
  } else {
    // The first run of each network costs about five times a later one
    // (memory first touched, caches): spend it here, on blank pictures, not
    // on the customer's first comparison.
    models_->detector.predict(RgbImage(kDetectorSide, kDetectorSide));
    // The blank picture is passed as both faces, as finish() passes the two crops in a single
    // call.
    const RgbImage blank(FaceEmbedder::kInputSize, FaceEmbedder::kInputSize);
    models_->embedder.embed(blank, blank);
    return true;
  }
  // Half a pair of models matches nothing.
  models_ = std::make_unique<Models>();
  return false;
}

// True only after a successful loadModels(); a moved-from matcher has no Models at all.
bool FaceMatcher::ready() const { return models_ && models_->detector.hasInterpreter() && models_->embedder.hasModel(); }

std::optional<std::vector<Detection>> FaceMatcher::detectFaces(const RgbImage& picture) {
  if (!picture.valid() || !models_) return std::nullopt;
  // The square starts at the top-left corner with the longer side as its edge, so the picture
  // fills it along that side and the rest is black. A 640x480 picture becomes a 640 square shrunk
  // to 256, the picture covering the top 192 rows.
  const int longest = std::max(picture.width, picture.height);
  return detectIn(picture, PixelRect{0, 0, longest, longest});
}

std::optional<std::vector<Detection>> FaceMatcher::detectIn(const RgbImage& picture, PixelRect square) {
  RgbImage miniature = squareMiniature(picture, square, kDetectorSide);
  std::optional<std::vector<Detection>> found = models_->detector.predict(miniature);
  wipe(miniature);
  if (!found) return std::nullopt;
  // Fractions of the square back to fractions of the picture.
  const double span = square.width;
  // For a 640x480 picture in a 640 square at the origin, a y fraction of 0.5 of the square becomes
  // 320/480 = 0.667 of the picture.
  const auto x = [&](double f) { return (square.left + f * span) / picture.width; };
  const auto y = [&](double f) { return (square.top + f * span) / picture.height; };
  for (Detection& d : *found) {
    d.xMin = x(d.xMin);
    d.yMin = y(d.yMin);
    d.width *= span / picture.width;
    d.height *= span / picture.height;
    for (Landmark& l : d.landmarks) {
      l.x = x(l.x);
      l.y = y(l.y);
    }
  }
  return found;
}

Detection FaceMatcher::refined(const RgbImage& picture, const Detection& face) {
  const double side = face.width * picture.width;
  // For a 1000x800 picture the limit is 0.4*1000 = 400 pixels: a face 0.5 wide (500 pixels) is
  // detected again in a 1000-pixel square centred on it, and one 0.3 wide is kept as it is.
  if (side <= kRefineAbove * std::max(picture.width, picture.height)) return face;
  // A face that fills most of the detector's input gets imprecise key points
  // (a tight portrait scored 0.29 against its person, 0.53 after this):
  // detect it again in a square twice its size, where it fills half the input.
  const double cx = (face.xMin + face.width / 2) * picture.width, cy = (face.yMin + face.height / 2) * picture.height;
  // The square may reach beyond the picture; squareMiniature then pads it with black.
  const int span = static_cast<int>(std::lround(2 * side));
  const PixelRect square{static_cast<int>(std::lround(cx - span / 2.0)), static_cast<int>(std::lround(cy - span / 2.0)),
                         span, span};
  std::optional<std::vector<Detection>> again = detectIn(picture, square);
  // The second detection is only an improvement: when it fails or finds nothing, the first
  // detection is used.
  if (!again || again->empty()) return face;
  const auto offCentre = [&](const Detection& d) {
    return std::hypot((d.xMin + d.width / 2) * picture.width - cx, (d.yMin + d.height / 2) * picture.height - cy);
  };
  const auto nearest = std::min_element(again->begin(), again->end(),
                                        [&](const Detection& a, const Detection& b) { return offCentre(a) < offCentre(b); });
  // The nearest face is taken only when its centre lies within half the original width of the
  // original centre; otherwise it may be another face, and the original is kept.
  return offCentre(*nearest) < side / 2 ? *nearest : face;
}

FaceMatcher::Prepared FaceMatcher::prepare(const RgbImage& picture) {
  Prepared p;
  // An unreadable picture is a problem of that side rather than an error, and is reported even
  // when the models are not loaded.
  if (!picture.valid()) {
    p.face.problem = FaceProblem::PictureUnreadable;
    p.face.detail = "no picture";
    return p;
  }
  if (!ready()) {
    p.error = "face matching models not loaded";
    return p;
  }
  std::optional<std::vector<Detection>> found = detectFaces(picture);
  // Failures to run the detector or a missing model are errors: finish() then reports no score
  // even if the other side is fine.
  if (!found) {
    p.error = "the face detector could not run";
    return p;
  }
  const auto widthOf = [&](const Detection& d) { return d.width * picture.width; };
  const auto largest = std::max_element(found->begin(), found->end(),
                                        [&](const Detection& a, const Detection& b) { return widthOf(a) < widthOf(b); });
  // Only reached when the detector found nothing, since max_element returns end only for an empty
  // list.
  if (largest == found->end()) {
    p.face.problem = FaceProblem::NoFace;
    return p;
  }
  const double widest = widthOf(*largest);
  // The widest face counts itself, so faceCount is at least 1. With widest 200 pixels and ratio
  // 0.5, a second face of 120 pixels makes it 2 (SeveralFaces), while one of 90 pixels is ignored.
  p.face.faceCount = static_cast<int>(std::count_if(found->begin(), found->end(), [&](const Detection& d) {
    return widthOf(d) >= settings_.secondFaceRatio * widest;
  }));
  // The box is set before the remaining checks, so a rejected side still reports where its largest
  // face is.
  p.face.box = pixelBox(*largest, picture.width, picture.height);
  if (p.face.faceCount > 1) {
    p.face.problem = FaceProblem::SeveralFaces;
    return p;
  }
  // Width in picture pixels: with the default of 40, a face 0.05 wide in a 640-pixel picture (32
  // pixels) is too small.
  if (widest < settings_.minFaceWidth) {
    p.face.problem = FaceProblem::FaceTooSmall;
    return p;
  }
  // Alignment can still fail on the detected key points, which is reported as no face.
  const std::optional<FaceAlignment> aligned = alignFace(refined(picture, *largest), picture.width, picture.height);
  if (!aligned) {
    p.face.problem = FaceProblem::NoFace;
    return p;
  }
  p.face.alignment = aligned->source;
  p.crop = sampleAlignedCrop(picture, aligned->toCrop);
  return p;
}

FaceMatchResult FaceMatcher::finish(Prepared& first, Prepared& second) {
  FaceMatchResult r;
  r.first = std::move(first.face);
  r.second = std::move(second.face);
  // Errors come before problems, and the first side's error before the second's.
  if (!first.error.empty() || !second.error.empty()) {
    r.error = !first.error.empty() ? first.error : second.error;
  } else if (r.first.usable() && r.second.usable()) {
    if (auto e = models_->embedder.embed(first.crop, second.crop)) {
      r.score = FaceEmbedder::cosine((*e)[0], (*e)[1]);
      r.samePerson = *r.score >= settings_.threshold;
      // The two descriptions are overwritten once scored, so only the score outlives the call.
      wipeMemory(e->data(), sizeof(*e));
    } else {
      r.error = "the face embedding network could not run";
    }
  }
  // Both crops are wiped on every path, whether or not a score was made.
  wipe(first.crop);
  wipe(second.crop);
  return r;
}

FaceMatchResult FaceMatcher::compare(const RgbImage& first, const RgbImage& second) {
  Prepared a = prepare(first);
  Prepared b = prepare(second);
  return finish(a, b);
}

FaceMatchResult FaceMatcher::compareEncoded(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
  return compare(jpeg::decodePicture(first, decodeOptions()), jpeg::decodePicture(second, decodeOptions()));
}

jpeg::DecodeOptions FaceMatcher::decodeOptions() {
  jpeg::DecodeOptions o;
  o.minLongSide = kDecodeLongSide;
  return o;
}

FaceMatchResult FaceMatcher::compare(jpeg::Decoded first, jpeg::Decoded second) {
  // Builds one side from a decoder result, wiping the decoded picture once it has been prepared; a
  // failed decode keeps the decoder's reason as the detail.
  const auto side = [this](jpeg::Decoded& decoded) {
    if (!decoded) {
      Prepared p;
      p.face.problem = FaceProblem::PictureUnreadable;
      p.face.detail = decoded.error;
      return p;
    }
    Prepared p = prepare(*decoded.image);
    wipe(*decoded.image);
    return p;
  };
  Prepared a = side(first);
  Prepared b = side(second);
  return finish(a, b);
}

FaceMatchResult FaceMatcher::compare(const CameraImage& frame, const CameraDescription& camera, Platform platform,
                                     const RgbImage& picture) {
  // The upright copy of the camera frame is the matcher's own, so it is wiped after use; the
  // caller's picture is not touched.
  std::optional<RgbImage> upright = ImageUtils::convertCameraImageUpright(frame, camera, platform);
  Prepared a;
  if (upright) {
    a = prepare(*upright);
    wipe(*upright);
  } else {
    a.face.problem = FaceProblem::PictureUnreadable;
    a.face.detail = "the camera frame cannot be converted";
  }
  Prepared b = prepare(picture);
  return finish(a, b);
}

BestFaceFrame::~BestFaceFrame() { clear(); }

bool BestFaceFrame::offer(const RgbImage& image, const std::vector<Detection>& detections, bool valid) {
  if (!valid || detections.size() != 1 || !image.valid()) return false;
  const Detection& d = detections.front();
  const double area = d.width * image.width * d.height * image.height;
  // Only a strictly larger area replaces the kept frame; the negated comparison also rejects an
  // area that is not a number.
  if (!(area > area_)) return false;
  // The previous frame is overwritten before its memory is given back.
  wipe(frame_);
  frame_ = image;
  face_ = d;
  area_ = area;
  return true;
}

void BestFaceFrame::clear() {
  wipe(frame_);
  face_ = Detection{};
  // With the area back at zero, the next valid frame with a face of any positive area is kept.
  area_ = 0.0;
}

}  // namespace ekyc_sdk
