/*
 * Serves a SimulatedChip to the vpcd reader driver over TCP. serveVpcd connects through
 * connectToDriver, which retries until connectWait runs out, and puts the chip back to a fresh
 * start. present() then reads length-prefixed messages with receive(). It answers one-byte
 * controls itself and passes longer messages to chip.transceive, writing each answer back with
 * send(). A failed transceive ends the session as the card leaving. The connection is then closed,
 * and it is opened again after backAfter if that is set. The driver closing the connection ends
 * serving altogether.
 */
#include "vpcd_card.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace ekyc::chip::sim {
namespace {

// Control values the driver sends as one-byte payloads; only kAtr is answered.
enum Control : uint8_t { kPowerOff = 0, kPowerOn = 1, kReset = 2, kAtr = 4 };

// Owns one descriptor and closes it on destruction; a move leaves the source at -1, and there is
// no assignment, so serveVpcd closes early by moving into a short-lived Socket.
class Socket {
public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(Socket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Socket& operator=(Socket&&) = delete;
  int fd() const { return fd_; }

private:
  int fd_;
};

std::string where(const VpcdOptions& o) { return o.host + ":" + std::to_string(o.port); }

// Connects to the driver, trying again while nothing listens yet.
Result<Socket> connectToDriver(const VpcdOptions& o) {
  // AF_UNSPEC lets the host resolve to IPv4 and IPv6 addresses alike; each pass tries them in the
  // order returned.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(o.host.c_str(), std::to_string(o.port).c_str(), &hints, &found); rc != 0)
    return Error{ErrorKind::NoReader, "reader driver address " + where(o) + ": " + gai_strerror(rc)};
  // freeaddrinfo then runs on every return, including the success return from inside the loop.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  // The deadline is checked only after a full failed pass, so at least one pass always runs; with
  // the default 20000 ms and 100 ms sleeps that is about 200 passes.
  auto deadline = std::chrono::steady_clock::now() + o.connectWait;
  std::string last;
  for (;;) {
    for (addrinfo* a = addresses.get(); a; a = a->ai_next) {
      Socket s(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
      // A failing socket() ends the attempt at once, while a refused connect is retried.
      if (s.fd() < 0) return Error{ErrorKind::BadResponse, std::string("socket: ") + std::strerror(errno)};
      if (::connect(s.fd(), a->ai_addr, a->ai_addrlen) == 0) {
        // Small messages both ways: send each at once.
        int one = 1;
        setsockopt(s.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return s;
      }
      // Only the last address's error reaches the final message.
      last = std::strerror(errno);
    }
    if (std::chrono::steady_clock::now() >= deadline)
      return Error{ErrorKind::NoReader, "no reader driver at " + where(o) + " (" + last + "): is pcscd running with the vpcd driver?"};
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Loops until exactly n bytes arrive; EINTR is retried, while 0 (peer closed) or any other error
// returns false with the data only partly read.
bool receiveExactly(int fd, uint8_t* into, size_t n) {
  while (n > 0) {
    ssize_t got = ::recv(fd, into, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    n -= size_t(got);
    // The driver writes a message's length and payload separately; a delayed
    // acknowledgement of the first would hold the second back for 40 ms.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
  }
  return true;
}

// One message from the driver; false when the connection ended.
bool receive(int fd, Bytes& message) {
  uint8_t length[2];
  if (!receiveExactly(fd, length, 2)) return false;
  // Big-endian length: bytes 01 05 give 261.
  message.resize(size_t(length[0]) << 8 | length[1]);
  // A zero length has no payload to read; present() skips such messages.
  return message.empty() || receiveExactly(fd, message.data(), message.size());
}

bool send(int fd, ByteView payload) {
  // The two-byte prefix cannot express more than 65535.
  if (payload.size() > 0xFFFF) return false;
  Bytes out{uint8_t(payload.size() >> 8), uint8_t(payload.size())};
  out.insert(out.end(), payload.begin(), payload.end());
  for (size_t sent = 0; sent < out.size();) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
    ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// DriverClosed stops serving; CardLeft lets serveVpcd close the connection and perhaps come back.
enum class SessionEnd { DriverClosed, CardLeft };

SessionEnd present(int fd, SimulatedChip& chip) {
  Bytes message;
  while (receive(fd, message)) {
    if (message.empty()) continue;
    if (message.size() == 1) {
      switch (message[0]) {
        case kPowerOff:
        case kPowerOn:
        // Power off, power on and reset all restart the chip; reconnect's status is ignored and
        // nothing is sent back.
        case kReset: (void)chip.reconnect(); break;  // the chip starts from scratch
        case kAtr:
          if (!send(fd, vpcdAtr())) return SessionEnd::DriverClosed;
          break;
        default: break;
      }
      continue;
    }
    auto answer = chip.transceive(message);
    // wipe() is applied to the command once the chip has it, and to the answer once it is sent.
    wipe(message);
    // Any transceive error counts as the card leaving, not as a link failure.
    if (!answer) return SessionEnd::CardLeft;  // the chip's faults took it away
    bool sent = send(fd, *answer);
    wipe(*answer);
    if (!sent) return SessionEnd::DriverClosed;
  }
  return SessionEnd::DriverClosed;
}

}  // namespace

Bytes vpcdAtr() { return {0x3B, 0x80, 0x80, 0x01, 0x01}; }

// Returns an error only when the driver cannot be reached; returns success when the driver closes
// or the card leaves with no backAfter.
Status serveVpcd(SimulatedChip& chip, const VpcdOptions& o) {
  auto report = [&](const std::string& what) {
    if (o.report) o.report(what);
  };
  for (;;) {
    auto socket = connectToDriver(o);
    if (!socket) return socket.error();
    (void)chip.reconnect();  // placed on the reader: a fresh start
    report("card on the reader at " + where(o));
    if (present(socket->fd(), chip) == SessionEnd::DriverClosed) {
      report("the reader driver closed the connection");
      return {};
    }
    // Closing the connection is how a virtual card leaves the reader.
    { Socket gone = std::move(*socket); }
    if (!o.backAfter) {
      report("card taken away for good");
      return {};
    }
    // With backAfter 3000 ms this reports "back in 3000 ms", sleeps, then loops into a new connect
    // with a fresh connectWait.
    report("card taken away; back in " + std::to_string(o.backAfter->count()) + " ms");
    std::this_thread::sleep_for(*o.backAfter);
  }
}

}  // namespace ekyc::chip::sim
