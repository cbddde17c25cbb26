// The face matcher on the shared development faces (four people, nine
// pictures, and one picture of two people): every same-person pair scores
// above every different-person pair with the default threshold between them;
// pictures that cannot be used say why; a camera frame matches like the
// picture it shows; matchers on two threads agree; the best-frame keeper
// keeps the single largest valid face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "ai_service/detector.h"
#include "ai_service/face_embedder.h"
#include "common/log.h"
#include "face_matcher.h"
#include "image/frame_builder.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "runtime/interpreter.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

// Nine pictures: three of a, two each of b, c and d. personOf reads the letter after "person_", so
// a same-person pair is one whose names share that letter.
const char* const kPeople[] = {"person_a_1", "person_a_2", "person_a_3", "person_b_1", "person_b_2",
                               "person_c_1", "person_c_2", "person_d_1", "person_d_2"};

// Loads the two models from the shared folder (or the setup step's cache),
// or skips the test.
#define REQUIRE_MATCHER(matcher)                                                                 \
  EKYC_REQUIRE_SHARED(detectionModel, Detector::kModelAsset);                                  \
  EKYC_REQUIRE_SHARED(embeddingModel, FaceEmbedder::kModelAsset);                              \
  FaceMatcher matcher;                                                                         \
  ASSERT_TRUE(matcher.loadModels(detectionModel.string(), embeddingModel.string())) << matcher.loadError()

