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
  // Classes 0 to 4 have a meaning; a model with more is allowed (the liveness
  // rule reports them as NO_FACE).
  static constexpr ClassifierRole kRole{"face classifier", 5, 1 << 16};
  explicit FaceLiveness(runtime::InterpreterHandle interpreter = {}) : ImageClassifier(interpreter, kRole) {}
};

}  // namespace ekyc_sdk
