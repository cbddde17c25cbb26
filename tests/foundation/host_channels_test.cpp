/*
 * Checks the host channel layer in both directions. Incoming bytes are decoded and handed to the
 * handler set for a channel, and the handler's result is encoded into an envelope. Outgoing invoke
 * calls are encoded, passed to the transport, and their answers decoded into a MethodResult.
 * Failures become defined answers: malformed input gets an error envelope, a throwing handler gets
 * an error with its message, and a missing transport or undecodable answer gives NotImplemented.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/host_channels.h"
#include "fake_host.h"
#include "test_services.h"

using namespace ekyc::bridge;
using ekyc::testing::FakeHost;
using ekyc::testing::TestServices;

TEST(HostChannels, ChannelWithoutHandlerAnswersNothing) {
  TestServices scope;
  FakeHost host;
  // With no handler on the channel, send gives nullopt instead of an envelope.
  EXPECT_EQ(host.send("nobody", "m"), std::nullopt);
}

TEST(HostChannels, MalformedMessageGetsAnErrorEnvelopeAndDoesNotReachTheHandler) {
  TestServices scope;
  FakeHost host;
  int calls = 0;
  scope->channels().setHandler("config", [&](const MethodCall&, ResultCallback reply) {
    ++calls;
    reply(MethodResult::success());
  });
  // Each sample fails decoding, from the empty message to a method name that is not text.
  const Bytes samples[] = {{}, {0x07, 0x05, 'a'}, {0x03, 1, 0, 0, 0, 0x00}, {0x00, 0x00, 0x00}};
  for (const Bytes& message : samples) {
    auto raw = host.sendRaw("config", message);
    ASSERT_TRUE(raw);
    auto envelope = codec::decodeEnvelope(*raw);
    ASSERT_TRUE(envelope) << envelope.errorText();
    EXPECT_FALSE(envelope->success);
    EXPECT_EQ(envelope->code, "malformed_message");
  }
  // The handler never ran, so each error envelope came from the channel layer itself.
  EXPECT_EQ(calls, 0);
}

TEST(HostChannels, OnlyTheFirstAnswerOfAHandlerCounts) {
  TestServices scope;
  FakeHost host;
  // The second reply is dropped: deliver's callback fires once, with the first result encoded.
  scope->channels().setHandler("c", [](const MethodCall& call, ResultCallback reply) {
    reply(MethodResult::success(call.argument));
    reply(MethodResult::error("late"));
  });
  int answers = 0;
  scope->channels().deliver("c", codec::encodeMethodCall({"m", Value("x")}), [&](std::optional<Bytes> b) {
    ++answers;
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, codec::encodeSuccessEnvelope(Value("x")));
  });
  EXPECT_EQ(answers, 1);
}

TEST(HostChannels, AFailingHandlerAnswersAnError) {
  TestServices scope;
  FakeHost host;
  // The exception's text becomes the error message of the answer.
  scope->channels().setHandler("c", [](const MethodCall&, ResultCallback) { throw std::runtime_error("boom"); });
  auto e = host.send("c", "m");
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->success);
  EXPECT_EQ(e->message, std::optional<std::string>("boom"));
}

TEST(HostChannels, InvokeDecodesEachKindOfHostAnswer) {
  TestServices scope;
  FakeHost host;
  host.answer("ok", MethodResult::success(Value("true")));
  host.answer("err", MethodResult::error("E1", std::string("no")));
  host.answer("none", MethodResult::notImplemented());
  std::vector<MethodResult> results;
  for (const char* channel : {"ok", "err", "none"})
    scope->channels().invoke(channel, "m", Value::map({{"k", "v"}}), [&](const MethodResult& r) { results.push_back(r); });
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0].isText("true"));
  EXPECT_EQ(results[1].kind, MethodResult::Kind::Error);
  EXPECT_EQ(results[1].code, "E1");
  EXPECT_EQ(results[2].kind, MethodResult::Kind::NotImplemented);
  ASSERT_EQ(host.calls().size(), 3u);
  // The argument reaches the host unchanged after encoding and decoding.
  EXPECT_EQ(host.calls()[0].argument, Value::map({{"k", "v"}}));
}

TEST(HostChannels, InvokeWithoutHostOrWithGarbageAnswerIsNotImplemented) {
  TestServices scope;
  std::optional<MethodResult> result;
  // This scope has no transport, so invoke answers NotImplemented at once.
  scope->channels().invoke("c", "m", {}, [&](const MethodResult& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, MethodResult::Kind::NotImplemented);

  struct GarbageHost : ekyc::platform::HostTransport {
    // Answers with a single byte that is no valid envelope.
    void send(const std::string&, ekyc::platform::Bytes, Reply reply) override { reply(Bytes{0x09}); }
  } garbage;
  scope->channels().setTransport(&garbage);
  result.reset();
  scope->channels().invoke("c", "m", {}, [&](const MethodResult& r) { result = r; });
  // Detached before the local transport goes out of scope.
  scope->channels().setTransport(nullptr);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, MethodResult::Kind::NotImplemented);
}

TEST(HostChannels, BooleanTrueIsNotTheTextTrue) {
  // isText matches only a success holding exactly that text. A boolean true, or an error whose
  // code is "true", does not match.
  EXPECT_TRUE(MethodResult::success(Value("true")).isText("true"));
  EXPECT_FALSE(MethodResult::success(Value(true)).isText("true"));
  EXPECT_FALSE(MethodResult::error("true").isText("true"));
}
