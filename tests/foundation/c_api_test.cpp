/*
 * Drives the module through its C API alone, as a host would. CHost records each call the module
 * makes to the host and keeps the reply that ekyc_module_deliver hands back. A test creates a
 * module (a second create fails while one exists), sets the host callback and platform, and starts
 * it. It then sends encoded method calls on named channels and checks the reply envelopes, the
 * current route and the host calls that follow. Pending host calls are answered by their id
 * through ekyc_module_answer, which may lead to further calls.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "bridge/ekyc_c_api.h"
#include "bridge/standard_codec.h"
#include "core/services.h"
#include "platform/simulated_camera.h"

using namespace ekyc::bridge;

namespace {

// A host written against the C API alone: it records the module's calls and
// answers them when the test says so.
struct CHost {
  // One recorded host call: the id needed to answer it, the channel and the decoded call.
  struct Call {
    std::uint64_t id;
    std::string channel;
    MethodCall call;
  };
  std::vector<Call> calls;
  std::optional<Bytes> lastReply;
  bool replied = false;

  // A payload that cannot be decoded is still recorded, as method "<bad>", so the call count stays
  // right.
  static void onCall(void* user, uint64_t id, const char* channel, const uint8_t* data, size_t size) {
    auto* self = static_cast<CHost*>(user);
    auto decoded = codec::decodeMethodCall(data, size);
    self->calls.push_back({id, channel, decoded ? *decoded : MethodCall{"<bad>", {}}});
  }
  // replied shows that the callback ran at all. Null data means a reply without an envelope, which
  // lastReply marks as nullopt.
  static void onReply(void* user, const uint8_t* data, size_t size) {
    auto* self = static_cast<CHost*>(user);
    self->replied = true;
    self->lastReply = data ? std::optional<Bytes>(Bytes(data, data + size)) : std::nullopt;
  }
  // Both fields are reset first, and replied is read right after the call returns. A reply that
  // arrives later, or never, therefore counts as no answer.
  std::optional<Envelope> deliver(ekyc_module* m, const char* channel, const Bytes& message) {
    replied = false;
    lastReply.reset();
    ekyc_module_deliver(m, channel, message.data(), message.size(), &CHost::onReply, this);
    if (!replied || !lastReply) return std::nullopt;
    auto e = codec::decodeEnvelope(*lastReply);
    return e ? std::optional<Envelope>(*e) : std::nullopt;
  }
  // The 64-byte buffer holds the short routes used here.
  std::string route(ekyc_module* m) {
    char buf[64];
    ekyc_module_current_route(m, buf, sizeof buf);
    return buf;
  }
};

}  // namespace

TEST(CApi, HostDrivesConfigurationAndClosingThroughEncodedMessages) {
  const char* error = nullptr;
  // The logo address is a loopback IP: a host name would start a name lookup on Qt's
  // lookup threads, which the process-wide application never stops, and a lookup
  // still running when the test process exits crashes it after the test passed.
  ekyc_module* m = ekyc_module_create(R"({"defaultLogoUrl": "https://127.0.0.1:9/l.png"})", &error);
  ASSERT_NE(m, nullptr) << error;
  // A second create while m still exists must fail.
  EXPECT_EQ(ekyc_module_create(nullptr, &error), nullptr) << "one module per process";
  CHost host;
  ekyc_module_set_host_callback(m, &CHost::onCall, &host);
  ASSERT_EQ(ekyc_module_set_platform(m, EKYC_PLATFORM_IOS), EKYC_OK);
  // 7 is not a platform constant and is refused.
  EXPECT_EQ(ekyc_module_set_platform(m, 7), EKYC_ERROR);
  ASSERT_EQ(ekyc_module_start(m), EKYC_OK);
  EXPECT_EQ(host.route(m), "/");

  // A set_config carrying screen_id moves the module to that route.
  auto answer = host.deliver(m, "config", codec::encodeMethodCall({"set_config", Value(R"({"screen_id": "/step_one"})")}));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->success);
  EXPECT_EQ(host.route(m), "/step_one");
  // The module's own services (the only ones alive) took the settings and the configuration.
  EXPECT_EQ(ekyc::Services::current().config().logo(), QStringLiteral("https://127.0.0.1:9/l.png"));

  // Back on step one (iOS): "close" goes out and waits for the host's answer.
  answer = host.deliver(m, "navigation", codec::encodeMethodCall({"popRoute", Value()}));
  ASSERT_TRUE(answer && answer->success);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].channel, "close");
  EXPECT_EQ(host.calls[0].call.method, "close");
  EXPECT_EQ(host.route(m), "/step_one");
  const Bytes yes = codec::encodeSuccessEnvelope(Value("true"));
  // Answering "close" with true makes the module send SystemNavigator.pop on the "platform"
  // channel. An id can be answered only once.
  EXPECT_EQ(ekyc_module_answer(m, host.calls[0].id, yes.data(), yes.size()), EKYC_OK);
  EXPECT_EQ(ekyc_module_answer(m, host.calls[0].id, yes.data(), yes.size()), EKYC_UNKNOWN_CALL) << "answered once";
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[1].channel, "platform");
  EXPECT_EQ(host.calls[1].call.method, "SystemNavigator.pop");
  // An answer with no bytes is accepted for the pop, and the module returns to "/".
  EXPECT_EQ(ekyc_module_answer(m, host.calls[1].id, nullptr, 0), EKYC_OK);
  EXPECT_EQ(host.route(m), "/");

  // Once the first module is destroyed, create succeeds again.
  ekyc_module_destroy(m);
  m = ekyc_module_create(nullptr, nullptr);
  ASSERT_NE(m, nullptr) << "a new module after the old one is gone";
  ekyc_module_destroy(m);
}

TEST(CApi, BadInputGetsAnErrorEnvelopeNeverACrash) {
  ekyc_module* m = ekyc_module_create(nullptr, nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(ekyc_module_start(m), EKYC_OK);
  CHost host;
  // The bytes stop partway through the method name and are reported as malformed_message.
  const Bytes truncated = {0x07, 0x0A, 's', 'e', 't'};
  auto answer = host.deliver(m, "config", truncated);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->success);
  EXPECT_EQ(answer->code, "malformed_message");

  // A message one byte over kMaxMessageBytes is refused with an error envelope.
  Bytes oversized(kMaxMessageBytes + 1, 0x00);
  answer = host.deliver(m, "config", oversized);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->success);

  host.replied = false;
  // With a null channel and no data the reply callback still runs, and it carries an envelope.
  ekyc_module_deliver(m, nullptr, nullptr, 0, &CHost::onReply, &host);
  EXPECT_TRUE(host.replied);
  EXPECT_TRUE(host.lastReply.has_value());

  host.replied = false;
  // A channel with no handler still calls back, but with null data.
  ekyc_module_deliver(m, "unknown_channel", truncated.data(), truncated.size(), &CHost::onReply, &host);
  EXPECT_TRUE(host.replied);
  EXPECT_FALSE(host.lastReply.has_value()) << "no handler: no envelope";

  EXPECT_EQ(ekyc_module_answer(m, 999, nullptr, 0), EKYC_UNKNOWN_CALL);
  // Settings of the wrong type fail even when no error pointer is given. Destroying a null module
  // is accepted.
  EXPECT_EQ(ekyc_module_create("{\"requestTimeoutMs\": \"soon\"}", nullptr), nullptr);
  ekyc_module_destroy(m);
  ekyc_module_destroy(nullptr);
}

TEST(CApi, RefusesSettingsOfTheWrongType) {
  const char* error = nullptr;
  // With an error pointer, a refused settings text leaves a message in it.
  EXPECT_EQ(ekyc_module_create("{\"requestTimeoutMs\": \"soon\"}", &error), nullptr);
  EXPECT_NE(error, nullptr);
  EXPECT_EQ(ekyc_module_create("not json", &error), nullptr);
}

// Host test automation: a press reaches the control a screen reader would
// press (here the back arrow inside step one's step indicator, which starts
// the closing sequence), and simulated cameras show what the host feeds them.
TEST(CApi, HostAutomationPressesShownControlsAndFeedsSimulatedCameras) {
  ekyc_module* m =
      ekyc_module_create(R"({"defaultLogoUrl": "https://127.0.0.1:9/l.png", "camera": "simulated"})", nullptr);
  ASSERT_NE(m, nullptr);
  // Presses fail before start, since nothing is shown yet.
  EXPECT_EQ(ekyc_module_press(m, "stepIndicator"), EKYC_ERROR) << "not started: nothing shown";
  CHost host;
  ekyc_module_set_host_callback(m, &CHost::onCall, &host);
  ekyc_module_set_platform(m, EKYC_PLATFORM_IOS);
  ASSERT_EQ(ekyc_module_start(m), EKYC_OK);
  ASSERT_TRUE(host.deliver(m, "config", codec::encodeMethodCall({"set_config", Value(R"({"screen_id": "/step_one"})")})));
  ASSERT_EQ(host.route(m), "/step_one");

  char text[64];
  // The return value is the label's full UTF-8 byte length whatever the buffer size. This lets a
  // host find that its buffer was too small.
  EXPECT_EQ(ekyc_module_read_text(m, "label", text, sizeof text), std::string("Tiếp tục").size());
  EXPECT_STREQ(text, "Tiếp tục") << "the continue button's label";
  // A 4-byte buffer keeps three bytes and the terminator. The cut falls inside the multi-byte "ế",
  // leaving "Ti" and its first byte.
  EXPECT_EQ(ekyc_module_read_text(m, "label", text, 4), std::string("Tiếp tục").size());
  EXPECT_STREQ(text, "Ti\xe1") << "cut to the buffer";
  // An unknown item returns 0 and leaves an empty string.
  EXPECT_EQ(ekyc_module_read_text(m, "noSuchItem", text, sizeof text), 0u);
  EXPECT_STREQ(text, "");

  const struct {
    const char* name;
    int result;
  } presses[] = {{"noSuchControl", EKYC_ERROR}, {"banner", EKYC_ERROR} /* a logo, nothing to press */,
                 {"", EKYC_ERROR}, {"stepIndicator", EKYC_OK}};
  for (const auto& p : presses) EXPECT_EQ(ekyc_module_press(m, p.name), p.result) << p.name;
  EXPECT_EQ(ekyc_module_press(m, nullptr), EKYC_ERROR);
  // Only the stepIndicator press led to a host call.
  ASSERT_EQ(host.calls.size(), 1u) << "only the back arrow did something";
  EXPECT_EQ(host.calls[0].channel, "close");
  EXPECT_EQ(host.calls[0].call.method, "close");

  QTemporaryDir dir;
  // A 64 x 48 red picture saved to a temporary folder serves as the camera source.
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString file = dir.filePath(QStringLiteral("scene.png"));
  ASSERT_TRUE(picture.save(file));
  // The settings asked for "simulated" cameras, so the service can be cast to
  // SimulatedCameraService. "0" names the back camera's scene.
  auto& scene = dynamic_cast<ekyc::platform::SimulatedCameraService&>(ekyc::Services::current().cameras()).scene("0");
  EXPECT_EQ(ekyc_module_show_camera_source(m, "0", file.toLocal8Bit().constData()), EKYC_OK);
  EXPECT_EQ(scene.picture().size(), picture.size());
  // A file that cannot be read fails and also clears whatever the scene showed before.
  EXPECT_EQ(ekyc_module_show_camera_source(m, "0", dir.filePath(QStringLiteral("absent.png")).toLocal8Bit().constData()),
            EKYC_ERROR);
  EXPECT_TRUE(scene.picture().isNull()) << "a source that cannot be shown leaves nothing in view";
  EXPECT_EQ(ekyc_module_show_camera_source(m, "0", file.toLocal8Bit().constData()), EKYC_OK);
  // An empty path clears the scene and counts as success.
  EXPECT_EQ(ekyc_module_show_camera_source(m, "0", ""), EKYC_OK);
  EXPECT_TRUE(scene.picture().isNull());
  EXPECT_EQ(ekyc_module_show_camera_source(m, "2", ""), EKYC_ERROR) << "only the back and front cameras";
  ekyc_module_destroy(m);

  // Without the "simulated" setting, camera sources cannot be set at all.
  m = ekyc_module_create(nullptr, nullptr);  // the device's cameras
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(ekyc_module_start(m), EKYC_OK);
  EXPECT_EQ(ekyc_module_show_camera_source(m, "0", ""), EKYC_ERROR);
  ekyc_module_destroy(m);
}
