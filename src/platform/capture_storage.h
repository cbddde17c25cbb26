#pragma once
// The module's private place for captured pictures and videos: one directory
// per module run, owner-only (0700), inside the platform's temporary location.
// Captures keep fixed names and are overwritten by the next capture; each file
// is created owner-only, never through a link, and published whole (written to
// a fresh name, then renamed), so a reader never meets a partial file.  The
// closing sequence empties the directory; the directory itself goes when the
// storage object does, at the end of the process.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/private_file.h"

namespace ekyc::platform {

// The fixed names of the captures.
inline constexpr std::string_view kFrontImageName = "front.jpg";
inline constexpr std::string_view kBackImageName = "back.jpg";
inline constexpr std::string_view kLivenessImageName = "liveness.jpg";
inline constexpr std::string_view kLivenessBakedImageName = "liveness_baked.jpg";
inline constexpr std::string_view kStillPictureName = "picture.jpg";  // a camera's latest still picture
inline constexpr std::string_view kVideoName = "video.mp4";           // a camera's latest recording

// Where a write went, or why it failed.
struct StoredFile {
  std::string path;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

class CaptureStorage {
public:
  // Creates the run's directory inside parent, or inside the platform's
  // temporary location when parent is empty.  ok() tells whether it worked.
  explicit CaptureStorage(std::string parent = {});
  // Removes the directory with everything in it.
  ~CaptureStorage();
  CaptureStorage(const CaptureStorage&) = delete;
  CaptureStorage& operator=(const CaptureStorage&) = delete;

  bool ok() const { return !directory_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& directory() const { return directory_; }

  // Path of a capture by name; empty for anything but a plain file name.
  std::string pathOf(std::string_view name) const;
  // Writes a whole capture under its name.
  StoredFile write(std::string_view name, std::span<const std::uint8_t> bytes);
  // A capture written piece by piece (a video): publish it with commit().
  // Null with *error set when the file cannot be made.
  std::unique_ptr<ekyc_sdk::files::PendingFile> create(std::string_view name, std::string* error = nullptr);
  std::optional<std::vector<std::uint8_t>> read(std::string_view name) const;
  bool contains(std::string_view name) const;
  // Names of the files the directory holds now (sorted).
  std::vector<std::string> list() const;

  // Removes one capture (nothing when it is not there).
  void remove(std::string_view name);
  // Removes every capture (the closing sequence); the directory stays.
  void clear();

private:
  std::string directory_;
  std::string error_;
};

}  // namespace ekyc::platform
