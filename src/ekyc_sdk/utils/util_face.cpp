/*
 * Turns raw face-detector output into face boxes. getAnchors lays a grid of anchor shapes over the
 * input for each group of equal strides. process keeps the best class score of each box and hands
 * the scores to convertToDetections, which drops low scores and decodes the rest with decodeBox.
 * Box i is decoded against anchor i, so the anchor list must follow the model's box order. origNms
 * then removes overlapping detections, ranking them through _quickSort.
 */
#include "utils/util_face.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ekyc_sdk::util_face {
namespace {

// Scales rise linearly from minScale at index 0 to maxScale at the last: min 0.2, max 0.8, 4
// strides and index 1 give 0.2 + 0.6 / 3 = 0.4. A single stride takes the midpoint.
double calculateScale(double minScale, double maxScale, int strideIndex, int numStrides) {
  if (numStrides == 1) return (minScale + maxScale) * 0.5;
  return minScale + (maxScale - minScale) * strideIndex / (numStrides - 1.0);
}

}  // namespace

std::vector<Anchor> getAnchors(const AnchorOption& option) {
  std::vector<Anchor> anchors;
  // When the stride count and numLayers differ, no anchors are built, rather than reading strides
  // out of range.
  if (static_cast<int>(option.strides.size()) != option.numLayers) return anchors;
  const int numLayers = option.numLayers;

  int layerId = 0;
  while (layerId < numLayers) {
    std::vector<double> anchorHeight;
    std::vector<double> anchorWidth;
    std::vector<double> aspectRatios;
    std::vector<double> scales;

    // Consecutive layers with the same stride share one feature map.
    int lastSameStrideLayer = layerId;
    // Strides {8, 16, 16, 16} give the groups {0} and {1, 2, 3}; the second group puts the shapes
    // of all three layers on one stride-16 grid.
    while (lastSameStrideLayer < numLayers &&
           option.strides[lastSameStrideLayer] == option.strides[layerId]) {
      const double scale = calculateScale(option.minScale, option.maxScale, lastSameStrideLayer, numLayers);
      // Only layer 0 gets the reduced set: three shapes, and the square one has the fixed scale
      // 0.1.
      if (lastSameStrideLayer == 0 && option.reduceBoxesInLowestLayer) {
        aspectRatios.insert(aspectRatios.end(), {1.0, 2.0, 0.5});
        scales.insert(scales.end(), {0.1, scale, scale});
      } else {
        for (double ratio : option.aspectRatios) {
          aspectRatios.push_back(ratio);
          scales.push_back(scale);
        }
        if (option.interpolatedScaleAspectRatio > 0.0) {
          // The last layer interpolates toward 1.0 because it has no next scale: scale 0.64 and
          // next 1.0 give sqrt(0.64) = 0.8.
          const double scaleNext = lastSameStrideLayer == numLayers - 1
                                       ? 1.0
                                       : calculateScale(option.minScale, option.maxScale,
                                                        lastSameStrideLayer + 1, numLayers);
          scales.push_back(std::sqrt(scale * scaleNext));
          aspectRatios.push_back(option.interpolatedScaleAspectRatio);
        }
      }
      ++lastSameStrideLayer;
    }

    for (std::size_t i = 0; i < aspectRatios.size(); ++i) {
      // Height times width stays scale squared, and width over height is the aspect ratio: ratio 4
      // with scale 0.5 gives height 0.25 and width 1.0.
      const double ratioSqrt = std::sqrt(aspectRatios[i]);
      anchorHeight.push_back(scales[i] / ratioSqrt);
      anchorWidth.push_back(scales[i] * ratioSqrt);
    }

    int rows = 0;
    int columns = 0;
    // Given feature map sizes replace the stride division. They must cover the first layer of
    // every group, or no anchors are returned at all.
    if (option.featureMapHeightSize() > 0) {
      if (layerId >= option.featureMapHeightSize() || layerId >= static_cast<int>(option.featureMapWidth.size()))
        return {};
      rows = option.featureMapHeight[layerId];
      columns = option.featureMapWidth[layerId];
    } else {
      const int stride = option.strides[layerId];
      if (stride <= 0) return {};
      // Rounding up gives a partial cell its own anchors: input 128 with stride 16 gives 8 rows,
      // input 130 gives 9.
      rows = static_cast<int>(std::ceil(static_cast<double>(option.inputSizeHeight) / stride));
      columns = static_cast<int>(std::ceil(static_cast<double>(option.inputSizeWidth) / stride));
    }

    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x) {
        for (std::size_t a = 0; a < anchorHeight.size(); ++a) {
          Anchor anchor;
          // Centres are fractions of the input: offset 0.5 with 8 columns puts column 0 at 0.0625.
          anchor.xCenter = (x + option.anchorOffsetX) / columns;
          anchor.yCenter = (y + option.anchorOffsetY) / rows;
          // Unit anchors leave the decoded offsets and sizes unscaled by anchor shape.
          if (option.fixedAnchorSize) {
            anchor.w = 1.0;
            anchor.h = 1.0;
          } else {
            anchor.w = anchorWidth[a];
            anchor.h = anchorHeight[a];
          }
          anchors.push_back(anchor);
        }
      }
    }
    // Resumes after the whole group, so each group of equal strides is emitted once.
    layerId = lastSameStrideLayer;
  }
  return anchors;
}

