#pragma once
// What the capture pages hand the validation engine: delivery on the UI
// thread and the model files of the settings.  A classifier whose file is not
// in the model folder is taken from the folder of generated demo classifiers
// when the settings name one (the demo, the shots and the tests do); the
// bank's own file, when present, always wins.
#include "shell/module_settings.h"
#include "utils/engine_context.h"

namespace ekyc {

class Services;

// Generated demo classifiers, inside ModuleSettings::demoModelDirectory.
inline constexpr char kDemoCardClassifier[] = "models/demo_card_classifier.tflite";
inline constexpr char kDemoFaceClassifier[] = "models/demo_face_classifier.tflite";

ekyc_sdk::ModelFiles modelFiles(const ModuleSettings& settings);
ekyc_sdk::EngineContext engineContext(const Services& services);

}  // namespace ekyc
