#pragma once
// Helpers shared by the engine tests: where the shared model and photo files
// are, and small synthetic images.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "image/rgb_image.h"

namespace ekyc_sdk::test {

// EKYC_SHARED_DIR from the environment, else the compile-time default.
std::filesystem::path sharedDir();
// The file under the shared folder, or no value when it is absent.
std::optional<std::filesystem::path> sharedFile(const std::string& relative);

RgbImage randomImage(int width, int height, std::uint32_t seed);
RgbImage solidImage(int width, int height, std::uint32_t pixel);

// A fresh empty folder under the system temporary folder, removed on destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace ekyc_sdk::test

#define EKYC_REQUIRE_SHARED(var, rel)                                                      \
  auto var##_opt = ::ekyc_sdk::test::sharedFile(rel);                                          \
  if (!var##_opt) GTEST_SKIP() << "shared file " << (rel) << " not found under "          \
                               << ::ekyc_sdk::test::sharedDir() << " (set EKYC_SHARED_DIR)"; \
  const std::filesystem::path var = *var##_opt
