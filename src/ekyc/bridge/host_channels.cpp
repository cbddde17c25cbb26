/*
 * Routes method calls between the module and the host in both directions. deliver looks up the
 * channel's handler in handlers_, decodes the message and wraps reply in a one-shot callback that
 * encodes the handler's MethodResult as an envelope. invoke encodes an outgoing call, hands it to
 * the attached transport and turns the bytes it returns into a MethodResult. A decoding failure or
 * a handler exception still gives deliver's caller exactly one answer.
 */
#include "bridge/host_channels.h"

#include <exception>
#include <map>
#include <memory>

#include "common/log.h"
#include "platform/host_transport.h"

namespace ekyc::bridge {
namespace {

// Only Error becomes an error envelope. Success and NotImplemented both become a success envelope
// of value, which for NotImplemented is the default Value.
Bytes encodeResult(const MethodResult& r) {
  if (r.kind == MethodResult::Kind::Error) return codec::encodeErrorEnvelope(r.code, r.message, r.details);
  return codec::encodeSuccessEnvelope(r.value);
}

}  // namespace

// Builds a log text. For example, code "timeout" with message "late" gives "error timeout: late",
// and without a message just "error timeout".
std::string MethodResult::describe() const {
  switch (kind) {
    case Kind::Success: return "answer " + value.debugText();
    case Kind::Error: return "error " + code + (message ? ": " + *message : std::string());
    case Kind::NotImplemented: return "not implemented";
  }
  // Reached only for a kind outside the three enumerators; it gives an empty text.
  return {};
}

// An empty std::function erases the entry, so hasHandler and deliver then treat the channel as
// unhandled.
void HostChannels::setHandler(const std::string& channel, MethodHandler handler) {
  if (handler)
    handlers_[channel] = std::move(handler);
  else
    handlers_.erase(channel);
}

bool HostChannels::hasHandler(const std::string& channel) const { return handlers_.count(channel) != 0; }

void HostChannels::invoke(const std::string& channel, const std::string& method, Value argument,
                          ResultCallback onResult) {
  platform::HostTransport* t = transport_;
  // Without a transport, onResult gets NotImplemented synchronously, before invoke returns.
  if (!t) {
    EKYC_LOG(Warning) << "no host attached; " << channel << "/" << method << " not delivered";
    if (onResult) onResult(MethodResult::notImplemented());
    return;
  }
  // channel and method are captured by value for the log, because the callback may run after
  // invoke has returned.
  t->send(channel, codec::encodeMethodCall({method, std::move(argument)}),
          [channel, method, onResult = std::move(onResult)](std::optional<Bytes> answer) {
            // A default MethodResult is NotImplemented, so both no answer (nullopt) and an
            // undecodable answer reach onResult as NotImplemented.
            MethodResult result;
            if (answer) {
              auto decoded = codec::decodeEnvelope(*answer);
              if (decoded) {
                const Envelope& e = *decoded;
                result = e.success ? MethodResult::success(e.result)
                                   : MethodResult::error(e.code, e.message, e.details);
              } else {
                EKYC_LOG(Warning) << "unreadable answer to " << channel << "/" << method << ": " << decoded.errorText();
              }
            }
            if (onResult) onResult(result);
          });
}

void HostChannels::deliver(const std::string& channel, const Bytes& message,
                           std::function<void(std::optional<Bytes>)> reply) {
  auto it = handlers_.find(channel);
  if (it == handlers_.end()) {
    // An unhandled channel gets nullopt rather than an envelope, and the message is not decoded.
    if (reply) reply(std::nullopt);
    return;
  }
  auto decoded = codec::decodeMethodCall(message);
  if (!decoded) {
    EKYC_LOG(Warning) << "malformed message on channel " << channel << ": " << decoded.errorText();
    // An undecodable message is answered with an error envelope of code "malformed_message", and
    // the handler is never called.
    if (reply) reply(codec::encodeErrorEnvelope("malformed_message", decoded.errorText()));
    return;
  }
  // The handler may answer now or later, but only the first answer counts.
  auto answered = std::make_shared<bool>(false);
  // The flag lives on the heap so that every copy of once, including one the handler keeps to
  // answer later, shares the same answered state.
  ResultCallback once = [answered, reply](const MethodResult& r) {
    if (*answered) return;
    *answered = true;
    if (reply) reply(encodeResult(r));
  };
  MethodHandler handler = it->second;  // a copy: the handler may replace itself
  // A throwing handler is answered with code "error" and the exception text. If it had already
  // answered before throwing, once drops this error.
  try {
    handler(*decoded, once);
  } catch (const std::exception& e) {
    EKYC_LOG(Error) << "handler of channel " << channel << " failed: " << e.what();
    once(MethodResult::error("error", std::string(e.what())));
  } catch (...) {
    once(MethodResult::error("error", std::string("unknown failure")));
  }
}

}  // namespace ekyc::bridge
