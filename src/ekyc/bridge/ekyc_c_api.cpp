#include "bridge/ekyc_c_api.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "bridge/host_channels.h"
#include "common/log.h"
#include "platform/platform_info.h"
#include "platform/host_transport.h"
#include "shell/ekyc_module.h"
#include "shell/module_settings.h"

namespace {

using ekyc::platform::Bytes;

// Hands module -> host calls to the host callback and keeps their reply
// functions until the host answers.
class CApiTransport : public ekyc::platform::HostTransport {
public:
  ekyc_host_call_fn callback = nullptr;
  void* userData = nullptr;

  void send(const std::string& channel, Bytes message, Reply reply) override {
    if (!callback) {
      reply(std::nullopt);
      return;
    }
    const std::uint64_t id = nextId_++;
    pending_.emplace(id, std::move(reply));
    callback(userData, id, channel.c_str(), message.data(), message.size());
  }

  bool answer(std::uint64_t id, std::optional<Bytes> envelope) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return false;
    Reply reply = std::move(it->second);
    pending_.erase(it);
    reply(std::move(envelope));
    return true;
  }

private:
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Reply> pending_;
};

bool g_moduleExists = false;

}  // namespace

struct ekyc_module {
  std::unique_ptr<QCoreApplication> ownApp;
  CApiTransport transport;
  std::unique_ptr<ekyc::EkycModule> module;
};

extern "C" {

ekyc_module* ekyc_module_create(const char* settings_json, const char** error_out) {
  if (g_moduleExists) {
    if (error_out) *error_out = "a module exists already";
    return nullptr;
  }
  if (settings_json) {
    QString error;
    if (!ekyc::ModuleSettings::shared().loadJson(QByteArray(settings_json), &error)) {
      ekyc_sdk::log::error("module settings refused: " + error.toStdString());
      if (error_out) *error_out = "settings are not valid";
      return nullptr;
    }
  }
  auto* m = new ekyc_module();
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "ekyc";
    static char* argv[] = {name, nullptr};
    m->ownApp = std::make_unique<QCoreApplication>(argc, argv);
  }
  m->module = std::make_unique<ekyc::EkycModule>(ekyc::EkycModule::Options{});
  ekyc::bridge::HostChannels::setTransport(&m->transport);
  g_moduleExists = true;
  return m;
}

void ekyc_module_destroy(ekyc_module* m) {
  if (!m) return;
  if (ekyc::bridge::HostChannels::transport() == &m->transport) ekyc::bridge::HostChannels::setTransport(nullptr);
  m->module.reset();
  delete m;
  g_moduleExists = false;
}

int ekyc_module_set_platform(ekyc_module* m, int platform) {
  if (!m) return EKYC_ERROR;
  switch (platform) {
    case EKYC_PLATFORM_IOS: ekyc::PlatformInfo::set(ekyc::Platform::IOS); return EKYC_OK;
    case EKYC_PLATFORM_ANDROID: ekyc::PlatformInfo::set(ekyc::Platform::Android); return EKYC_OK;
    case EKYC_PLATFORM_OTHER: ekyc::PlatformInfo::set(ekyc::Platform::Other); return EKYC_OK;
    default: return EKYC_ERROR;
  }
}

void ekyc_module_set_host_callback(ekyc_module* m, ekyc_host_call_fn callback, void* user_data) {
  if (!m) return;
  m->transport.callback = callback;
  m->transport.userData = user_data;
}

int ekyc_module_start(ekyc_module* m) {
  if (!m) return EKYC_ERROR;
  // The camera service may answer later; wait for it on the event loop.  The
  // state is shared so that an answer after the time limit touches nothing dead.
  struct StartState {
    bool ok = false;
    bool finished = false;
    QPointer<QEventLoop> loop;
  };
  auto state = std::make_shared<StartState>();
  QEventLoop loop;
  state->loop = &loop;
  m->module->start([state](bool started, const QString&) {
    state->ok = started;
    state->finished = true;
    if (state->loop) state->loop->quit();
  });
  if (!state->finished) {
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const bool ok = state->ok;
  return ok ? EKYC_OK : EKYC_ERROR;
}

void ekyc_module_deliver(ekyc_module* m, const char* channel, const uint8_t* message, size_t size,
                         ekyc_reply_fn reply, void* user_data) {
  auto answer = [reply, user_data](const std::optional<Bytes>& bytes) {
    if (!reply) return;
    if (bytes)
      reply(user_data, bytes->data(), bytes->size());
    else
      reply(user_data, nullptr, 0);
  };
  if (!m || !channel || (!message && size)) {
    answer(ekyc::bridge::codec::encodeErrorEnvelope("malformed_message", std::string("missing channel or message")));
    return;
  }
  if (size > ekyc::bridge::kMaxMessageBytes) {
    answer(ekyc::bridge::codec::encodeErrorEnvelope("malformed_message", std::string("message too large")));
    return;
  }
  Bytes bytes = message ? Bytes(message, message + size) : Bytes();
  ekyc::bridge::HostChannels::deliver(channel, bytes, answer);
}

int ekyc_module_answer(ekyc_module* m, uint64_t call_id, const uint8_t* envelope, size_t size) {
  if (!m) return EKYC_ERROR;
  std::optional<Bytes> bytes;
  if (size > ekyc::bridge::kMaxMessageBytes)
    bytes = ekyc::bridge::codec::encodeErrorEnvelope("malformed_message", std::string("answer too large"));
  else if (envelope && size)
    bytes = Bytes(envelope, envelope + size);
  return m->transport.answer(call_id, std::move(bytes)) ? EKYC_OK : EKYC_UNKNOWN_CALL;
}

void ekyc_module_process_events(ekyc_module* m, int max_ms) {
  if (!m) return;
  QEventLoop loop;
  QTimer::singleShot(std::max(0, max_ms), &loop, &QEventLoop::quit);
  loop.exec();
}

size_t ekyc_module_current_route(ekyc_module* m, char* buffer, size_t capacity) {
  if (!m) return 0;
  const std::string route = m->module->currentRoute().toStdString();
  if (buffer && capacity) {
    const size_t n = std::min(route.size(), capacity - 1);
    std::memcpy(buffer, route.data(), n);
    buffer[n] = '\0';
  }
  return route.size();
}

}  // extern "C"
