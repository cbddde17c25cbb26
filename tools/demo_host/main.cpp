// A native host app simulator.  It embeds the module through the C API alone,
// encodes its messages with the standard method codec, answers the module's
// calls ("init_channel", "close" and "close_capture" with configurable
// replies) and prints every message that flows, in order.  It opens the
// module on its configuration's first screen, goes back (the closing
// sequence), then plays the partner capture flow (partner_walk.h) against a
// stand-in partner service it runs on loopback, with simulated cameras.  The
// module draws its screens in a window when a display exists, else offscreen
// into PNG files (--png for the first screen, --out for the partner flow).
//
//   ekyc-demo-host [--config FILE] [--platform ios|android|other]
//                  [--close-reply TEXT] [--init-reply TEXT] [--no-back]
//                  [--replies TEXT,TEXT,...] [--language vi|en]
//                  [--png FILE] [--out DIR] [--show-seconds N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "api/models/json_reader.h"
#include "bridge/ekyc_c_api.h"
#include "bridge/standard_codec.h"
#include "logo_server.h"
#include "partner_walk.h"
#include "shared_folder.h"
#include "standin_server.h"

namespace {

using ekyc::bridge::Bytes;
using ekyc::bridge::Value;
namespace codec = ekyc::bridge::codec;

struct Options {
  std::string configFile = EKYC_DEMO_HOST_CONFIG;
  int platform = EKYC_PLATFORM_IOS;
  std::string closeReply = "true";
  std::string initReply;  // "": the stand-in partner service with its tokens
  bool back = true;
  std::vector<std::string> replies{"true", "false", "true"};
  std::string language;
  std::string png = "demo-host-first-screen.png";
  std::string out = "demo-host-out";
  int showSeconds = 5;
};

std::vector<std::string> splitReplies(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}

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
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);  // printed in the order received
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
  ekyc::demo_host::CaptureReplies captureReplies;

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
    if (ch == "close" && call->method == "close_capture") {
      const std::string* text = call->argument.string();
      const int number = self->captureReplies.messages + 1;
      self->print("host reads      " +
                  ekyc::demo_host::describeCaptureResult(number, text && reparsable(*text) ? *text : std::string()));
      reply = Value(self->captureReplies.next());
    }
    if (ch == "platform" && call->method == "SystemNavigator.pop") self->print("host notes      the module asks to dismiss its view");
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
    } else if (a == "--replies" && next(v)) {
      o.replies = splitReplies(v);
      if (o.replies.empty()) return false;
    } else if (a == "--language" && next(v)) {
      o.language = v;
    } else if (a == "--out" && next(v)) {
      o.out = v;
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
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // lines in order with the module's log on stderr
  Host host;
  if (!parse(argc, argv, host.options)) {
    std::fprintf(stderr,
                 "usage: %s [--config FILE] [--platform ios|android|other] [--close-reply TEXT] [--init-reply TEXT] "
                 "[--no-back] [--replies TEXT,TEXT,...] [--language vi|en] [--png FILE] [--out DIR] [--show-seconds N]\n",
                 argv[0]);
    return 2;
  }
  host.captureReplies.script.assign(host.options.replies.begin(), host.options.replies.end());
  std::ifstream in(host.options.configFile);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", host.options.configFile.c_str());
    return 1;
  }
  std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // Without a display the module draws offscreen.
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!qpa && !display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bool offscreen = (qpa && std::strcmp(qpa, "offscreen") == 0) || (!qpa && !display);

  // A scratch folder for the stand-in's certificates and the camera scenes.
  char scratchTemplate[] = "/tmp/ekyc-demo-host-XXXXXX";
  const char* scratch = mkdtemp(scratchTemplate);
  if (!scratch) {
    std::fprintf(stderr, "cannot make a scratch folder in /tmp\n");
    return 1;
  }
  struct Cleanup {
    std::string folder;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } cleanup{scratch};

  // The settings an embedding app would give: the demo uses simulated cameras
  // (the host feeds their scenes), the face detector of the shared folder with
  // the demo classifiers, and trusts the stand-in's own CA, whose certificate
  // the stand-in makes in the scratch folder when it starts.
  const nlohmann::json settings = {
      {"camera", "simulated"},
      {"modelDirectory", ekyc_shared::folder().string()},
      {"demoModelDirectory", EKYC_DEMO_MODEL_DIR},
      {"extraCaCertificateFiles", {std::string(scratch) + "/ca.pem"}},
      {"allowPlainHttpToLoopback", true}};
  const char* error = nullptr;
  host.module = ekyc_module_create(settings.dump().c_str(), &error);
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

  // The stand-in partner service on loopback (HTTPS), and the logo served
  // there too when the configuration names none.
  ekyc::standin::StandinServer standin;
  ekyc::standin::StandinServer::Options standinOptions;
  standinOptions.http = false;
  standinOptions.certDir = QString::fromLocal8Bit(scratch);
  QString standinError;
  const bool partnerService = standin.start(standinOptions, &standinError);
  if (partnerService) {
    std::printf("stand-in partner service at %s\n", standin.httpsUrl().toString().toStdString().c_str());
    if (host.options.initReply.empty())
      host.options.initReply = nlohmann::json{{"hux_url", standin.httpsUrl().toString().toStdString()},
                                              {"hux_token_key", "demo-partner-token"},
                                              {"hux_xcsrf_token", "demo-csrf-token"}}
                                   .dump();
  } else {
    std::printf("stand-in partner service did not start: %s\n", standinError.toStdString().c_str());
  }
  ekyc::demo::LogoServer logo;
  if (reparsable(config)) {
    auto j = nlohmann::ordered_json::parse(config, nullptr, false);
    if (j.is_object() && !j.contains("logo") && logo.start(QStringLiteral(EKYC_DEMO_LOGO))) {
      j["logo"] = logo.url().toStdString();
      config = j.dump();
    }
  }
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

  int status = 0;
  if (host.options.back) {
    // The user leaves the first screen: the module hands control back and
    // returns to its splash, ready for the next opening.
    host.send("navigation", "popRoute", Value());
    host.route();
    // Next openings: the partner capture flow.
    if (!partnerService) {
      host.print("partner walk skipped: no stand-in partner service");
    } else if (reparsable(config)) {
      ekyc::demo_host::PartnerWalk walk;
      walk.module = host.module;
      walk.print = [&host](const std::string& line) { host.print(line); };
      walk.sendConfig = [&host](const std::string& json) {
        host.send("config", "set_config", Value(json));
      };
      walk.config = config;
      walk.partnerSettings = host.options.initReply;
      walk.language = host.options.language;
      if (offscreen) {
        std::error_code made;
        std::filesystem::create_directories(host.options.out, made);
        walk.pngFolder = host.options.out;
      }
      ekyc::demo_host::makeScenes(walk, scratch);
      if (!ekyc::demo_host::playPartnerWalk(walk, host.captureReplies)) status = 1;
    }
  }
  // A malformed message gets an error answer, never a crash.
  host.print("host -> module  config: 3 truncated bytes");
  const uint8_t broken[] = {0x07, 0x0A, 's'};
  ekyc_module_deliver(host.module, "config", broken, sizeof broken, &Host::onReply, &host);

  ekyc_module_destroy(host.module);
  return status;
}
