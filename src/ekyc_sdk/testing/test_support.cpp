/*
 * Shared-folder lookups forward to ekyc_shared, images are filled from a seeded generator or a
 * single pixel, and each TempDir owns a distinct folder for its lifetime.
 */
#include "testing/test_support.h"

#include <atomic>
#include <unistd.h>

namespace ekyc_sdk::test {

std::filesystem::path sharedDir() { return ekyc_shared::folder(); }

std::optional<std::filesystem::path> sharedFile(const std::string& relative) { return ekyc_shared::file(relative); }

RgbImage randomImage(int width, int height, std::uint32_t seed) {
  RgbImage img(width, height);
  std::mt19937 rng(seed);
  // Each pixel gets its top byte forced to 0xFF, so only the lower three bytes vary; the same seed
  // always gives the same image.
  for (auto& p : img.pixels) p = rng() | 0xFF000000u;
  return img;
}

RgbImage solidImage(int width, int height, std::uint32_t pixel) {
  RgbImage img(width, height);
  std::fill(img.pixels.begin(), img.pixels.end(), pixel);
  return img;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id plus an atomic counter keeps the names distinct between processes and between
  // instances in one process, even across threads.
  path_ = std::filesystem::temp_directory_path() /
          ("ekyc-engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a failed removal is silently left
  // behind.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace ekyc_sdk::test