// The decoded development face `name` ("person_a_1"), or a skip.
#define REQUIRE_FACE(var, name)                                               \
  EKYC_REQUIRE_SHARED(var##_path, std::string("faces/") + (name) + ".jpg"); \
  jpeg::Decoded var##_decoded = jpeg::readPicture(var##_path.string(), FaceMatcher::decodeOptions()); \
  ASSERT_TRUE(var##_decoded) << var##_decoded.error;                          \
  const RgbImage& var = *var##_decoded.image

// Index 7 is the character after "person_", e.g. 'a' in "person_a_1". Every kPeople name is long
// enough.
char personOf(const std::string& name) { return name[7]; }

// Each pair's score goes into one list, chosen by whether the names share personOf.
struct Scores {
  std::vector<double> same, different;
};

// Every pair of development faces, once.
Scores scoreAllPairs(FaceMatcher& matcher, const std::map<std::string, RgbImage>& faces) {
  // std::map iterates in key order, and b starts just after a. Each unordered pair is therefore
  // compared once, and no face is compared with itself.
  Scores s;
  for (auto a = faces.begin(); a != faces.end(); ++a)
    for (auto b = std::next(a); b != faces.end(); ++b) {
      const FaceMatchResult r = matcher.compare(a->second, b->second);
      EXPECT_TRUE(r.scored()) << a->first << " / " << b->first << ": " << r.error;
      // The failure is already reported above. Skipping keeps *r.score from being read on an empty
      // optional.
      if (!r.scored()) continue;
      const bool same = personOf(a->first) == personOf(b->first);
      (same ? s.same : s.different).push_back(*r.score);
      // The matcher's own threshold decision must agree with the names for every pair, not only
      // the overall ordering.
      EXPECT_EQ(r.samePerson, same) << a->first << " / " << b->first << " scored " << *r.score;
    }
  return s;
}

// Returns an empty map if any one picture is missing or cannot be decoded. A partial set would
// break the 6 / 30 pair counts, so the caller skips instead.
std::map<std::string, RgbImage> developmentFaces() {
  std::map<std::string, RgbImage> faces;
  for (const char* name : kPeople) {
    const auto path = test::sharedFile(std::string("faces/") + name + ".jpg");
    if (!path) return {};
    jpeg::Decoded d = jpeg::readPicture(path->string(), FaceMatcher::decodeOptions());
    if (!d) return {};
    faces.emplace(name, std::move(*d.image));
  }
  return faces;
}

TEST(FaceMatcher, SeparatesThePeopleOfTheDevelopmentFaces) {
  REQUIRE_MATCHER(matcher);
  const std::map<std::string, RgbImage> faces = developmentFaces();
  if (faces.empty()) GTEST_SKIP() << "shared file " << ekyc_shared::missing("faces/person_a_1.jpg");
  const Scores s = scoreAllPairs(matcher, faces);
  // Same-person pairs: a gives 3 (choose 2 of 3), b, c and d give 1 each, so 6. All 9 pictures
  // give 36 pairs, leaving 30 different-person pairs.
  ASSERT_EQ(s.same.size(), 6u);
  ASSERT_EQ(s.different.size(), 30u);
  // Both lists are known to be non-empty after the size checks, so min_element and max_element can
  // be dereferenced.
  const double lowestSame = *std::min_element(s.same.begin(), s.same.end());
  const double highestDifferent = *std::max_element(s.different.begin(), s.different.end());
  EXPECT_GT(lowestSame, highestDifferent);
  // The default threshold must lie strictly between the two groups.
  EXPECT_GT(lowestSame, matcher.settings().threshold);
  EXPECT_LT(highestDifferent, matcher.settings().threshold);
}

TEST(FaceMatcher, EachSideSaysWhyItsFaceCannotBeUsed) {
  REQUIRE_MATCHER(matcher);
  // REQUIRE_FACE keeps the decoded result alive as person_decoded, and person is a reference into
  // it.
  REQUIRE_FACE(person, "person_a_1");
  REQUIRE_FACE(twoPeople, "two_people");
  // The face shrunk to about 34 pixels wide in a small grey picture (the
  // detector still finds it there; in a large picture it would be too small
  // to be found at all).
  RgbImage small = test::solidImage(150, 150, RgbImage::pack(128, 128, 128));
  {
    // Detection boxes are fractions of the picture size, hence the multiplications by width and
    // height below.
    const std::optional<std::vector<Detection>> found = matcher.detectFaces(person);
    ASSERT_TRUE(found && found->size() == 1);
    const Detection& d = found->front();
    // The crop starts half a box width left of and above the box corner and spans two box widths.
    // The face then fills about half of it, so after shrinking to 68 x 68 it is about 34 pixels
    // wide.
    const int side = static_cast<int>(d.width * person.width);
    const RgbImage face = ImageUtils::crop(
        person, PixelRect{static_cast<int>(d.xMin * person.width) - side / 2, static_cast<int>(d.yMin * person.height) - side / 2,
                          side * 2, side * 2});
    const RgbImage tiny = ImageUtils::resizeNearest(face, 68, 68);
    // Pasted at (40, 40): 40 + 68 = 108 fits inside the 150 x 150 grey picture.
    for (int y = 0; y < tiny.height; ++y)
      for (int x = 0; x < tiny.width; ++x) small.at(40 + x, 40 + y) = tiny.at(x, y);
  }
  // Each case pairs a picture with the problem expected on its side.
  const struct {
    const char* name;
    RgbImage picture;
    FaceProblem problem;
  } cases[] = {
      {"two_people", twoPeople, FaceProblem::SeveralFaces},
      {"grey_picture", test::solidImage(640, 480, RgbImage::pack(128, 128, 128)), FaceProblem::NoFace},
      {"face_34_pixels_wide", small, FaceProblem::FaceTooSmall},
      {"no_pixels", RgbImage{}, FaceProblem::PictureUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both orders are tried, so the problem must be reported on the side that had it, not always
    // on the first.
    for (const bool pictureFirst : {true, false}) {
      const FaceMatchResult r = pictureFirst ? matcher.compare(c.picture, person) : matcher.compare(person, c.picture);
      const MatchedFace& bad = pictureFirst ? r.first : r.second;
      const MatchedFace& good = pictureFirst ? r.second : r.first;
      EXPECT_FALSE(r.scored());
      EXPECT_FALSE(r.samePerson);
      // Face problems are reported per side. The result-level error stays empty; it is used for
      // failures such as models not loaded.
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(bad.problem, c.problem) << faceProblemName(bad.problem);
      EXPECT_FALSE(bad.usable());
      EXPECT_TRUE(good.usable());
      // The usable side is still analysed fully, with its single face counted.
      EXPECT_EQ(good.faceCount, 1);
    }
  }
  // Even when refused for several faces, the side counts both and still names a box.
  const FaceMatchResult both = matcher.compare(twoPeople, person);
  EXPECT_EQ(both.first.faceCount, 2);
  ASSERT_TRUE(both.first.box.has_value()) << "the largest face is named";
}

TEST(FaceMatcher, UnreadablePictureBytesGiveTheDecodersReason) {
  REQUIRE_MATCHER(matcher);
  EKYC_REQUIRE_SHARED(personPath, "faces/person_b_2.jpg");
  const std::vector<std::uint8_t> good = *jpeg::readFile(personPath.string());
  const std::vector<std::uint8_t> text{'#', ' ', 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  // The first half of a real JPEG file, so the decoder sees a valid start that ends early.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
  for (const auto& [name, bytes, reason] : {std::tuple{"text", text, "not a JPEG picture"},
                                            std::tuple{"cut_short", cut, "damaged picture"}}) {
    SCOPED_TRACE(name);
    // The bad bytes are always second, so the first side must still be usable.
    const FaceMatchResult r = matcher.compareEncoded(good, bytes);
    EXPECT_FALSE(r.scored());
    EXPECT_TRUE(r.first.usable());
    EXPECT_EQ(r.second.problem, FaceProblem::PictureUnreadable);
    EXPECT_NE(r.second.detail.find(reason), std::string::npos) << r.second.detail;
  }
  const FaceMatchResult same = matcher.compareEncoded(good, good);
  ASSERT_TRUE(same.scored());
  // Identical bytes must score near 1 and count as the same person.
  EXPECT_GT(*same.score, 0.99);
  EXPECT_TRUE(same.samePerson);
}

TEST(FaceMatcher, ModelsThatDoNotFitTheirRoleAreRefused) {
  EKYC_REQUIRE_SHARED(detectionModel, Detector::kModelAsset);
  EKYC_REQUIRE_SHARED(embeddingModel, FaceEmbedder::kModelAsset);
  FaceMatcher matcher;
  // Passing the detection model as the embedding model is caught by its input shape, which the
  // error names.
  EXPECT_FALSE(matcher.loadModels(detectionModel.string(), detectionModel.string()));
  EXPECT_NE(matcher.loadError().find("not a face embedding model: input 0 has shape [1, 256, 256, 3]"), std::string::npos)
      << matcher.loadError();
  // A failed load leaves the matcher not ready.
  EXPECT_FALSE(matcher.ready());
  EXPECT_FALSE(matcher.loadModels(embeddingModel.string(), embeddingModel.string()));
  EXPECT_NE(matcher.loadError().find("not a face detection model"), std::string::npos) << matcher.loadError();
  // A path that does not exist fails with a message naming the path.
  EXPECT_FALSE(matcher.loadModels(detectionModel.string(), "/no/such/model.tflite"));
  EXPECT_NE(matcher.loadError().find("cannot open model file /no/such/model.tflite"), std::string::npos);
  // Without models nothing is scored, and the result says why.
  const FaceMatchResult r = matcher.compare(test::randomImage(64, 64, 1), test::randomImage(64, 64, 2));
  EXPECT_FALSE(r.scored());
  EXPECT_EQ(r.error, "face matching models not loaded");
}

// A selfie as the front camera delivers it (a YUV frame, turned on Android)
// matches like the picture itself.
TEST(FaceMatcher, CameraFrameMatchesLikeThePicture) {
  REQUIRE_MATCHER(matcher);
  REQUIRE_FACE(selfie, "person_c_1");
  REQUIRE_FACE(portrait, "person_c_2");
  REQUIRE_FACE(other, "person_d_1");
  // The still-picture score that the camera frames must come close to.
  const double pictureScore = *matcher.compare(selfie, portrait).score;
  // A front camera with a sensor orientation of 270.
  const CameraDescription front{"1", LensDirection::Front, 270};
  for (const Platform platform : {Platform::Android, Platform::IOS}) {
    SCOPED_TRACE(std::string(platformName(platform)));
    // On Android the frame arrives rotated 90 degrees clockwise from the upright selfie, so
    // compare must undo the turn for the scores to agree. On iOS the frame is upright.
    const RgbImage sensor = platform == Platform::Android ? ImageUtils::rotateClockwise(selfie, 90) : selfie;
    const CameraImage frame = makeYuv420Frame(sensor, {2, 0, 0});
    const FaceMatchResult same = matcher.compare(frame, front, platform, portrait);
    ASSERT_TRUE(same.scored()) << same.error;
    EXPECT_TRUE(same.samePerson);
    // The 0.05 allowance covers what the YUV conversion loses.
    EXPECT_NEAR(*same.score, pictureScore, 0.05);
    const FaceMatchResult different = matcher.compare(frame, front, platform, other);
    ASSERT_TRUE(different.scored());
    EXPECT_FALSE(different.samePerson);
  }
  // A Yuv420 frame with a size but no pixel data. Only its side is unreadable, and the portrait is
  // still used.
  CameraImage broken;
  broken.format = ImageFormatGroup::Yuv420;
  broken.width = 640;
  broken.height = 480;
  const FaceMatchResult r = matcher.compare(broken, front, Platform::IOS, portrait);
  EXPECT_EQ(r.first.problem, FaceProblem::PictureUnreadable);
  EXPECT_TRUE(r.second.usable());
}

// A portrait as small and as tightly cut as a chip's (240 x 320, the face
// box as wide as the picture) still matches: such a face fills the
// detector's input and is detected again at a smaller scale for its key
// points (before that, person_c_1 cut at 1.1 box widths scored 0.29).
TEST(FaceMatcher, TightChipSizedPortraitsMatch) {
  REQUIRE_MATCHER(matcher);
  for (const auto& [portraitName, selfieName] : {std::pair{"person_c_1", "person_c_2"}, std::pair{"person_a_1", "person_a_2"}}) {
    REQUIRE_FACE(source, portraitName);
    REQUIRE_FACE(selfie, selfieName);
    const std::optional<std::vector<Detection>> found = matcher.detectFaces(source);
    ASSERT_TRUE(found && found->size() == 1);
    const Detection& d = found->front();
    // The box width in pixels, and the centre of the detected box.
    const double box = d.width * source.width;
    const double cx = (d.xMin + d.width / 2) * source.width, cy = (d.yMin + d.height / 2) * source.height;
    for (const double cut : {1.0, 1.1, 1.5}) {
      SCOPED_TRACE(std::string(portraitName) + " cut at " + std::to_string(cut) + " box widths");
      // A 3:4 cut around the face centre. For example, a 200-pixel box cut at 1.1 gives w = 220
      // and h = 293. It is then stretched to 240 x 320.
      const int w = static_cast<int>(box * cut), h = w * 4 / 3;
      const RgbImage portrait = ImageUtils::resizeNearest(
          ImageUtils::crop(source, PixelRect{static_cast<int>(cx - w / 2.0), static_cast<int>(cy - h / 2.0), w, h}), 240, 320);
      const FaceMatchResult r = matcher.compare(selfie, portrait);
      ASSERT_TRUE(r.scored()) << faceProblemName(r.second.problem);
      EXPECT_TRUE(r.samePerson) << *r.score;
      // Alignment must come from the eye key points, even when the face fills the picture.
      EXPECT_EQ(r.second.alignment, AlignmentSource::EyeKeyPoints);
    }
  }
}

// Each worker thread may have its own matcher: two running at once give the
// scores one gives alone.
TEST(FaceMatcher, MatchersOnTwoThreadsAgree) {
  // The macro also declares detectionModel and embeddingModel, which the second matcher reuses.
  REQUIRE_MATCHER(first);
  REQUIRE_FACE(a1, "person_a_1");
  REQUIRE_FACE(a2, "person_a_2");
  REQUIRE_FACE(b1, "person_b_1");
  // Reference scores, computed by one matcher alone before any thread starts.
  const double same = *first.compare(a1, a2).score, different = *first.compare(a1, b1).score;
  FaceMatcher second;
  ASSERT_TRUE(second.loadModels(detectionModel.string(), embeddingModel.string()));
  std::vector<double> fromFirst, fromSecond;
  // Each thread uses its own matcher and writes its own vector. The pictures are only read.
  std::thread t1([&] {
    for (int k = 0; k < 3; ++k) fromFirst.push_back(*first.compare(a1, a2).score);
  });
  std::thread t2([&] {
    for (int k = 0; k < 3; ++k) fromSecond.push_back(*second.compare(a1, b1).score);
  });
  t1.join();
  t2.join();
  // The scores must match exactly, not only within a tolerance.
  for (double s : fromFirst) EXPECT_DOUBLE_EQ(s, same);
  for (double s : fromSecond) EXPECT_DOUBLE_EQ(s, different);
}

// Nothing of a face reaches the log: no score, no description.
TEST(FaceMatcher, LogsNoScore) {
  REQUIRE_MATCHER(matcher);
  REQUIRE_FACE(a1, "person_a_1");
  REQUIRE_FACE(a3, "person_a_3");
  std::mutex mutex;
  std::string lines;
  // Debug lets every log line reach the sink.
  log::setMinLevel(log::Level::Debug);
  // The lock guards lines in case a log call comes from another thread.
  log::setSink([&](log::Level, std::string_view line) {
    std::lock_guard lock(mutex);
    lines += std::string(line) + "\n";
  });
  const FaceMatchResult r = matcher.compare(a1, a3);
  // A failing comparison must not log a score either.
  matcher.compare(a1, RgbImage{});
  // The sink is removed before any ASSERT can return. Otherwise it would keep writing into the
  // destroyed lines and mutex.
  log::setSink({});
  log::setMinLevel(log::Level::Info);
  ASSERT_TRUE(r.scored());
  char score[16];
  // The first character is dropped, so "0.873" is searched as ".873" and found whatever digits
  // precede it.
  std::snprintf(score, sizeof score, "%.3f", *r.score);
  EXPECT_EQ(lines.find(std::string(score).substr(1)), std::string::npos) << lines;
  EXPECT_EQ(lines.find("score"), std::string::npos) << lines;
}

// A square box of the given width, as a fraction, at a fixed corner with a fixed score.
Detection faceOfWidth(double width) {
  Detection d;
  d.score = 0.9;
  d.xMin = 0.2;
  d.yMin = 0.2;
  d.width = width;
  d.height = width;
  return d;
}

// Each picture has its own pixel value, so pixels[0] shows which frame is kept. The steps imply a
// face is kept only if the frame is valid, has exactly one face and is strictly wider than the one
// kept.
TEST(BestFaceFrame, KeepsTheSingleLargestValidFace) {
  BestFaceFrame best;
  const RgbImage first = test::solidImage(100, 200, RgbImage::pack(1, 1, 1));
  const RgbImage larger = test::solidImage(100, 200, RgbImage::pack(2, 2, 2));
  const RgbImage other = test::solidImage(100, 200, RgbImage::pack(3, 3, 3));
  EXPECT_FALSE(best.has());
  const struct {
    const char* name;
    const RgbImage& image;
    std::vector<Detection> faces;
    bool valid;
    bool kept;
    std::uint32_t shown;  // the pixel of the frame kept afterwards
  } steps[] = {
      {"first_valid_face", first, {faceOfWidth(0.3)}, true, true, first.pixels[0]},
      {"larger_but_not_valid", other, {faceOfWidth(0.5)}, false, false, first.pixels[0]},
      {"larger_but_two_faces", other, {faceOfWidth(0.5), faceOfWidth(0.4)}, true, false, first.pixels[0]},
      {"no_face", other, {}, true, false, first.pixels[0]},
      {"smaller", other, {faceOfWidth(0.2)}, true, false, first.pixels[0]},
      {"larger", larger, {faceOfWidth(0.4)}, true, true, larger.pixels[0]},
      {"as_large_again", other, {faceOfWidth(0.4)}, true, false, larger.pixels[0]},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(best.offer(s.image, s.faces, s.valid), s.kept);
    // has() stays true once a frame has been kept, even after refused offers.
    ASSERT_TRUE(best.has());
    EXPECT_EQ(best.frame().pixels[0], s.shown);
    EXPECT_EQ(best.frame().width, 100);
  }
  // face() returns the detection of the kept frame: 0.4 from "larger".
  EXPECT_DOUBLE_EQ(best.face().width, 0.4);
  best.clear();
  EXPECT_FALSE(best.has());
  EXPECT_TRUE(best.frame().pixels.empty());
  // After clear() any valid face is kept again.
  EXPECT_TRUE(best.offer(other, {faceOfWidth(0.1)}, true));
}

// Frames without verdicts: the matcher's detector finds the faces, and the
// frame kept matches the portrait of the same person.
TEST(BestFaceFrame, FedByTheMatchersDetectorKeepsAFrameThatMatches) {
  // All frames are offered as valid, so only the face count and face size decide.
  REQUIRE_MATCHER(matcher);
  REQUIRE_FACE(a1, "person_a_1");
  REQUIRE_FACE(a2, "person_a_2");
  REQUIRE_FACE(twoPeople, "two_people");
  BestFaceFrame best;
  // a1 at a third of its size, so its face is smaller than in a1 itself.
  const RgbImage far = ImageUtils::resizeNearest(a1, a1.width / 3, a1.height / 3);
  // far is kept first, two_people is refused for two faces, a1 replaces far as larger, and the
  // second far is smaller and refused.
  for (const RgbImage* frame : {&far, &twoPeople, &a1, &far}) {
    const std::optional<std::vector<Detection>> faces = matcher.detectFaces(*frame);
    ASSERT_TRUE(faces.has_value());
    best.offer(*frame, *faces, true);
  }
  ASSERT_TRUE(best.has());
  // A width equal to a1's identifies a1 as the kept frame.
  EXPECT_EQ(best.frame().width, a1.width);
  const FaceMatchResult r = matcher.compare(best.frame(), a2);
  ASSERT_TRUE(r.scored());
  EXPECT_TRUE(r.samePerson);
}

}  // namespace
}  // namespace ekyc_sdk