std::vector<Detection> process(const OptionsFace& options, const std::vector<double>& rawScores,
                               const std::vector<double>& rawBoxes, const std::vector<Anchor>& anchors) {
  // A zero class or coordinate count would divide by zero in the bound below.
  if (options.numClasses <= 0 || options.numCoords <= 0) return {};
  // Only boxes for which every input has values are decoded.
  std::size_t boxes = static_cast<std::size_t>(std::max(options.numBoxes, 0));
  // numBoxes 896, with 1000 scores for 1 class and 12800 box values of 16 coordinates, decodes
  // min(896, 1000, 800, anchors) boxes, at most 800.
  boxes = std::min({boxes, rawScores.size() / options.numClasses, rawBoxes.size() / options.numCoords,
                    anchors.size()});

  std::vector<double> detectionScores(boxes);
  std::vector<int> detectionClasses(boxes);
  for (std::size_t i = 0; i < boxes; ++i) {
    int classId = -1;
    // If every score of a box is NaN, the comparisons fail, so the box keeps class -1 and score
    // minus infinity.
    double maxScore = -INFINITY;
    for (int c = 0; c < options.numClasses; ++c) {
      double score = rawScores[i * options.numClasses + c];
      if (options.sigmoidScore) {
        // Clipping comes before the sigmoid: with threshold 100, a raw 500 becomes 100 first.
        if (options.scoreClippingThreshold > 0.0)
          score = std::clamp(score, -options.scoreClippingThreshold, options.scoreClippingThreshold);
        // Sigmoid: raw 0 gives 0.5, raw 2 gives about 0.88.
        score = 1.0 / (1.0 + std::exp(-score));
      }
      // The comparison is strict, so tied scores keep the lower class index.
      if (maxScore < score) {
        maxScore = score;
        classId = c;
      }
    }
    detectionScores[i] = maxScore;
    detectionClasses[i] = classId;
  }
  return convertToDetections(rawBoxes, anchors, detectionScores, detectionClasses, options);
}

std::vector<double> decodeBox(const std::vector<double>& rawBoxes, int index, const std::vector<Anchor>& anchors,
                              const OptionsFace& options) {
  const int keypointValues = options.numKeypoints * options.numValuesPerKeypoint;
  // There are always at least four values, so box[0] to box[3] exist even when numCoords is
  // smaller.
  std::vector<double> box(static_cast<std::size_t>(std::max(options.numCoords, 4 + keypointValues)), 0.0);
  // An index with no anchor gives an all-zero box.
  if (index < 0 || static_cast<std::size_t>(index) >= anchors.size()) return box;
  const std::size_t base = static_cast<std::size_t>(index) * options.numCoords;
  const auto raw = [&](int offset) {
    const std::size_t k = base + offset;
    // Reads past the end of rawBoxes count as 0.
    return k < rawBoxes.size() ? rawBoxes[k] : 0.0;
  };
  const Anchor& anchor = anchors[index];
  const int b = options.boxCoordOffset;

  // Raw values are read as y, x, h, w by default; reverseOutputOrder reads them as x, y, w, h.
  double xCenter = options.reverseOutputOrder ? raw(b + 0) : raw(b + 1);
  double yCenter = options.reverseOutputOrder ? raw(b + 1) : raw(b + 0);
  double w = options.reverseOutputOrder ? raw(b + 2) : raw(b + 3);
  double h = options.reverseOutputOrder ? raw(b + 3) : raw(b + 2);

  // Raw 16 with xScale 128, anchor width 1 and anchor centre 0.5 gives 16 / 128 + 0.5 = 0.625.
  xCenter = xCenter / options.xScale * anchor.w + anchor.xCenter;
  yCenter = yCenter / options.yScale * anchor.h + anchor.yCenter;
  // With the exponent, a raw 0 gives exactly the anchor's size.
  if (options.applyExponentialOnBoxSize) {
    h = std::exp(h / options.hScale) * anchor.h;
    w = std::exp(w / options.wScale) * anchor.w;
  } else {
    h = h / options.hScale * anchor.h;
    w = w / options.wScale * anchor.w;
  }

  double yMin = yCenter - h / 2.0;
  double yMax = yCenter + h / 2.0;
  // yMin 0.2 and yMax 0.4 become 0.6 and 0.8. The new minimum is computed first, because yMax is
  // overwritten before yMin is read.
  if (options.flipVertically) {
    const double flippedMin = 1.0 - yMax;
    yMax = 1.0 - yMin;
    yMin = flippedMin;
  }
  box[0] = yMin;
  box[1] = xCenter - w / 2.0;
  box[2] = yMax;
  box[3] = xCenter + w / 2.0;

  for (int k = 0; k < options.numKeypoints; ++k) {
    // Key point k starts at keypointCoordOffset + k * numValuesPerKeypoint; only its first two
    // values are read.
    const int offset = options.keypointCoordOffset + k * options.numValuesPerKeypoint;
    double x = options.reverseOutputOrder ? raw(offset) : raw(offset + 1);
    double y = options.reverseOutputOrder ? raw(offset + 1) : raw(offset);
    x = x / options.xScale * anchor.w + anchor.xCenter;
    y = y / options.yScale * anchor.h + anchor.yCenter;
    if (options.flipVertically) y = 1.0 - y;
    box[4 + k * 2] = x;
    box[5 + k * 2] = y;
  }
  return box;
}

