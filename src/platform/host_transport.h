#pragma once
// The byte-level link from the module to the native host app: a message is a
// channel name plus encoded bytes, and the host answers each message once with
// encoded bytes (an envelope) or with nothing when it has no handler for it.
// The method-level layer (codec, handlers, pending calls) sits on top of this
// in the module's bridge.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ekyc::platform {

using Bytes = std::vector<std::uint8_t>;

class HostTransport {
public:
  // nullopt: the host has no handler for the channel.
  using Reply = std::function<void(std::optional<Bytes>)>;
  virtual ~HostTransport() = default;
  // Sends a message to the host; reply is called once, possibly later, on the UI thread.
  virtual void send(const std::string& channel, Bytes message, Reply reply) = 0;
};

}  // namespace ekyc::platform
