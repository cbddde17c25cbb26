#pragma once
// Decoding helpers of the face detector: anchors, score and box decoding and
// non-maximum suppression.  All arithmetic is in double precision.
#include <vector>

#include "ai_service/models/anchor.h"
#include "ai_service/models/anchor_option.h"
#include "ai_service/models/detection.h"
#include "ai_service/models/options_face.h"

namespace ekyc_sdk::util_face {

// Anchors row by row, column by column, one per anchor shape within a cell;
// empty when the number of strides differs from numLayers.
std::vector<Anchor> getAnchors(const AnchorOption& option);

// Detections of every box whose (clipped, sigmoid) score reaches the threshold.
// rawScores holds numBoxes * numClasses values, rawBoxes numBoxes * numCoords.
std::vector<Detection> process(const OptionsFace& options, const std::vector<double>& rawScores,
                               const std::vector<double>& rawBoxes, const std::vector<Anchor>& anchors);

// The numCoords decoded values of box index: ymin, xmin, ymax, xmax, then the
// key points as x, y pairs.
std::vector<double> decodeBox(const std::vector<double>& rawBoxes, int index, const std::vector<Anchor>& anchors,
                              const OptionsFace& options);

std::vector<Detection> convertToDetections(const std::vector<double>& rawBoxes, const std::vector<Anchor>& anchors,
                                           const std::vector<double>& scores, const std::vector<int>& classes,
                                           const OptionsFace& options);

// Plain non-maximum suppression in pixel units, IoU strictly above 0.3 removed;
// result highest score first.
std::vector<Detection> origNms(const std::vector<Detection>& detections, int imageWidth, int imageHeight);

// Recursive three-way quick sort (first element as pivot), ascending.
std::vector<double> _quickSort(const std::vector<double>& values);

}  // namespace ekyc_sdk::util_face
