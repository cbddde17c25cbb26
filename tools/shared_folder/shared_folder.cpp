/*
 * Finds files kept outside the repository. folder() picks the shared folder, file() tries it and
 * then the download cache, and missing() builds the error text.
 */
#include "shared_folder.h"

#include <cstdlib>
#include <string>

namespace ekyc_shared {

std::filesystem::path folder() {
  // An empty variable counts as unset and falls back to the build default.
  if (const char* env = std::getenv("EKYC_SHARED_DIR"); env && *env) return env;
  return EKYC_SHARED_DIR_DEFAULT;
}

std::filesystem::path cacheFolder() { return EKYC_SHARED_CACHE_DIR; }

std::optional<std::filesystem::path> file(std::string_view relative) {
  for (const std::filesystem::path& base : {folder(), cacheFolder()}) {
    std::filesystem::path p = base / relative;
    std::error_code ec;
    // The error_code overload reports unreadable paths as absent instead of throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::string missing(std::string_view relative) {
  return std::string(relative) + " not found under " + folder().string() + " (set EKYC_SHARED_DIR)";
}

}  // namespace ekyc_shared
