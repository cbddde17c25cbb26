#pragma once
// Named method channels between the module and the native host app.
//
// Host -> module: the host delivers an encoded method call on a channel; the
// handler installed for that channel answers once, and the answer goes back as
// an encoded envelope.  A channel without handler answers "not implemented"
// (no envelope); a message that does not decode answers an error envelope.
//
// Module -> host: invoke() encodes a method call, hands it to the host
// transport and decodes the host's answer for the callback.
//
// Everything runs on the UI thread.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/message_value.h"
#include "bridge/standard_codec.h"

namespace ekyc::platform {
class HostTransport;
}

namespace ekyc::bridge {

// Channel and method names used between module and host.
inline constexpr const char* kConfigChannel = "config";          // host -> module: "set_config"
inline constexpr const char* kInitChannel = "init_channel";      // module -> host: "set_config"
inline constexpr const char* kEventChannel = "event";            // module -> host: tracking events
inline constexpr const char* kCloseChannel = "close";            // module -> host: "close", "close_capture"
inline constexpr const char* kSuccessChannel = "success";        // module -> host: "success"
inline constexpr const char* kPlatformChannel = "platform";      // module -> host: "SystemNavigator.pop"
inline constexpr const char* kNavigationChannel = "navigation";  // host -> module: "popRoute" (system back)
inline constexpr const char* kSystemNavigatorPop = "SystemNavigator.pop";

struct MethodResult {
  enum class Kind { Success, Error, NotImplemented };
  Kind kind = Kind::NotImplemented;
  Value value;  // Success
  std::string code;                    // Error
  std::optional<std::string> message;  // Error
  Value details;                       // Error

  static MethodResult success(Value v = {}) { return {Kind::Success, std::move(v), {}, {}, {}}; }
  static MethodResult error(std::string code, std::optional<std::string> message = std::nullopt, Value details = {}) {
    return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
  }
  static MethodResult notImplemented() { return {}; }

  bool isSuccess() const { return kind == Kind::Success; }
  // A successful answer that is exactly this text (a text, not a boolean).
  bool isText(std::string_view text) const {
    const auto* s = value.string();
    return isSuccess() && s && *s == text;
  }
  std::string describe() const;
};

using ResultCallback = std::function<void(const MethodResult&)>;
// Handles a host -> module call; must call reply exactly once (later calls are ignored).
using MethodHandler = std::function<void(const MethodCall& call, ResultCallback reply)>;

// The channels of one module (one per services object).
class HostChannels {
public:
  // Installs (or, with an empty handler, removes) the handler of a channel,
  // replacing any earlier one.
  void setHandler(const std::string& channel, MethodHandler handler);
  bool hasHandler(const std::string& channel) const;

  // Sends a method call to the host.  onResult (optional) gets the host's
  // answer, its error, or NotImplemented when no host or no host handler is
  // there or the answer does not decode.
  void invoke(const std::string& channel, const std::string& method, Value argument = {},
              ResultCallback onResult = {});

  // Entry of host -> module messages.  reply gets the encoded envelope, or
  // nullopt when no handler is installed for the channel.
  void deliver(const std::string& channel, const Bytes& message, std::function<void(std::optional<Bytes>)> reply);

  // The link to the host; not owned; nullptr detaches.
  void setTransport(platform::HostTransport* transport) { transport_ = transport; }
  platform::HostTransport* transport() const { return transport_; }

  // Removes every handler (module teardown).
  void clearHandlers() { handlers_.clear(); }

  // Asks the host to dismiss the module's view ("SystemNavigator.pop").
  void requestSystemNavigatorPop() { invoke(kPlatformChannel, kSystemNavigatorPop); }

private:
  std::map<std::string, MethodHandler> handlers_;
  platform::HostTransport* transport_ = nullptr;
};

}  // namespace ekyc::bridge
