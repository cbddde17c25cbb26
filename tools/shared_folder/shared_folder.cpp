#include "shared_folder.h"

#include <cstdlib>
#include <string>

namespace ekyc_shared {

std::filesystem::path folder() {
  if (const char* env = std::getenv("EKYC_SHARED_DIR"); env && *env) return env;
  return EKYC_SHARED_DIR_DEFAULT;
}

std::optional<std::filesystem::path> file(std::string_view relative) {
  std::filesystem::path p = folder() / relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

std::string missing(std::string_view relative) {
  return std::string(relative) + " not found under " + folder().string() + " (set EKYC_SHARED_DIR)";
}

}  // namespace ekyc_shared
