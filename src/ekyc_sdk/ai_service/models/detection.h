#pragma once
// A face found by the detector: score, box and six key points, all in fractions
// of the analysed image (not clamped: a box may reach below 0 or beyond 1).
#include <vector>

#include "ai_service/models/landmark.h"

namespace ekyc_sdk {

struct Detection {
  double score = 0.0;   // face probability, 0.8 to 1
  double xMin = 0.0;    // left edge, fraction of image width
  double yMin = 0.0;    // top edge, fraction of image height
  double width = 0.0;   // fraction of image width
  double height = 0.0;  // fraction of image height
  // Model order: right eye, left eye, nose tip, mouth centre, right ear,
  // left ear (the subject's sides).
  std::vector<Landmark> landmarks;
};

}  // namespace ekyc_sdk
