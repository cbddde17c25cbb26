#pragma once
// Where tests, benchmarks and tools find the model and photo files that are
// not part of the repository: $EKYC_SHARED_DIR when set, else the folder the
// build was configured with (EKYC_SHARED_DIR in CMake, default ../shared).
// A file missing there is looked up in the project's download cache
// (.cache/shared, filled by the setup step, never committed).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ekyc_shared {

std::filesystem::path folder();
// The download cache: .cache/shared in the source tree.
std::filesystem::path cacheFolder();

// The regular file at `relative` under the shared folder, else under the
// download cache, or no value when it is in neither.
std::optional<std::filesystem::path> file(std::string_view relative);

// "models/face_detection_back.tflite not found under /x/shared (set EKYC_SHARED_DIR)".
std::string missing(std::string_view relative);

}  // namespace ekyc_shared
