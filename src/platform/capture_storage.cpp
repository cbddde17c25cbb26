/*
 * Keeps captures in one directory made with mkdtemp and then restricted to its owner; when either
 * step fails, ok() is false, error() says why, and every name-based call returns empty or does
 * nothing. Names become paths only through pathOf. Whole captures and piecewise files are written
 * through the private_file helpers. clear() empties the directory through directory descriptors
 * without following links, and the destructor clears it and then removes it.
 */
#include "platform/capture_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/log.h"

namespace ekyc::platform {
namespace {

// Accepts a single path component only: "a/b", ".", ".." and an empty name are rejected, so a
// capture path names an entry directly inside the directory.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Removes what the directory behind fd holds; links are removed, never followed.
void removeContents(int dirFd) {
  // fdopendir takes over the descriptor; when it fails, the descriptor is closed here so it does
  // not leak.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  // Names are gathered first so the directory is not changed while it is still being read.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  const int fd = ::dirfd(dir);
  for (const std::string& n : names) {
    // unlinkat without AT_REMOVEDIR fails on a directory with EISDIR or EPERM, depending on the
    // system; only those errors lead to treating the entry as a subdirectory.
    if (::unlinkat(fd, n.c_str(), 0) == 0) continue;
    if (errno != EISDIR && errno != EPERM) continue;
    // O_NOFOLLOW keeps a link from being opened as a directory; the recursive call owns sub and
    // closes it.
    const int sub = ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    removeContents(sub);
    ::unlinkat(fd, n.c_str(), AT_REMOVEDIR);
  }
  ::closedir(dir);
}

}  // namespace

CaptureStorage::CaptureStorage(std::string parent) {
  if (parent.empty()) parent = QDir::tempPath().toStdString();
  // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the directory.
  std::string pattern = parent + "/ekyc-captures-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    error_ = "cannot create the capture directory in " + parent + ": " + std::strerror(errno);
    EKYC_LOG(Error) << error_;
    return;
  }
  // mkdtemp's mode is reduced by the umask; the owner needs all of it, nobody else anything.
  if (::chmod(pattern.c_str(), S_IRWXU) != 0) {
    error_ = std::string("cannot restrict the capture directory: ") + std::strerror(errno);
    EKYC_LOG(Error) << error_;
    ::rmdir(pattern.c_str());
    return;
  }
  // directory_ is set only after both steps succeed, and that is what ok() tests.
  directory_ = std::move(pattern);
}

CaptureStorage::~CaptureStorage() {
  if (directory_.empty()) return;
  clear();
  ::rmdir(directory_.c_str());
}

std::string CaptureStorage::pathOf(std::string_view name) const {
  if (!ok() || !plainName(name)) return {};
  return directory_ + "/" + std::string(name);
}

StoredFile CaptureStorage::write(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::string path = pathOf(name);
  if (path.empty()) return {{}, ok() ? "not a capture name: " + std::string(name) : "no capture directory: " + error_};
  std::string error;
  if (!ekyc_sdk::files::writeAtomically(path, bytes, &error)) {
    EKYC_LOG(Warning) << "capture " << name << " not written: " << error;
    return {{}, error};
  }
  return {path, {}};
}

std::unique_ptr<ekyc_sdk::files::PendingFile> CaptureStorage::create(std::string_view name, std::string* error) {
  const std::string path = pathOf(name);
  if (path.empty()) {
    if (error) *error = ok() ? "not a capture name: " + std::string(name) : "no capture directory: " + error_;
    return nullptr;
  }
  auto file = std::make_unique<ekyc_sdk::files::PendingFile>(path);
  if (!file->ok()) {
    if (error) *error = file->error();
    return nullptr;
  }
  return file;
}

std::optional<std::vector<std::uint8_t>> CaptureStorage::read(std::string_view name) const {
  const std::string path = pathOf(name);
  if (path.empty()) return std::nullopt;
  return ekyc_sdk::files::readNoFollow(path);
}

bool CaptureStorage::contains(std::string_view name) const {
  const std::string path = pathOf(name);
  struct stat st {};
  // lstat counts a link as present without following it.
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> CaptureStorage::list() const {
  std::vector<std::string> names;
  if (!ok()) return names;
  DIR* dir = ::opendir(directory_.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(dir);
  // Sorted because readdir returns entries in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

void CaptureStorage::remove(std::string_view name) {
  const std::string path = pathOf(name);
  if (!path.empty()) ::unlink(path.c_str());
}

void CaptureStorage::clear() {
  if (!ok()) return;
  // The descriptor passes to removeContents, which closes it.
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  removeContents(fd);
}

}  // namespace ekyc::platform
