// The pure rules: throttle, detection and head-turn, liveness, card classes,
// and the verdict texts.
#include <gtest/gtest.h>

#include <cmath>

#include "card_validation.h"
#include "common/platform.h"
#include "face_validation.h"
#include "utils/throttler.h"

namespace ekyc_sdk {
namespace {

// Each call runs only if at least 300 ms have passed since the last call that ran; calls dropped
// inside the window do not restart it. In the first case, 0 runs, 100 and 200 are dropped, and 350
// runs because it is 350 ms after 0, even though it is only 150 ms after 200. The second case
// shows that exactly 300 ms is enough, while 299 ms is not.
TEST(Throttler, RunsTheFirstOfABurstThenWaitsOutTheWindow) {
  const struct { std::vector<int> at; std::vector<int> ran; } cases[] = {
      {{0, 100, 200, 350}, {0, 350}},
      {{0, 299, 300, 599, 600}, {0, 300, 600}},
      {{50, 100, 360, 400, 700}, {50, 360, 700}},
  };
  for (const auto& c : cases) {
    // Each case gets a new clock and throttler, so no window carries over from the previous case.
    ManualClock clock;
    Throttler t(300, clock);
    std::vector<int> ran;
    for (int ms : c.at) {
      clock.set(ms);
      t.run([&] { ran.push_back(ms); });
    }
    EXPECT_EQ(ran, c.ran);
  }
}

// Six landmarks at one point make every landmark triangle degenerate, so both side areas are 0.
// The head-turn test relies on this for its NaN case.
Detection box(double w, double h) {
  Detection d;
  d.score = 0.9;
  d.width = w;
  d.height = h;
  d.landmarks.assign(6, Landmark{0.5, 0.5});
  return d;
}

// A face whose right-side triangle (ear 4, eye 0, mouth 3) and left-side
// triangle (ear 5, eye 1, mouth 3) are right triangles of the given legs.
Detection turnedFace(double rightLeg, double leftLeg) {
  // Each side triangle has a horizontal leg (ear to mouth) of the given length and a vertical leg
  // (eye to mouth) of 0.2, so its area is 0.1 × leg. For example, a leg of 0.4 gives an area of
  // 0.04.
  Detection d = box(0.6, 0.6);
  const Landmark mouth{0.5, 0.8};
  d.landmarks[3] = mouth;
  d.landmarks[4] = {mouth.x - rightLeg, mouth.y};
  d.landmarks[0] = {mouth.x, mouth.y - 0.2};
  d.landmarks[5] = {mouth.x + leftLeg, mouth.y};
  d.landmarks[1] = {mouth.x, mouth.y - 0.2};
  return d;
}

TEST(FaceRules, TriangleAreaOfARightTriangle) {
  EXPECT_DOUBLE_EQ(FaceValidation::triangleArea(0, 0, 2, 0, 0, 2), 2.0);
  EXPECT_DOUBLE_EQ(FaceValidation::triangleArea(0.1, 0.8, 0.5, 0.6, 0.5, 0.8), 0.04);
  EXPECT_DOUBLE_EQ(FaceValidation::triangleArea(1, 1, 1, 1, 1, 1), 0.0);
}

// The expected values fit (right area / both areas − 0.5) / 0.3 × 100. For legs 0.4 and 0.1, the
// areas are 0.04 and 0.01, the share is 0.8, and the result is 100. For legs 0.3 and 0.2, the
// share is 0.6, giving 33.3. Android or a back camera flips the sign, and both together flip it
// only once. Platform::Other with the front camera keeps it.
TEST(FaceRules, HeadTurnPercentBySideAreasCameraAndPlatform) {
  const CameraDescription front{"1", LensDirection::Front, 270};
  const CameraDescription back{"0", LensDirection::Back, 90};
  const struct { const char* name; Platform platform; CameraDescription cam; double right, left, want; } cases[] = {
      {"right four times left", Platform::IOS, front, 0.4, 0.1, 100},
      {"same face on Android", Platform::Android, front, 0.4, 0.1, -100},
      {"same face, back camera", Platform::IOS, back, 0.4, 0.1, -100},
      {"back camera on Android is negated once", Platform::Android, back, 0.4, 0.1, -100},
      {"left four times right", Platform::IOS, front, 0.1, 0.4, -100},
      {"equal areas", Platform::IOS, front, 0.2, 0.2, 0},
      {"slight turn", Platform::Other, front, 0.3, 0.2, (0.6 - 0.5) / 0.3 * 100},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(FaceValidation::headTurnPercent(turnedFace(c.right, c.left), c.cam, c.platform), c.want, 1e-9) << c.name;
  EXPECT_TRUE(std::isnan(FaceValidation::headTurnPercent(box(0.5, 0.5), front, Platform::IOS))) << "both areas 0";
  // Zero for both areas gives NaN rather than a number.
  EXPECT_TRUE(std::isnan(FaceValidation::computePercent(0, 0)));
}

// Two faces in the whole frame give TWO_FACE whatever the crop holds. Otherwise, the crop decides:
// one face there is VALID even when the frame found none. The single face is turned symmetrically,
// and every case expects a percent of 0.
TEST(FaceRules, DetectionRule) {
  const CameraDescription front{"1", LensDirection::Front, 270};
  const std::vector<Detection> none, one{turnedFace(0.2, 0.2)}, two{box(0.3, 0.3), box(0.2, 0.2)};
  const struct { const char* name; std::vector<Detection> whole, crop; FaceValidationClass want; bool valid; } cases[] = {
      {"one face", one, one, FaceValidationClass::VALID, true},
      {"two in frame, one in crop", two, one, FaceValidationClass::TWO_FACE, false},
      {"one in frame, none in crop", one, none, FaceValidationClass::NO_FACE, false},
      {"none in frame, one in crop", none, one, FaceValidationClass::VALID, true},
      {"none anywhere", none, none, FaceValidationClass::NO_FACE, false},
  };
  for (const auto& c : cases) {
    const DetectionVerdict v = FaceValidation::faceDetectValidation(c.whole, c.crop, front, Platform::IOS);
    EXPECT_EQ(v.verdict, c.want) << c.name;
    EXPECT_EQ(v.isValid, c.valid) << c.name;
    EXPECT_NEAR(v.percent, 0.0, 1e-9) << c.name;
  }
}

// The score index picks the class: 0 is valid, 1 hand, 2 mask, 3 sunglasses, 4 cover, and 5 or
// above NO_FACE. Ties go to the earlier index. The crop face's size is checked before the class,
// so a 0.5 × 0.49 box (0.245) is SMALL_FACE even with a hand score, while 0.5 × 0.5 (exactly 0.25)
// passes. Two faces in the whole frame give TWO_FACE even without scores. Two faces only in the
// crop give NO_FACE.
TEST(FaceRules, LivenessRule) {
  using V = FaceValidationClass;
  const std::vector<Detection> none, big{box(0.6, 0.6)}, two{box(0.6, 0.6), box(0.5, 0.5)};
  using Scores = std::optional<std::vector<float>>;
  const struct { const char* name; std::vector<Detection> whole, crop; Scores scores; V want; } cases[] = {
      {"first maximum wins", big, big, std::vector<float>{0.4f, 0.4f, 0.2f}, V::VALID},
      {"hand", big, big, std::vector<float>{0.1f, 0.7f, 0.2f}, V::HAND},
      {"mask", big, big, std::vector<float>{0.1f, 0.1f, 0.8f}, V::MASK},
      {"sunglasses", big, big, std::vector<float>{0, 0, 0, 1, 0}, V::SUNGLASSES},
      {"cover", big, big, std::vector<float>{0, 0, 0, 0, 1}, V::COVER},
      {"class 5 and above", big, big, std::vector<float>{0, 0, 0, 0, 0, 1}, V::NO_FACE},
      {"small face beats a valid class", big, {box(0.5, 0.49)}, std::vector<float>{1, 0}, V::SMALL_FACE},
      {"small face beats a hand", big, {box(0.1, 0.1)}, std::vector<float>{0, 1}, V::SMALL_FACE},
      {"exactly a quarter is large enough", big, {box(0.5, 0.5)}, std::vector<float>{1, 0}, V::VALID},
      {"no scores, one face", big, big, std::nullopt, V::NO_FACE},
      {"empty scores", big, big, std::vector<float>{}, V::NO_FACE},
      {"no scores, two in frame", two, big, std::nullopt, V::TWO_FACE},
      {"none in crop, two in frame", two, none, std::vector<float>{1}, V::TWO_FACE},
      {"two in crop, two in frame", two, two, std::vector<float>{1}, V::TWO_FACE},
      {"two in crop, one in frame", big, two, std::vector<float>{1}, V::NO_FACE},
  };
  for (const auto& c : cases) EXPECT_EQ(FaceValidation::faceLivenessValidation(c.whole, c.crop, c.scores), c.want) << c.name;
}

// The strict comparison keeps the first of equal maxima, works with all-negative scores, and
// returns 0 for an empty or single-element vector.
TEST(FaceRules, GetMaxIndexKeepsTheFirstMaximum) {
  const struct { std::vector<float> s; std::size_t want; } cases[] = {
      {{0.4f, 0.4f, 0.2f}, 0}, {{0.1f, 0.5f, 0.5f}, 1}, {{-3, -1, -2}, 1}, {{}, 0}, {{7}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FaceValidation::getMaxIndex(c.s), c.want);
}

TEST(FaceVerdictTexts, NamesAndBothLanguages) {
  using V = FaceValidationClass;
  EXPECT_EQ(name(V::VALID), "VALID");
  EXPECT_EQ(enMessage(V::VALID), "Valid Face");
  EXPECT_EQ(vnMessage(V::VALID), "Khuôn mặt hợp lệ");
  for (V covered : {V::HAND, V::MASK, V::SUNGLASSES, V::COVER}) {
    EXPECT_EQ(enMessage(covered), "Make sure your face is unobstructed");
    // The expected Vietnamese text for these four classes ends in a space, and the comparison is
    // exact.
    EXPECT_EQ(vnMessage(covered), "Đảm bảo khuôn mặt không bị che khuất ") << "keeps its trailing blank";
  }
  EXPECT_EQ(enMessage(V::NO_FACE_FRONT), "Keep your face traight");
  EXPECT_EQ(vnMessage(V::TWO_FACE), "Đảm bảo chỉ có 1 khuôn mặt trong khung hình");
  EXPECT_EQ(name(V::CLOSE_EYES), "CLOSE_EYES");
  // toString prefixes the type name, while name gives the bare member name.
  EXPECT_EQ(toString(V::SMALL_FACE), "FaceValidationClass.SMALL_FACE");
  // A value cast from 15 is expected to produce the name INVALID and the two texts below.
  const auto beyond = static_cast<V>(15);
  EXPECT_EQ(name(beyond), "INVALID");
  EXPECT_EQ(enMessage(beyond), "InValid Face");
  EXPECT_EQ(vnMessage(beyond), "Không tồn tại");
}

// This builds count scores of 0.01 with 0.9 at index, so index must be below count. peakAt(26, 27)
// is how the test reaches an index past the card classes.
std::vector<float> peakAt(std::size_t index, std::size_t count = 26) {
  std::vector<float> s(count, 0.01f);
  s[index] = 0.9f;
  return s;
}

// A valid class meant for the other side becomes invalid_SIDE and is not valid: for example, index
// 18 (chip back) on the front screen. The passport (25) is valid on both sides. Invalid classes
// such as cut edge (7) and background (0) keep their own class on either screen. A tie between 1
// and 2 gives 1, the CCCD front.
TEST(CardRules, ClassAcceptabilityAndOtherSide) {
  using C = CardValidationClass;
  const auto F = ValidationStep::CARDFRONT, B = ValidationStep::CARDBACK;
  std::vector<float> tie(26, 0.0f);
  tie[1] = tie[2] = 0.5f;
  const struct { const char* name; std::vector<float> scores; ValidationStep step; C want; bool ok; } cases[] = {
      {"chip back on the front screen", peakAt(18), F, C::invalid_SIDE, false},
      {"chip back on the back screen", peakAt(18), B, C::valid_back_chip, true},
      {"CCCD front on the back screen", peakAt(1), B, C::invalid_SIDE, false},
      {"CMND front on the front screen", peakAt(3), F, C::valid_front_CMND, true},
      {"CMND back on the front screen", peakAt(4), F, C::invalid_SIDE, false},
      {"chip front on the front screen", peakAt(17), F, C::valid_front_chip, true},
      {"passport on the front", peakAt(25), F, C::valid_PASSPORT, true},
      {"passport on the back", peakAt(25), B, C::valid_PASSPORT, true},
      {"cut edge is kept", peakAt(7), F, C::invalid_cut_edge_CCCD_front, false},
      {"background", peakAt(0), B, C::invalid_background, false},
      {"equal maxima give the first", tie, F, C::valid_front_CCCD, true},
  };
  for (const auto& c : cases) {
    const auto v = CardValidation::verdict(c.scores, c.step);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(v->cardClass, c.want) << c.name;
    EXPECT_EQ(v->isValid, c.ok) << c.name;
  }
  // With no scores, or with the maximum at index 26, there is no verdict at all rather than an
  // invalid one.
  EXPECT_FALSE(CardValidation::verdict({}, F)) << "no scores";
  EXPECT_FALSE(CardValidation::verdict(peakAt(26, 27), F)) << "index beyond the model's classes";
}

TEST(CardTexts, MessagesAndNames) {
  using C = CardValidationClass;
  // Background and cut-edge classes share the message asking to place the card inside the frame.
  EXPECT_EQ(message(C::invalid_background), "Hãy đặt thẻ bên trong khung chụp");
  EXPECT_EQ(message(C::invalid_spotlight_CHIP_back), "Tránh để thẻ bị chói sáng hoặc che khuất thông tin");
  EXPECT_EQ(message(C::invalid_cut_edge_CMND_back), "Hãy đặt thẻ bên trong khung chụp");
  EXPECT_EQ(message(C::valid_front_chip), "Mặt trước CCCD găn chíp hợp lệ");
  EXPECT_EQ(message(C::valid_PASSPORT), "Hộ chiếu hợp lệ");
  EXPECT_EQ(message(C::invalid_SIDE), "Hãy sử dụng đúng mặt thẻ");
  EXPECT_EQ(toString(C::valid_back_CMND), "CardValidationClass.valid_back_CMND");
  EXPECT_EQ(*cardClassFromIndex(24), C::invalid_cut_edge_CHIP_back);
  // Index 26 has no class, so mapping stops at 25 as far as the cases here show.
  EXPECT_FALSE(cardClassFromIndex(26));
  EXPECT_STREQ(toString(ValidationStep::CARDBACK), "ValidationStep.CARDBACK");
}

}  // namespace
}  // namespace ekyc_sdk
