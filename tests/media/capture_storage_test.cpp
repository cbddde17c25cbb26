// The private capture directory: owner-only, whole files only, no link followed,
// emptied on request and gone with the storage object.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/capture_storage.h"
#include "testing/test_support.h"

namespace ekyc::platform {
namespace {

namespace fs = std::filesystem;

// Uses lstat so a link is reported as itself, and keeps only the permission, set-id and sticky
// bits, so 0700 means exactly owner rwx. If lstat fails, the zeroed struct gives mode 0, and the
// caller's comparison fails too.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Turns a literal into the byte vector that write takes.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Reads the whole file as binary; a file that cannot be opened gives an empty string.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creation under a permissive umask still gives owner-only modes.
class PermissiveUmask {
public:
  // umask(0) returns the previous mask, which the destructor restores. With no mask in force, the
  // modes checked come only from what the storage itself requests.
  PermissiveUmask() : old_(::umask(0)) {}
  ~PermissiveUmask() { ::umask(old_); }

private:
  mode_t old_;
};

TEST(CaptureStorage, DirectoryAndFilesAreOwnerOnlyAndGoneWithTheStorage) {
  ekyc_sdk::test::TempDir parent;
  PermissiveUmask umask;
  std::string directory;
  {
    // Built in its own scope so the destructor runs before the final check that the directory has
    // been removed.
    CaptureStorage storage(parent.path().string());
    ASSERT_TRUE(storage.ok()) << storage.error();
    directory = storage.directory();
    EXPECT_EQ(fs::path(directory).parent_path(), parent.path());
    EXPECT_EQ(modeOf(directory), 0700u);
    const StoredFile f = storage.write(kFrontImageName, bytesOf("front"));
    ASSERT_TRUE(f.ok()) << f.error;
    // kFrontImageName resolves to "front.jpg" inside the storage's own directory.
    EXPECT_EQ(f.path, directory + "/front.jpg");
    EXPECT_EQ(modeOf(f.path), 0600u);
    EXPECT_EQ(contentOf(f.path), "front");
    // Two storages (two module runs) never share a directory.
    CaptureStorage other(parent.path().string());
    // Each storage creates its own directory under the parent rather than reusing a fixed name.
    EXPECT_NE(other.directory(), directory);
  }
  EXPECT_FALSE(fs::exists(directory)) << "the directory outlived the storage";
}

TEST(CaptureStorage, ANewCaptureReplacesTheOldOneWhole) {
  ekyc_sdk::test::TempDir parent;
  CaptureStorage storage(parent.path().string());
  ASSERT_TRUE(storage.write(kBackImageName, bytesOf("first, longer picture")).ok());
  // The second text is shorter, so reading back exactly "second" shows the file was replaced, not
  // written over in place, which would leave the first text's tail.
  ASSERT_TRUE(storage.write(kBackImageName, bytesOf("second")).ok());
  EXPECT_EQ(contentOf(storage.pathOf(kBackImageName)), "second");
  EXPECT_EQ(storage.list(), std::vector<std::string>{"back.jpg"}) << "no temporary file may remain";
}

TEST(CaptureStorage, ALinkAtTheCaptureNameIsReplacedNeverWrittenThrough) {
  ekyc_sdk::test::TempDir parent;
  CaptureStorage storage(parent.path().string());
  const fs::path victim = parent.path() / "victim.txt";
  { std::ofstream(victim) << "precious"; }
  // A link at the capture's path points to a file outside the directory. The write must replace
  // the link itself and leave the target's text intact.
  fs::create_symlink(victim, storage.pathOf(kLivenessImageName));
  ASSERT_TRUE(storage.write(kLivenessImageName, bytesOf("face")).ok());
  EXPECT_EQ(contentOf(victim.string()), "precious");
  EXPECT_FALSE(fs::is_symlink(storage.pathOf(kLivenessImageName)));
  EXPECT_EQ(contentOf(storage.pathOf(kLivenessImageName)), "face");
  // Reading does not follow a link either.
  fs::remove(storage.pathOf(kLivenessImageName));
  fs::create_symlink(victim, storage.pathOf(kLivenessImageName));
  // read returns no value for a link rather than the target's content.
  EXPECT_FALSE(storage.read(kLivenessImageName).has_value());
}

TEST(CaptureStorage, NamesThatLeaveTheDirectoryAreRefused) {
  ekyc_sdk::test::TempDir parent;
  CaptureStorage storage(parent.path().string());
  // Empty names, dot entries, parent escapes, subpaths and absolute paths are each refused: pathOf
  // gives an empty string and write fails with a message.
  for (std::string_view name : {"", ".", "..", "../escape.jpg", "sub/x.jpg", "/etc/passwd"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(storage.pathOf(name).empty());
    const StoredFile f = storage.write(name, bytesOf("x"));
    EXPECT_FALSE(f.ok());
    EXPECT_FALSE(f.error.empty());
  }
  EXPECT_FALSE(fs::exists(parent.path() / "escape.jpg"));
}

TEST(CaptureStorage, AFullDiskGivesAnErrorAndLeavesNoPartialFile) {
  ekyc_sdk::test::TempDir parent;
  CaptureStorage storage(parent.path().string());
  ASSERT_TRUE(storage.write(kFrontImageName, bytesOf("the earlier capture")).ok());
  // A file-size limit makes writes fail as a full disk does (the signal it
  // raises is ignored so that the write returns an error instead).
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the saved limits can be restored afterwards without extra
  // privilege.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const StoredFile f = storage.write(kFrontImageName, std::vector<std::uint8_t>(64 * 1024, 0xAB));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(f.ok());
  EXPECT_NE(f.error.find("cannot write"), std::string::npos) << f.error;
  // The earlier capture is intact, and no partial or temporary file remains beside it.
  EXPECT_EQ(contentOf(storage.pathOf(kFrontImageName)), "the earlier capture");
  EXPECT_EQ(storage.list(), std::vector<std::string>{"front.jpg"});
}

TEST(CaptureStorage, ClearingEmptiesTheDirectoryAndKeepsItUsable) {
  ekyc_sdk::test::TempDir parent;
  CaptureStorage storage(parent.path().string());
  for (std::string_view name : {kFrontImageName, kBackImageName, kLivenessImageName, kLivenessBakedImageName, kVideoName})
    ASSERT_TRUE(storage.write(name, bytesOf("x")).ok());
  const fs::path outside = parent.path() / "outside.txt";
  { std::ofstream(outside) << "keep"; }
  // A link to the parent and a nested directory holding a file are planted. clear must remove both
  // entries without following the link out of the directory.
  fs::create_symlink(parent.path(), fs::path(storage.directory()) / "link-to-parent");
  fs::create_directory(fs::path(storage.directory()) / "nested");
  { std::ofstream(fs::path(storage.directory()) / "nested" / "x") << "x"; }
  storage.clear();
  EXPECT_TRUE(storage.list().empty());
  EXPECT_TRUE(fs::exists(outside)) << "clearing followed a link out of the directory";
  // The directory itself survives clear, so new captures can still be written into it.
  EXPECT_TRUE(storage.write(kFrontImageName, bytesOf("again")).ok());
}

TEST(CaptureStorage, AnUnusableParentGivesAClearError) {
  // With a missing parent, ok() is false and the error names the parent path. Every later write
  // then fails with a message instead of creating anything.
  CaptureStorage storage("/nonexistent-parent-of-captures");
  EXPECT_FALSE(storage.ok());
  EXPECT_NE(storage.error().find("/nonexistent-parent-of-captures"), std::string::npos) << storage.error();
  const StoredFile f = storage.write(kFrontImageName, bytesOf("x"));
  EXPECT_FALSE(f.ok());
  EXPECT_FALSE(f.error.empty());
}

}  // namespace
}  // namespace ekyc::platform
