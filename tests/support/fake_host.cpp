/*
 * Stands in for the host app in tests. Each module-to-host message is decoded and recorded as a
 * Call, then answered from the table of configured results, or queued when its channel is held
 * until release() answers the oldest one. Answers are looked up by exact channel and method first,
 * then by channel alone, and otherwise default to success with no value. The other direction, send
 * and sendRaw, hands bytes to the channels' deliver and returns only an answer given before
 * deliver returns. The constructor registers this object as the channels' transport, and the
 * destructor unregisters it only if it is still the registered one.
 */
#include "fake_host.h"

#include <algorithm>

#include "core/services.h"

namespace ekyc::testing {

using bridge::MethodResult;

namespace {
// A NotImplemented result encodes to nullopt, so the module's reply receives no envelope at all,
// as when the host has no handler.
std::optional<platform::Bytes> encode(const MethodResult& r) {
  switch (r.kind) {
    case MethodResult::Kind::Success: return bridge::codec::encodeSuccessEnvelope(r.value);
    case MethodResult::Kind::Error: return bridge::codec::encodeErrorEnvelope(r.code, r.message, r.details);
    case MethodResult::Kind::NotImplemented: return std::nullopt;
  }
  // Reached only if kind holds a value outside the three listed.
  return std::nullopt;
}
}  // namespace

FakeHost::FakeHost(bridge::HostChannels& channels) : channels_(channels) { channels_.setTransport(this); }

FakeHost::FakeHost() : FakeHost(Services::current().channels()) {}

FakeHost::~FakeHost() {
  if (channels_.transport() == this) channels_.setTransport(nullptr);
}

void FakeHost::answer(const std::string& channel, MethodResult result) { answers_[{channel, ""}] = std::move(result); }

void FakeHost::answer(const std::string& channel, const std::string& method, MethodResult result) {
  answers_[{channel, method}] = std::move(result);
}

void FakeHost::holdAnswers(const std::string& channel) { holdChannels_.push_back(channel); }

MethodResult FakeHost::answerFor(const std::string& channel, const std::string& method) const {
  if (auto it = answers_.find({channel, method}); it != answers_.end()) return it->second;
  if (auto it = answers_.find({channel, ""}); it != answers_.end()) return it->second;
  return MethodResult::success();
}

void FakeHost::send(const std::string& channel, platform::Bytes message, Reply reply) {
  auto call = bridge::codec::decodeMethodCall(message);
  // Undecodable messages are still recorded, under the method "<undecodable>" with a default Value
  // argument, so tests can count them.
  Call c{channel, call ? call->method : std::string("<undecodable>"), call ? call->argument : bridge::Value()};
  calls_.push_back(c);
  // The hold check comes after recording, so a held call already shows in calls() and callNames()
  // before it is answered.
  if (std::find(holdChannels_.begin(), holdChannels_.end(), channel) != holdChannels_.end()) {
    held_.push_back({channel, c.method, std::move(reply)});
    return;
  }
  reply(encode(answerFor(channel, c.method)));
}

bool FakeHost::release(std::optional<MethodResult> result) {
  if (held_.empty()) return false;
  Held h = std::move(held_.front());
  held_.pop_front();
  // Without an explicit result, the answer is looked up at release time, so an answer configured
  // after the call was held still applies.
  h.reply(encode(result ? *result : answerFor(h.channel, h.method)));
  return true;
}

std::vector<FakeHost::Call> FakeHost::callsOn(const std::string& channel) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.channel == channel) out.push_back(c);
  return out;
}

std::vector<std::string> FakeHost::callNames() const {
  std::vector<std::string> out;
  for (const Call& c : calls_) out.push_back(c.channel + "/" + c.method);
  return out;
}

std::optional<bridge::Bytes> FakeHost::sendRaw(const std::string& channel, const bridge::Bytes& message) {
  std::optional<bridge::Bytes> answer;
  bool answered = false;
  // Only an answer given before deliver returns is seen here; without one the result is nullopt.
  channels_.deliver(channel, message, [&](std::optional<bridge::Bytes> a) {
    answer = std::move(a);
    answered = true;
  });
  return answered ? answer : std::nullopt;
}

std::optional<bridge::Envelope> FakeHost::send(const std::string& channel, const std::string& method,
                                               bridge::Value argument) {
  auto raw = sendRaw(channel, bridge::codec::encodeMethodCall({method, std::move(argument)}));
  if (!raw) return std::nullopt;
  auto decoded = bridge::codec::decodeEnvelope(*raw);
  // A reply that does not decode as an envelope also gives nullopt, the same as no answer.
  if (!decoded) return std::nullopt;
  return *decoded;
}

}  // namespace ekyc::testing
