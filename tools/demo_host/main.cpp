// A native host app simulator.  It embeds the module through the C API alone,
// encodes its messages with the standard method codec, answers the module's
// calls ("init_channel" and "close" with configurable replies) and prints
// every message that flows, in order.  The module draws its screens: in a
// window while the first screen is shown (--show-seconds, when a display
// exists), else offscreen into a PNG of the first screen (--png).
//
//   ekyc-demo-host [--config FILE] [--platform ios|android|other]
//                  [--close-reply TEXT] [--init-reply TEXT] [--no-back]
//                  [--png FILE] [--show-seconds N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/json_reader.h"
#include "bridge/ekyc_c_api.h"
#include "bridge/standard_codec.h"

namespace {

using ekyc::bridge::Bytes;
using ekyc::bridge::Value;
namespace codec = ekyc::bridge::codec;

struct Options {
  std::string configFile = EKYC_DEMO_HOST_CONFIG;
  int platform = EKYC_PLATFORM_IOS;
  std::string closeReply = "true";
  std::string initReply =
      R"({"hux_url": "https://partner.ekyc.example.com/", "hux_token_key": "demo-partner-token", "hux_xcsrf_token": "demo-csrf-token"})";
  bool back = true;
  std::string png = "demo-host-first-screen.png";
  int showSeconds = 5;
};

// Texts the host parses and prints again: larger or deeper ones are passed
// on untouched and shown by size (printing them back is recursive and would
// overflow the stack on a deeply nested text).
constexpr std::size_t kMaxShownJsonBytes = 64 * 1024;
bool reparsable(const std::string& text) {
  return text.size() <= kMaxShownJsonBytes && ekyc::api::jsonDepthWithin(text, ekyc::api::maxJsonDepth);
}

// Partner tokens are masked in what the host prints.
std::string masked(const std::string& text) {
  if (!reparsable(text)) return "(" + std::to_string(text.size()) + " bytes, not shown)";
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return text;
  for (const char* key : {"hux_token_key", "hux_xcsrf_token"})
    if (j.contains(key) && j[key].is_string()) j[key] = "***";
  return j.dump();
}

std::string show(const Value& v) {
  if (const auto* s = v.string()) return "\"" + masked(*s) + "\"";
  return v.debugText();
}

struct Host {
  Options options;
  ekyc_module* module = nullptr;
  int step = 0;

  void print(const std::string& line) { std::printf("%3d  %s\n", ++step, line.c_str()); }

  static void onCall(void* user, uint64_t id, const char* channel, const uint8_t* data, size_t size) {
    auto* self = static_cast<Host*>(user);
    auto call = codec::decodeMethodCall(data, size);
    if (!call) {
      self->print(std::string("module -> host  ") + channel + ": undecodable (" + call.errorText() + ")");
      ekyc_module_answer(self->module, id, nullptr, 0);
      return;
    }
    const std::string ch = channel;
    self->print("module -> host  " + ch + "/" + call->method + " " + show(call->argument));
    Value reply;  // null unless configured
    if (ch == "close" && call->method == "close") reply = Value(self->options.closeReply);
    if (ch == "init_channel") reply = Value(self->options.initReply);
    if (!reply.isNull()) self->print("host answers    " + show(reply));
    const Bytes envelope = codec::encodeSuccessEnvelope(reply);
    ekyc_module_answer(self->module, id, envelope.data(), envelope.size());
  }

  static void onReply(void* user, const uint8_t* data, size_t size) {
    auto* self = static_cast<Host*>(user);
    if (!data) {
      self->print("module answers  (no handler)");
      return;
    }
    auto e = codec::decodeEnvelope(data, size);
    if (!e)
      self->print("module answers  undecodable envelope");
    else if (e->success)
      self->print("module answers  " + e->result.debugText());
    else
      self->print("module answers  error " + e->code + ": " + e->message.value_or(""));
  }

  void send(const char* channel, const std::string& method, const Value& argument) {
    print(std::string("host -> module  ") + channel + "/" + method + " " + show(argument));
    const Bytes message = codec::encodeMethodCall({method, argument});
    ekyc_module_deliver(module, channel, message.data(), message.size(), &Host::onReply, this);
    ekyc_module_process_events(module, 20);
  }

