#pragma once
// Files that hold a customer's pictures: created owner-only (0600) whatever
// the umask, never opened through a symbolic link, and published whole: the
// bytes go to a fresh name in the same directory and are renamed over the
// target only once written and flushed, so a reader sees either the old file
// or the complete new one, never a partial file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ekyc_sdk::files {

// An open, not yet published file.  Bytes are appended with write(); commit()
// flushes them and renames the file to its target.  Destroyed without a
// successful commit, the half-written file is removed.
class PendingFile {
public:
  // Opens a fresh hidden file beside target.  ok() tells whether it worked;
  // error() says why not.
  explicit PendingFile(std::string target);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool ok() const { return fd_ >= 0 && error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& target() const { return target_; }

  // Appends bytes; false (with error()) on a failed write, such as a full disk.
  bool write(std::span<const std::uint8_t> bytes);
  // Overwrites bytes already written (a header whose sizes are known last).
  bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Bytes appended so far.
  std::uint64_t size() const { return size_; }
  // Flushes and renames over the target.  False with error() on failure, in
  // which case nothing is left behind.
  bool commit();
  // Removes the unpublished file (also done by the destructor).
  void discard();

private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string error_;
};

// The whole file written as above.  False with a text in *error on failure.
bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The whole file, read without following a symbolic link in its last
// component; no value when it cannot be read.
std::optional<std::vector<std::uint8_t>> readNoFollow(const std::string& path, std::string* error = nullptr);

}  // namespace ekyc_sdk::files
