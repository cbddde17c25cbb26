/*
 * Gives each test a PC/SC stack of its own. The constructor writes a vpcd config into a temporary
 * folder, then forks a holder process. The holder enters new network and mount namespaces, binds
 * the folder's run directory over /run, brings up loopback, and starts pcscd and, when asked, the
 * card simulator. Two pipes link the processes: the holder reports setup failures through one and
 * closes it once its children run, and it waits on the other until the destructor closes the
 * parent's end. The constructor then polls the tool's reader list until the expected reader
 * appears.
 */
#include "pcsc_testbed.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace chiptest {
namespace {

namespace fs = std::filesystem;

std::string findPcscd() {
  // The usual sbin folders come first, then each PATH entry in order; the first executable pcscd
  // wins, and empty PATH entries are skipped rather than taken as the current folder.
  std::vector<std::string> dirs = {"/usr/sbin", "/sbin", "/usr/local/sbin"};
  if (const char* path = std::getenv("PATH")) {
    std::stringstream in(path);
    for (std::string d; std::getline(in, d, ':');) dirs.push_back(d);
  }
  for (const auto& d : dirs)
    if (!d.empty() && ::access((d + "/pcscd").c_str(), X_OK) == 0) return d + "/pcscd";
  return {};
}

std::string readText(const fs::path& p) {
  // A log that was never created yields an empty string here, so logs() still works when a process
  // never started.
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

// Everything below runs in the forked holder of the namespaces, so it keeps
// to system calls on data prepared before the fork.
[[noreturn]] void fail(int report, const char* what) {
  // The parent treats any text on the report pipe as failure, so this line becomes the testbed's
  // problem; _exit(3) avoids running destructors or atexit handlers inherited from the test
  // process.
  std::string line = std::string(what) + ": " + std::strerror(errno);
  (void)!::write(report, line.data(), line.size());
  ::_exit(3);
}

pid_t spawn(const std::vector<char*>& argv, const char* log) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // If the log cannot be opened, the child keeps the holder's stdout and stderr rather than
    // failing.
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  // A pid of -1 stands for "no card" in hold(), so it is ignored here along with 0.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // Polls 100 times at 50 ms, giving the process up to 5 s to exit on SIGTERM before SIGKILL and a
  // blocking wait reap it.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    ::usleep(50 * 1000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

struct HolderPlan {
  std::string runDir, pcscdLog, cardLog;
  // The pointers point into the constructor's string vectors, which are alive at the fork, so the
  // holder finds them in its own copy of memory.
  std::vector<char*> pcscd, card;  // argv, null-terminated; card empty for no card
};

[[noreturn]] void hold(const HolderPlan& plan, int lifeline, int report) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Only the test's end may end the stack: hold no other testbed's lifeline.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != lifeline && fd != report) ::close(fd);
  if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) fail(report, "unshare");
  // Without private propagation, the /run bind below could appear in the machine's own mount
  // namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail(report, "making mounts private");
  if (::mount(plan.runDir.c_str(), "/run", nullptr, MS_BIND, nullptr) != 0) fail(report, "binding /run");
  int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // A fresh network namespace has its loopback interface down; its flags are read, IFF_UP is
  // added, and they are written back so the vpcd driver's local port can be used.
  ifreq lo{};
  std::strcpy(lo.ifr_name, "lo");
  if (s < 0 || ::ioctl(s, SIOCGIFFLAGS, &lo) != 0) fail(report, "reading loopback flags");
  lo.ifr_flags = short(lo.ifr_flags | IFF_UP);
  if (::ioctl(s, SIOCSIFFLAGS, &lo) != 0) fail(report, "bringing loopback up");
  ::close(s);
  pid_t pcscd = spawn(plan.pcscd, plan.pcscdLog.c_str());
  pid_t card = plan.card.empty() ? -1 : spawn(plan.card, plan.cardLog.c_str());
  ::close(report);  // up: the test goes on
  // Waits until every write end of the lifeline is closed, either by the destructor or by the test
  // process dying; EINTR just retries the read.
  for (char c;;) {
    ssize_t n = ::read(lifeline, &c, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  // The card is stopped before pcscd.
  stop(card);
  stop(pcscd);
  ::_exit(0);
}

// The pointers borrow from words, so words must outlive the result; the trailing nullptr is what
// execv expects.
std::vector<char*> argv(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (auto& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string PcscTestbed::unavailable() {
  // Worked out once per process. Namespaces are tried in a throwaway child so that the test
  // process itself stays unchanged. The child exits with errno plus one, masked to seven bits, so
  // 0 still means success: EPERM (1) exits 2 and is decoded back as strerror(1).
  static const std::string why = [] {
    if (findPcscd().empty()) return std::string("pcscd is not installed (Debian package pcscd)");
    if (::access(EKYC_VPCD_DRIVER, R_OK) != 0)
      return std::string("the vpcd reader driver " EKYC_VPCD_DRIVER " is not installed (Debian package vsmartcard-vpcd)");
    pid_t probe = ::fork();
    if (probe == 0) ::_exit(::unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 ? 0 : (errno & 0x7F) + 1);
    int status = 0;
    if (probe < 0 || ::waitpid(probe, &status, 0) != probe) return std::string("cannot fork to try namespaces");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return std::string("network and mount namespaces are not allowed here (unshare: ") +
             (WIFEXITED(status) ? std::strerror(WEXITSTATUS(status) - 1) : "killed") + ")";
    return std::string();
  }();
  return why;
}

PcscTestbed::PcscTestbed(std::optional<std::vector<std::string>> cardArgs) {
  fs::create_directories(dir_.path() / "conf");
  fs::create_directories(dir_.path() / "run");
  // The driver's first slot listens on port 0x8C7B (35963).
  dir_.write("conf/vpcd",
             "FRIENDLYNAME \"Virtual PCD\"\n"
             "DEVICENAME   /dev/null:0x8C7B\n"
             "LIBPATH      " EKYC_VPCD_DRIVER "\n"
             "CHANNELID    0x8C7B\n");
  // Running pcscd in the foreground keeps it the process that spawn started, so stop() signals
  // pcscd itself.
  std::vector<std::string> pcscdWords = {findPcscd(), "--foreground", "--info", "--config",
                                         (dir_.path() / "conf").string()};
  std::vector<std::string> cardWords;
  if (cardArgs) {
    cardWords = {EKYC_CHIP_CLI, "serve-vpcd"};
    cardWords.insert(cardWords.end(), cardArgs->begin(), cardArgs->end());
  }
  HolderPlan plan{(dir_.path() / "run").string(), (dir_.path() / "pcscd.log").string(),
                  (dir_.path() / "card.log").string(), argv(pcscdWords), {}};
  // For nullopt, plan.card stays empty, which hold() reads as a reader with no card.
  if (cardArgs) plan.card = argv(cardWords);

  int lifeline[2], report[2];
  // O_CLOEXEC keeps both pipes out of pcscd and the simulator, so only the holder ever holds the
  // lifeline.
  if (::pipe2(lifeline, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    problem_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  holder_ = ::fork();
  if (holder_ == 0) {
    ::close(lifeline[1]);
    ::close(report[0]);
    hold(plan, lifeline[0], report[1]);
  }
  ::close(lifeline[0]);
  ::close(report[1]);
  lifeline_ = lifeline[1];
  std::string failure;
  char buf[256];
  // Reads until end of file. Empty means the holder reached its success point. Text means fail()
  // ran. If fork failed, the parent has already closed the only write end, so the read returns 0
  // at once and holder_ < 0 sets the problem.
  for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    failure.append(buf, size_t(n));
  }
  ::close(report[0]);
  if (holder_ < 0 || !failure.empty()) {
    problem_ = "the namespaces for pcscd could not be set up: " + failure;
    return;
  }
  // Generous: pcscd starts slowly on a loaded machine.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Each poll runs the tool's readers command against this stack, at most every 100 ms for 60 s.
  while (cli("readers").out.find(kReader) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) {
      problem_ = std::string("pcscd did not list \"") + kReader + "\" within 60 s\n" + logs();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

PcscTestbed::~PcscTestbed() {
  // Closing the lifeline ends the holder's wait; waiting on the holder then covers its stopping of
  // the card and pcscd. After an early constructor return, both fields may still be -1 and are
  // skipped.
  if (lifeline_ >= 0) ::close(lifeline_);
  if (holder_ > 0) ::waitpid(holder_, nullptr, 0);
}

CliRun PcscTestbed::cli(const std::string& args) const {
  // The socket path is the holder's /run/pcscd/pcscd.comm as seen from outside its mount
  // namespace.
  return runCli(args, "PCSCLITE_CSOCK_NAME='" + (dir_.path() / "run/pcscd/pcscd.comm").string() + "'");
}

std::string PcscTestbed::logs() const {
  return "--- pcscd:\n" + readText(dir_.path() / "pcscd.log") + "--- card:\n" + readText(dir_.path() / "card.log");
}

}  // namespace chiptest
