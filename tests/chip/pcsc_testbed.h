#pragma once
// A PC/SC stack of a test's own: pcscd with the vpcd reader driver in a
// network namespace (loopback only, so the driver's port is free whatever
// runs on the machine) and a mount namespace whose /run is a temporary
// folder (so its socket and pid file never meet a system pcscd's), plus,
// when asked, the simulated card of `ekyc-chip serve-vpcd` on the reader.
// The tool reaches this pcscd through PCSCLITE_CSOCK_NAME.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "chip_fixture.h"

namespace chiptest {

class PcscTestbed {
public:
  // The first slot of the vpcd driver, as pcscd names it.
  static constexpr const char* kReader = "Virtual PCD 00 00";

  // Why the stack cannot run on this machine (pcscd or the vpcd driver not
  // installed, namespaces refused), or empty when it can.
  static std::string unavailable();

  // cardArgs: the options of `ekyc-chip serve-vpcd`, or nullopt for a reader
  // without a card.  Waits until pcscd lists the reader.
  explicit PcscTestbed(std::optional<std::vector<std::string>> cardArgs);
  ~PcscTestbed();
  PcscTestbed(const PcscTestbed&) = delete;
  PcscTestbed& operator=(const PcscTestbed&) = delete;

  // Empty when the stack is up; otherwise what went wrong, with the logs.
  const std::string& problem() const { return problem_; }
  // Runs `ekyc-chip ARGS` against this stack's pcscd.
  CliRun cli(const std::string& args) const;
  // What pcscd and the card wrote, for failure messages.
  std::string logs() const;

private:
  TempDir dir_;
  pid_t holder_ = -1;
  int lifeline_ = -1;  // closing it ends the stack
  std::string problem_;
};

}  // namespace chiptest