  void route() {
    char buf[256];
    ekyc_module_current_route(module, buf, sizeof buf);
    print(std::string("module shows    ") + (buf[0] ? buf : "(page built by the route generator)"));
  }
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--config" && next(v)) {
      o.configFile = v;
    } else if (a == "--platform" && next(v)) {
      if (v == "ios") o.platform = EKYC_PLATFORM_IOS;
      else if (v == "android") o.platform = EKYC_PLATFORM_ANDROID;
      else if (v == "other") o.platform = EKYC_PLATFORM_OTHER;
      else return false;
    } else if (a == "--close-reply" && next(v)) {
      o.closeReply = v;
    } else if (a == "--init-reply" && next(v)) {
      o.initReply = v;
    } else if (a == "--no-back") {
      o.back = false;
    } else if (a == "--png" && next(v)) {
      o.png = v;
    } else if (a == "--show-seconds" && next(v)) {
      o.showSeconds = std::atoi(v.c_str());
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Host host;
  if (!parse(argc, argv, host.options)) {
    std::fprintf(stderr,
                 "usage: %s [--config FILE] [--platform ios|android|other] [--close-reply TEXT] [--init-reply TEXT] "
                 "[--no-back] [--png FILE] [--show-seconds N]\n",
                 argv[0]);
    return 2;
  }
  std::ifstream in(host.options.configFile);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", host.options.configFile.c_str());
    return 1;
  }
  const std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // Without a display the module draws offscreen.
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!qpa && !display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bool offscreen = (qpa && std::strcmp(qpa, "offscreen") == 0) || (!qpa && !display);

  const char* error = nullptr;
  host.module = ekyc_module_create(nullptr, &error);
  if (!host.module) {
    std::fprintf(stderr, "module not created: %s\n", error ? error : "?");
    return 1;
  }
  ekyc_module_set_platform(host.module, host.options.platform);
  ekyc_module_set_host_callback(host.module, &Host::onCall, &host);
  if (ekyc_module_start(host.module) != EKYC_OK) {
    std::fprintf(stderr, "module start-up failed\n");
    ekyc_module_destroy(host.module);
    return 1;
  }
  std::printf("Host message flow (platform %s)\n",
              host.options.platform == EKYC_PLATFORM_IOS ? "ios" : host.options.platform == EKYC_PLATFORM_ANDROID ? "android" : "other");
  host.route();

  // Opening: the configuration, then the first screen the splash opens.
  host.send("config", "set_config", Value(config));
  host.route();
  if (offscreen) {
    ekyc_module_process_events(host.module, 200);  // lets the page and its images settle
    if (ekyc_module_save_png(host.module, host.options.png.c_str()) == EKYC_OK)
      host.print("first screen drawn into " + host.options.png);
    else
      host.print("the first screen could not be written to " + host.options.png);
  } else {
    host.print("first screen shown in the module's window for " + std::to_string(host.options.showSeconds) + " s");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(host.options.showSeconds);
    while (std::chrono::steady_clock::now() < until) ekyc_module_process_events(host.module, 50);
  }

  if (host.options.back) {
    // The user leaves the first screen: the module hands control back and
    // returns to its splash, ready for the next opening.
    host.send("navigation", "popRoute", Value());
    host.route();
    // Next opening, straight into the partner capture flow.
    auto j = reparsable(config) ? nlohmann::json::parse(config, nullptr, false) : nlohmann::json();
    if (j.is_object()) {
      j["screen_id"] = "/capture_front_id";
      host.send("config", "set_config", Value(j.dump()));
      host.route();
    }
  }
  // A malformed message gets an error answer, never a crash.
  host.print("host -> module  config: 3 truncated bytes");
  const uint8_t broken[] = {0x07, 0x0A, 's'};
  ekyc_module_deliver(host.module, "config", broken, sizeof broken, &Host::onReply, &host);

  ekyc_module_destroy(host.module);
  return 0;
}
