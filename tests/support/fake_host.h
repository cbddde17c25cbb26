#pragma once
// A host app for tests: records every module -> host call and answers it as
// configured (success value, error, no handler, or held back until the test
// releases it), and delivers host -> module calls.  Installs itself as the
// host transport of the given channels (the current services' by default)
// for its lifetime.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/host_channels.h"
#include "platform/host_transport.h"

namespace ekyc::testing {

class FakeHost : public platform::HostTransport {
public:
  struct Call {
    std::string channel;
    std::string method;
    bridge::Value argument;
  };

  explicit FakeHost(bridge::HostChannels& channels);
  FakeHost();
  ~FakeHost() override;

  // How to answer calls of a channel (any method) or of one method.  Default: success null.
  void answer(const std::string& channel, bridge::MethodResult result);
  void answer(const std::string& channel, const std::string& method, bridge::MethodResult result);
  // Holds answers of this channel back until release() is called.
  void holdAnswers(const std::string& channel);
  // Answers the oldest held call; false when none is held.
  bool release(std::optional<bridge::MethodResult> result = std::nullopt);
  std::size_t heldCount() const { return held_.size(); }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsOn(const std::string& channel) const;
  // "channel/method" of every call, in order.
  std::vector<std::string> callNames() const;
  void clear() { calls_.clear(); }

  // Host -> module.  nullopt: no handler on the module side (or no answer yet).
  std::optional<bridge::Envelope> send(const std::string& channel, const std::string& method,
                                       bridge::Value argument = {});
  // Raw bytes, for malformed messages.
  std::optional<bridge::Bytes> sendRaw(const std::string& channel, const bridge::Bytes& message);

  void send(const std::string& channel, platform::Bytes message, Reply reply) override;

private:
  bridge::MethodResult answerFor(const std::string& channel, const std::string& method) const;
  std::vector<Call> calls_;
  std::map<std::pair<std::string, std::string>, bridge::MethodResult> answers_;  // method "" = any
  std::vector<std::string> holdChannels_;
  struct Held {
    std::string channel, method;
    Reply reply;
  };
  std::deque<Held> held_;
  bridge::HostChannels& channels_;
};

}  // namespace ekyc::testing
