#pragma once
// Face matching: whether two pictures (a selfie or a camera frame, and a
// portrait such as the one on the ID card's chip) show the same person.
// Each picture must hold exactly one clear face: the face detector finds it,
// its eyes are moved onto the embedding network's template, both faces go
// through the network in one run, and the cosine of their descriptions is
// the score; the verdict is the score against a threshold.
//
// Threads: a FaceMatcher owns its two interpreters and keeps no state shared
// with any other object, so each worker thread may have its own; one matcher
// is used by one thread at a time.  Loading the models and every comparison
// are heavy (tens of milliseconds): keep them off a UI thread.
//
// Privacy: results hold the score and the face boxes only; no picture, crop
// or description is kept after a call, and nothing of a face is logged.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ai_service/face_alignment.h"
#include "ai_service/models/detection.h"
#include "common/camera_description.h"
#include "common/platform.h"
#include "image/camera_image.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "image/rgb_image.h"
#include "utils/engine_context.h"

namespace ekyc_sdk {

// Why the face of one picture could not be used.
enum class FaceProblem { None, PictureUnreadable, NoFace, SeveralFaces, FaceTooSmall };

// "picture_unreadable", "no_face", "several_faces", "face_too_small"; "" for None.
std::string_view faceProblemName(FaceProblem problem);
// An English sentence for logs and tools: "no face found in the picture", ...
std::string_view faceProblemText(FaceProblem problem);

// One side of a comparison: the face used, or why there is none.
struct MatchedFace {
  FaceProblem problem = FaceProblem::None;
  std::string detail;           // the decoder's reason for an unreadable picture
  int faceCount = 0;            // faces the detector counted (see FaceMatcherSettings::secondFaceRatio)
  std::optional<PixelRect> box; // the face used (or the largest face found), in pixels of the upright picture
  AlignmentSource alignment = AlignmentSource::EyeKeyPoints;
  bool usable() const { return problem == FaceProblem::None && box.has_value(); }
};

struct FaceMatchResult {
  std::optional<double> score;  // cosine of the two descriptions, in [-1, 1]; none unless both faces were usable
  bool samePerson = false;      // score at or above the threshold
  MatchedFace first, second;
  std::string error;            // when both faces were usable but the network could not run
  bool scored() const { return score.has_value(); }
};

struct FaceMatcherSettings {
  // Scores at or above this are the same person.  Calibrated on the
  // development faces (docs/face-matching.md).
  double threshold = 0.45;
  // A face box narrower than this many picture pixels is too small to match.
  int minFaceWidth = 40;
  // Another face at least this fraction of the largest face's width makes
  // the picture ambiguous; smaller faces (people far behind) are ignored.
  double secondFaceRatio = 0.5;
  // Threads of the embedding network's kernels (1: the calling thread).
  int numThreads = 1;
};

class FaceMatcher {
public:
  explicit FaceMatcher(FaceMatcherSettings settings = {});
  ~FaceMatcher();
  FaceMatcher(FaceMatcher&&) noexcept;
  FaceMatcher& operator=(FaceMatcher&&) noexcept;

  // Loads the face detection and the face embedding models (files.faceDetection
  // and files.faceEmbedding, resolved against files.directory) and runs each
  // once, so that the first comparison is as fast as the later ones.  False
  // with loadError() naming the file and the fault when either fails.
  bool loadModels(const ModelFiles& files);
  bool loadModels(const std::string& detectionModel, const std::string& embeddingModel);
  bool ready() const;
  const std::string& loadError() const { return loadError_; }
  const FaceMatcherSettings& settings() const { return settings_; }

  // Two decoded pictures, upright.
  FaceMatchResult compare(const RgbImage& first, const RgbImage& second);
  // Two JPEG pictures (turned upright by their EXIF orientation), decoded
  // with decodeOptions().
  FaceMatchResult compareEncoded(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second);
  // Two pictures as the JPEG decoder gave them (jpeg::readPicture,
  // jpeg::decodePicture, best with decodeOptions()): a picture without image
  // is unreadable, its reason kept as the side's detail.
  FaceMatchResult compare(jpeg::Decoded first, jpeg::Decoded second);

  // How to decode pictures for matching: upright, and large ones at a reduced
  // scale whose longer side keeps kDecodeLongSide pixels.  The detector sees
  // every picture at 256 pixels anyway, and faces 50 pixels wide still score
  // like large ones, so a larger decode only costs time.
  static constexpr int kDecodeLongSide = 960;
  static jpeg::DecodeOptions decodeOptions();
  // A camera frame, turned upright for this camera and platform as the face
  // engine does, and a decoded picture.
  FaceMatchResult compare(const CameraImage& frame, const CameraDescription& camera, Platform platform,
                          const RgbImage& picture);

  // The faces in a picture, in fractions of it, best first; none when the
  // detector cannot run.  Boxes and key points are exact for the picture's
  // shape (the picture is not stretched).
  std::optional<std::vector<Detection>> detectFaces(const RgbImage& picture);

  // A face wider than this fraction of the picture's longer side is detected
  // again, at half the detector's input, for precise key points.
  static constexpr double kRefineAbove = 0.4;

private:
  struct Prepared;
  Prepared prepare(const RgbImage& picture);
  // Detections in a square part of the picture (reaching beyond it is black),
  // in fractions of the whole picture.
  std::optional<std::vector<Detection>> detectIn(const RgbImage& picture, PixelRect square);
  Detection refined(const RgbImage& picture, const Detection& face);
  FaceMatchResult finish(Prepared& first, Prepared& second);

  FaceMatcherSettings settings_;
  struct Models;
  std::unique_ptr<Models> models_;
  std::string loadError_;
};

// Keeps, out of the frames of a face recording, the one with the single
// largest valid face, so that it can be matched against a portrait after the
// recording.  Fed with what the face engine already computes for each frame
// (the analysed image, its detections and whether its verdict was valid),
// or with FaceMatcher::detectFaces for frames without verdicts.  The kept
// frame is a face picture: clear() (also the destructor) overwrites it.
class BestFaceFrame {
public:
  BestFaceFrame() = default;
  ~BestFaceFrame();
  BestFaceFrame(const BestFaceFrame&) = delete;
  BestFaceFrame& operator=(const BestFaceFrame&) = delete;

  // Keeps a copy of the image when the verdict is valid, the image holds
  // exactly one face and that face is larger (box area in pixels) than the
  // one kept; true when kept.
  bool offer(const RgbImage& image, const std::vector<Detection>& detections, bool valid);
  bool has() const { return frame_.valid(); }
  const RgbImage& frame() const { return frame_; }
  // The kept face, in fractions of the frame.
  const Detection& face() const { return face_; }
  void clear();

private:
  RgbImage frame_;
  Detection face_;
  double area_ = 0.0;
};

}  // namespace ekyc_sdk
