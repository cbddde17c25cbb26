#pragma once
// Helpers shared by the engine's tests: the shared model and photo files,
// small synthetic images and a temporary folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "image/rgb_image.h"
#include "shared_folder.h"

namespace ekyc_sdk::test {

// The shared folder (ekyc_shared::folder()) and a file in it, or no value when absent.
std::filesystem::path sharedDir();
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

// Skips the test with a message when the shared file is absent.
#define EKYC_REQUIRE_SHARED(var, rel)                                               \
  auto var##_opt = ::ekyc_sdk::test::sharedFile(rel);                               \
  if (!var##_opt) GTEST_SKIP() << "shared file " << ::ekyc_shared::missing(rel); \
  const std::filesystem::path var = *var##_opt
