#pragma once
// The simulated chip behind a real PC/SC stack: pcscd with the vpcd reader
// driver listens on a TCP port (35963 for its first slot) and a virtual card
// connects to it as a client.  Every message either way is a 2-byte
// big-endian length and a payload; a one-byte payload from the driver is a
// control (power off 0, power on 1, reset 2, ATR 4, only the last answered),
// anything longer a command APDU, answered with the chip's response.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ekyc_chip/bytes.h"
#include "ekyc_chip/result.h"
#include "simulated_chip.h"

namespace ekyc::chip::sim {

struct VpcdOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 35963;
  // How long to keep trying to reach the driver (it may start after the card).
  std::chrono::milliseconds connectWait{20000};
  // When the chip's faults take the card away, it comes back after this
  // time; without it the card stays away for good.
  std::optional<std::chrono::milliseconds> backAfter;
  // What happens, for the person running the card (no chip contents).
  std::function<void(const std::string&)> report;
};

// The answer to reset of a contactless card as PC/SC readers present it
// (ISO 14443-4, no historical bytes).
Bytes vpcdAtr();

// Presents the chip to the driver until the driver closes the connection
// (pcscd stopped) or the card leaves for good.  Errors: the driver could not
// be reached in time, or the connection failed.
Status serveVpcd(SimulatedChip& chip, const VpcdOptions& options);

}  // namespace ekyc::chip::sim
