#pragma once
// Where tests, benchmarks and tools find the model and photo files that are
// not part of the repository: $EKYC_SHARED_DIR when set, else the folder the
// build was configured with (EKYC_SHARED_DIR in CMake, default ../shared).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ekyc_shared {

std::filesystem::path folder();

// The regular file at `relative` under the shared folder, or no value when it
// is absent.
std::optional<std::filesystem::path> file(std::string_view relative);

// "models/face_detection_back.tflite not found under /x/shared (set EKYC_SHARED_DIR)".
std::string missing(std::string_view relative);

}  // namespace ekyc_shared
