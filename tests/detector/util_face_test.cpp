// Decoding helpers of the face detector on constructed raw outputs.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_service/detector.h"
#include "utils/util_face.h"

namespace ekyc_sdk {
namespace {

using util_face::convertToDetections;
using util_face::decodeBox;
using util_face::getAnchors;
using util_face::origNms;
using util_face::process;

TEST(Anchors, NineHundredNinetySixInLayerRowColumnOrder) {
  // The count is 16 * 16 * 2 + 8 * 8 * 6 = 512 + 384 = 896. Anchors sharing a cell have the same
  // centre, so index 1 equals index 0, 517 equals 512, and 518 moves one column.
  const std::vector<Anchor> anchors = getAnchors(Detector::anchors);
  ASSERT_EQ(anchors.size(), 896u);
  struct Expected { std::size_t index; double x, y; };
  const Expected table[] = {
      {0, 0.5 / 16, 0.5 / 16},   {1, 0.5 / 16, 0.5 / 16},     {2, 1.5 / 16, 0.5 / 16},
      {32, 0.5 / 16, 1.5 / 16},  {511, 15.5 / 16, 15.5 / 16}, {512, 0.5 / 8, 0.5 / 8},
      {517, 0.5 / 8, 0.5 / 8},   {518, 1.5 / 8, 0.5 / 8},     {512 + 48, 0.5 / 8, 1.5 / 8},
      {895, 7.5 / 8, 7.5 / 8},
  };
  for (const Expected& e : table) {
    EXPECT_DOUBLE_EQ(anchors[e.index].xCenter, e.x) << "anchor " << e.index;
    EXPECT_DOUBLE_EQ(anchors[e.index].yCenter, e.y) << "anchor " << e.index;
  }
  for (const Anchor& a : anchors) {
    ASSERT_EQ(a.w, 1.0);
    ASSERT_EQ(a.h, 1.0);
  }
}

TEST(Anchors, StrideCountDifferentFromLayersGivesNone) {
  AnchorOption option = Detector::anchors;
  // When the stride list's length disagrees with the option's layers, getAnchors gives no anchors
  // rather than a partial set.
  option.strides = {16, 32, 32};
  EXPECT_TRUE(getAnchors(option).empty());
}

// Raw outputs for n boxes, all zero unless set.
struct Raw {
  // Scores default to -100 so that nothing is detected unless a test raises one.
  explicit Raw(std::size_t n = 896) : boxes(n * 16, 0.0), scores(n, -100.0) {}
  std::vector<double> boxes, scores;
};

TEST(Decoding, BoxAndKeyPointsFollowTheAnchor) {
  // For the anchor at (0.5, 0.25) with w = h = 1, raw values are divided by 256. The centre
  // becomes (0.5 + 0.1, 0.25 - 0.05) and the size 0.2 x 0.1, giving ymin 0.15, xmin 0.5, ymax
  // 0.25, xmax 0.7. Keypoint k lands at 0.01k from the anchor.
  const std::vector<Anchor> anchors{{0.5, 0.25, 1.0, 1.0}};
  std::vector<double> raw(16);
  raw[0] = 25.6, raw[1] = -12.8, raw[2] = 51.2, raw[3] = 25.6;
  for (int k = 0; k < 6; ++k) raw[4 + 2 * k] = 2.56 * k, raw[5 + 2 * k] = -2.56 * k;
  const std::vector<double> box = decodeBox(raw, 0, anchors, Detector::options);
  EXPECT_NEAR(box[0], 0.25 - 0.05 - 0.05, 1e-12);  // ymin
  EXPECT_NEAR(box[1], 0.6 - 0.1, 1e-12);           // xmin
  EXPECT_NEAR(box[2], 0.25 - 0.05 + 0.05, 1e-12);  // ymax
  EXPECT_NEAR(box[3], 0.6 + 0.1, 1e-12);           // xmax
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(box[4 + 2 * k], 0.5 + 0.01 * k, 1e-12);
    EXPECT_NEAR(box[5 + 2 * k], 0.25 - 0.01 * k, 1e-12);
  }
}

TEST(Decoding, DetectionFieldsAndLandmarkOrder) {
  Raw raw;
  const std::vector<Anchor> anchors = getAnchors(Detector::anchors);
  // Anchor 600 is in the 8 x 8 layer. A box of 64 x 32 raw units is 0.25 x 0.125, centred on the
  // anchor, so xMin = xCenter - 0.125, and landmark k's x = xCenter + k/256.
  const std::size_t i = 600;
  raw.scores[i] = 5.0;
  raw.boxes[i * 16 + 2] = 64;  // w 0.25
  raw.boxes[i * 16 + 3] = 32;  // h 0.125
  for (int k = 0; k < 6; ++k) raw.boxes[i * 16 + 4 + 2 * k] = k;
  const std::vector<Detection> d = process(Detector::options, raw.scores, raw.boxes, anchors);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NEAR(d[0].score, 1.0 / (1.0 + std::exp(-5.0)), 1e-15);
  EXPECT_NEAR(d[0].xMin, anchors[i].xCenter - 0.125, 1e-12);
  EXPECT_NEAR(d[0].yMin, anchors[i].yCenter - 0.0625, 1e-12);
  EXPECT_NEAR(d[0].width, 0.25, 1e-12);
  EXPECT_NEAR(d[0].height, 0.125, 1e-12);
  ASSERT_EQ(d[0].landmarks.size(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(d[0].landmarks[k].x, anchors[i].xCenter + k / 256.0, 1e-12);
}

TEST(Decoding, ScoreThresholdKeepsExactlyPointEight) {
  const std::vector<Anchor> anchors = getAnchors(Detector::anchors);
  struct Case { double score; bool kept; };
  // These scores are passed to convertToDetections as they are, not as logits. The threshold is
  // inclusive at 0.8, and NaN fails the comparison, so it is dropped.
  for (const Case c : {Case{0.8, true}, Case{0.7999, false}, Case{1.0, true}, Case{NAN, false}}) {
    std::vector<double> scores(896, 0.0);
    scores[10] = c.score;
    const auto d = convertToDetections(std::vector<double>(896 * 16, 0.0), anchors, scores,
                                       std::vector<int>(896, 0), Detector::options);
    EXPECT_EQ(d.size(), c.kept ? 1u : 0u) << "score " << c.score;
  }
}

TEST(Decoding, RawScoresAreClippedToPlusMinusHundred) {
  // With the threshold at 0, index 0 always produces a detection. Every other raw score is -1e9
  // and is clipped the same way.
  OptionsFace keepAll = Detector::options;
  keepAll.minScoreThreshold = 0.0;
  const std::vector<Anchor> anchors = getAnchors(Detector::anchors);
  const auto scoreFor = [&](double rawScore) {
    Raw raw;
    raw.scores.assign(896, -1e9);
    raw.scores[0] = rawScore;
    return process(keepAll, raw.scores, raw.boxes, anchors).front().score;
  };
  // Raw scores are clipped to [-100, 100] before the sigmoid, so 150 and 1e300 score the same as
  // 100.
  EXPECT_EQ(scoreFor(150.0), scoreFor(100.0));
  EXPECT_EQ(scoreFor(1e300), scoreFor(100.0));
  EXPECT_EQ(scoreFor(-150.0), scoreFor(-100.0));
  EXPECT_GT(scoreFor(-100.0), 0.0);  // e^-100 territory, not underflowed to 0 by a larger raw value
  // Sigmoid(-100) = 1 / (1 + e^100), which is about 3.7e-44: tiny but still a positive double.
  EXPECT_DOUBLE_EQ(scoreFor(-100.0), 1.0 / (1.0 + std::exp(100.0)));
}

TEST(Decoding, ShortRawOutputsDecodeOnlyWhatIsThere) {
  // Ten raw boxes against 896 anchors: decoding covers only the boxes present, and the raised
  // score at index 3 still gives one detection.
  Raw raw(10);  // 10 boxes instead of 896
  raw.scores[3] = 10.0;
  const auto d = process(Detector::options, raw.scores, raw.boxes, getAnchors(Detector::anchors));
  EXPECT_EQ(d.size(), 1u);
}

Detection box(double score, double xMin, double yMin, double width, double height) {
  return Detection{score, xMin, yMin, width, height, {}};
}

// Boxes in units of a 4 x 4 image, so pixel coordinates are exact.
TEST(Suppression, KeepsBestFirstAndDropsOverlapAboveThreshold) {
  struct Case {
    const char* name;
    std::vector<Detection> in;
    std::vector<double> keptScores;
  };
  // Pixel boxes: A = [0,1]x[0,1]; B = [x0, x0+1.5]x[0,1.5].
  const auto b = [](double score, double x0) { return box(score, x0 / 4, 0, 1.5 / 4, 1.5 / 4); };
  const Detection a9 = box(0.9, 0, 0, 0.25, 0.25);
  // In the fourth case the better box comes second in the list, showing that boxes are ranked by
  // score before suppression, not taken in input order. Disjoint boxes all survive, in descending
  // score.
  const std::vector<Case> table = {
      {"empty", {}, {}},
      {"single", {a9}, {0.9}},
      {"iou_exactly_0_3_keeps_both", {b(0.85, 0.25), a9}, {0.9, 0.85}},
      {"iou_0_31_keeps_the_better", {b(0.85, 0.2309160305), a9}, {0.9}},
      {"better_one_second_in_list", {a9, b(0.95, 0.2309160305)}, {0.95}},
      {"disjoint_sorted_by_score", {box(0.81, 0.5, 0.5, 0.25, 0.25), a9, box(0.99, 0.5, 0, 0.25, 0.25)}, {0.99, 0.9, 0.81}},
  };
  for (const Case& c : table) {
    const std::vector<Detection> out = origNms(c.in, 4, 4);
    std::vector<double> scores;
    for (const Detection& d : out) scores.push_back(d.score);
    EXPECT_EQ(scores, c.keptScores) << c.name;
  }
}

TEST(Suppression, SingleDetectionPassesUnchanged) {
  Detection d = box(0.93, 0.1, 0.2, 0.3, 0.4);
  d.landmarks = {{0.1, 0.2}, {0.3, 0.4}};
  // A lone detection comes through with its box and landmarks as given.
  const auto out = origNms({d}, 640, 480);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].xMin, d.xMin);
  EXPECT_EQ(out[0].height, d.height);
  EXPECT_EQ(out[0].landmarks.size(), 2u);
}

TEST(QuickSort, SortsAscendingKeepingDuplicates) {
  const std::vector<std::vector<double>> table = {
      {}, {1.0}, {3, 1, 2}, {5, 4, 3, 2, 1}, {1, 2, 3}, {0.9, 0.8, 0.9, 0.85, 0.8}, {-1, 7, -3, 7, 0}};
  // The expected result is std::sort of the same values: ascending, with duplicates kept.
  for (const auto& values : table) {
    std::vector<double> expected = values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(util_face::_quickSort(values), expected);
  }
}

TEST(QuickSort, NaNIsNeitherLostNorLooping) {
  // NaN has no place in the order, so only the count is checked: nothing is lost and the sort
  // ends.
  const std::vector<double> out = util_face::_quickSort({0.5, NAN, 0.2, 0.9});
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(util_face::_quickSort({NAN, 0.3, 0.1}).size(), 3u);
}

}  // namespace
}  // namespace ekyc_sdk
