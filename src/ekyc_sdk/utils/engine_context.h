#pragma once
// What a host gives the engine's front objects besides the screen geometry:
// the executor that delivers replies and callbacks on the host's own thread,
// the clock of the frame throttle, and where the model files are.
#include <memory>
#include <string>

#include "utils/clock.h"
#include "utils/executor.h"

namespace ekyc_sdk {

// Model files by asset name.  Relative names are looked up in `directory`
// (the folder that holds "models/..."); absolute names are used as they are.
struct ModelFiles {
  std::string directory = ".";
  std::string faceDetection = "models/face_detection_back.tflite";
  std::string faceLiveness = "models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite";
  std::string cardLiveness = "models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite";
  std::string faceEmbedding = "models/face_embedding_mobilefacenet.tflite";

  std::string resolve(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
  }
};

struct EngineContext {
  std::shared_ptr<Executor> executor;       // required
  const Clock* clock = &Clock::steady();    // must outlive the engine object
  ModelFiles models;
};

}  // namespace ekyc_sdk