std::vector<Detection> convertToDetections(const std::vector<double>& rawBoxes, const std::vector<Anchor>& anchors,
                                           const std::vector<double>& scores, const std::vector<int>& classes,
                                           const OptionsFace& options) {
  (void)classes;  // the class index is not kept in a detection
  std::vector<Detection> detections;
  // The bound includes scores and anchors, so a scores vector shorter than numBoxes is never read
  // past its end.
  const std::size_t boxes = std::min({static_cast<std::size_t>(std::max(options.numBoxes, 0)), scores.size(),
                                      anchors.size()});
  for (std::size_t i = 0; i < boxes; ++i) {
    if (!(scores[i] >= options.minScoreThreshold)) continue;  // also drops NaN scores
    const std::vector<double> box = decodeBox(rawBoxes, static_cast<int>(i), anchors, options);
    Detection d;
    d.score = scores[i];
    d.xMin = box[1];
    d.yMin = box[0];
    d.width = box[3] - box[1];
    // Corners become a top-left origin plus a size, in the same fractions of the input.
    d.height = box[2] - box[0];
    for (int k = 0; k < options.numKeypoints; ++k) d.landmarks.push_back(Landmark{box[4 + k * 2], box[5 + k * 2]});
    detections.push_back(std::move(d));
  }
  return detections;
}

std::vector<Detection> origNms(const std::vector<Detection>& detections, int imageWidth, int imageHeight) {
  if (detections.empty()) return {};
  const std::size_t n = detections.size();
  std::vector<double> x1(n), x2(n), y1(n), y2(n), area(n), scores(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Detection& d = detections[i];
    // Corners in pixels: xMin 0.25 on a 640-wide image gives 160.
    x1[i] = d.xMin * imageWidth;
    x2[i] = (d.xMin + d.width) * imageWidth;
    y1[i] = d.yMin * imageHeight;
    y2[i] = (d.yMin + d.height) * imageHeight;
    area[i] = (x2[i] - x1[i]) * (y2[i] - y1[i]);
    scores[i] = d.score;
  }

  // Indices by ascending score: each sorted score takes the first unused index
  // holding it, so equal scores keep their list order.
  const std::vector<double> sorted = _quickSort(scores);
  std::vector<std::size_t> order;
  order.reserve(n);
  std::vector<bool> used(n, false);
  for (double s : sorted) {
    for (std::size_t i = 0; i < n; ++i) {
      // NaN never equals itself, so NaN scores are matched by isnan. This lets every index, NaN or
      // not, enter the order.
      if (!used[i] && (scores[i] == s || (std::isnan(s) && std::isnan(scores[i])))) {
        used[i] = true;
        order.push_back(i);
        break;
      }
    }
  }

  std::vector<Detection> kept;
  while (!order.empty()) {
    // The back holds the highest score; among equal top scores, the one later in the list is kept
    // first.
    const std::size_t i = order.back();
    order.pop_back();
    kept.push_back(detections[i]);
    std::vector<std::size_t> remaining;
    remaining.reserve(order.size());
    for (std::size_t j : order) {
      const double w = std::max(0.0, std::min(x2[i], x2[j]) - std::max(x1[i], x1[j]));
      const double h = std::max(0.0, std::min(y2[i], y2[j]) - std::max(y1[i], y1[j]));
      const double intersection = w * h;
      // Two identical zero-area boxes give 0 / 0, a NaN. The negated test below keeps such a box
      // rather than removing it.
      const double iou = intersection / (area[i] + area[j] - intersection);
      // An intersection of 40 between two boxes of area 100 gives 40 / 160 = 0.25, so the box
      // stays.
      if (!(iou > 0.3)) remaining.push_back(j);
    }
    order.swap(remaining);
  }
  return kept;
}

std::vector<double> _quickSort(const std::vector<double>& values) {
  // Empty and one-element inputs come back unchanged, which ends the recursion.
  if (values.size() <= 1) return values;
  // The pivot always lands in equal, so each recursive call gets fewer values. A NaN pivot sends
  // every value to equal, since all its comparisons fail.
  const double pivot = values.front();
  std::vector<double> less, equal, greater;
  for (double v : values) {
    if (v < pivot) less.push_back(v);
    else if (v > pivot) greater.push_back(v);
    else equal.push_back(v);  // equal, or unordered (NaN): kept with the pivot, never lost
  }
  std::vector<double> result = _quickSort(less);
  result.insert(result.end(), equal.begin(), equal.end());
  const std::vector<double> upper = _quickSort(greater);
  result.insert(result.end(), upper.begin(), upper.end());
  return result;
}

}  // namespace ekyc_sdk::util_face
