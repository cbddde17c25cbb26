#pragma once
// The face classifier: tells whether the face in the capture frame is bare and
// real (class 0) or covered by a hand (1), a mask (2), sunglasses (3) or
// something else (4).  It returns raw scores; the verdict is the face
// engine's liveness rule.
#include "utils/image_classifier.h"

namespace ekyc_sdk {

class FaceLiveness : public ImageClassifier {
public:
  static constexpr const char* kModelAsset =
      "models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite";
  using ImageClassifier::ImageClassifier;
};

}  // namespace ekyc_sdk
