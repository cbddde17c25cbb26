#pragma once
// The card classifier: 26 scores, one per CardValidationClass 0..25, for an
// RGB picture of a card already cropped to the capture frame.  Models run on
// the CPU on every platform.
#include "utils/image_classifier.h"

namespace ekyc_sdk {

class CardLiveness : public ImageClassifier {
public:
  static constexpr const char* kModelAsset =
      "models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite";
  static constexpr ClassifierRole kRole{"card classifier", 26, 26};
  explicit CardLiveness(runtime::InterpreterHandle interpreter = {}) : ImageClassifier(interpreter, kRole) {}
};

}  // namespace ekyc_sdk
