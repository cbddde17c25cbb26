/*
 * PendingFile writes bytes into a hidden, owner-only temporary file beside the target. commit
 * flushes it, closes it and renames it over the target, so readers see either the old file or the
 * complete new one. Any failed step records the reason in error_ and deletes the temporary file,
 * and the destructor does the same for a file that was never committed. writeAtomically combines
 * one write with a commit. readNoFollow reads a whole regular file without following a symbolic
 * link at the path.
 */
#include "common/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace ekyc_sdk::files {
namespace {

std::string errnoText(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name nobody else picks: process id, a counter and random bits.
std::string freshSuffix() {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" + std::to_string(rng() & 0xFFFFFFFF);
}

}  // namespace

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
  if (target_.empty() || target_.back() == '/') {
    error_ = "no file name given";
    return;
  }
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    // For example, "/data/a.jpg" gives "/data/.a.jpg.<pid>-<count>-<random>.part". A bare name
    // uses "." as its directory.
    temp_ = directoryOf(target_) + "/." + baseName(target_) + "." + freshSuffix() + ".part";
    // O_EXCL with O_CREAT never follows a link and fails on any existing name.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // Only a name clash is worth another try, for up to 8 attempts. Any other error stops the
    // loop, and its errno is the one reported.
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errnoText("cannot create the file", errno);
    temp_.clear();
    return;
  }
  // The mode given to open() is reduced by the umask; owner read and write
  // are what the file must have, no more and no less.
  if (::fchmod(fd_, S_IRUSR | S_IWUSR) != 0) {
    error_ = errnoText("cannot set the file's mode", errno);
    discard();
  }
}

PendingFile::~PendingFile() { discard(); }

bool PendingFile::write(std::span<const std::uint8_t> bytes) {
  if (!ok()) return false;
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errnoText("cannot write the file", errno);
      discard();
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
    size_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool PendingFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!ok()) return false;
  // Only bytes already written can be overwritten. With size_ 100, writing 4 bytes at offset 96 is
  // accepted, while 5 bytes fails and discards the file. size_ is therefore left unchanged here.
  if (offset + bytes.size() > size_) {
    error_ = "cannot overwrite past the end of the file";
    discard();
    return false;
  }
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // pwrite leaves the descriptor's position alone, so later write() calls still append.
    const ssize_t n = ::pwrite(fd_, p, left, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errnoText("cannot write the file", errno);
      discard();
      return false;
    }
    p += n;
    offset += static_cast<std::uint64_t>(n);
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PendingFile::commit() {
  if (!ok()) return false;
  if (::fsync(fd_) != 0) {
    error_ = errnoText("cannot flush the file", errno);
    discard();
    return false;
  }
  if (::close(fd_) != 0) {
    // fd_ is cleared before discard because the descriptor is no longer valid after close, even
    // when close reports an error.
    fd_ = -1;
    error_ = errnoText("cannot close the file", errno);
    discard();
    return false;
  }
  fd_ = -1;
  // rename() replaces a link at the target by the file; it never writes
  // through it.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = errnoText("cannot publish the file", errno);
    discard();
    return false;
  }
  // Clearing the name keeps discard and the destructor from unlinking the file once it has been
  // published.
  temp_.clear();
  return true;
}

void PendingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  PendingFile file(path);
  if (file.write(bytes) && file.commit()) return true;
  if (error) *error = file.error();
  return false;
}

std::optional<std::vector<std::uint8_t>> readNoFollow(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errnoText("cannot open the file", errno);
    return std::nullopt;
  }
  struct stat st {};
  // Directories, devices and pipes are refused. The descriptor is closed on each early return.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  // The reservation uses the size at open time. A file that changes while it is read is still read
  // up to end-of-file.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = errnoText("cannot read the file", errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

}  // namespace ekyc_sdk::files
