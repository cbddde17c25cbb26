/*
 * Exposes the module to a C host. The host creates one module at a time and sets the platform,
 * parent window, font scale and callback. It then starts the module, which builds the ModuleRoot
 * and waits up to ten seconds for it to report. After that, messages flow both ways.
 * ekyc_module_deliver passes host messages to the root's channels. Module calls to the host go
 * through CApiTransport, which numbers each call and keeps its reply until ekyc_module_answer
 * brings that number's envelope. The remaining functions press, read and grab the screens by
 * object name.
 */
#include "bridge/ekyc_c_api.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <memory>

#include "bridge/host_channels.h"
#include "common/log.h"
#include "platform/platform_info.h"
#include "platform/host_transport.h"
#include "shell/ekyc_module.h"
#include "shell/module_root.h"
#include "shell/module_settings.h"
#include "shell/platform_parts.h"
#include "ui/accessible_item.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

namespace {

using ekyc::platform::Bytes;

// Hands module -> host calls to the host callback and keeps their reply
// functions until the host answers.
class CApiTransport : public ekyc::platform::HostTransport {
public:
  // Stays null until ekyc_module_set_host_callback is called; while it is null, every call is
  // answered at once with no envelope.
  ekyc_host_call_fn callback = nullptr;
  void* userData = nullptr;

  void send(const std::string& channel, Bytes message, Reply reply) override {
    if (!callback) {
      reply(std::nullopt);
      return;
    }
    // Ids start at 1 and only grow. The reply is stored before the callback runs, so a host that
    // answers from inside the callback still finds it.
    const std::uint64_t id = nextId_++;
    pending_.emplace(id, std::move(reply));
    callback(userData, id, channel.c_str(), message.data(), message.size());
  }

  bool answer(std::uint64_t id, std::optional<Bytes> envelope) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return false;
    // The entry is moved out and erased before reply runs. A reply that sends a new call therefore
    // sees a consistent map, and a second answer to the same id finds nothing.
    Reply reply = std::move(it->second);
    pending_.erase(it);
    reply(std::move(envelope));
    return true;
  }

private:
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Reply> pending_;
};

using ekyc::ui::accessibleOf;

// The control in item (the item itself or the first one inside it) that a
// screen reader could press: visible, enabled, not hidden from screen readers,
// a Quick Controls button or an item whose press action has a handler.
QQuickItem* pressableIn(QQuickItem* item) {
  // A MouseArea's own "enabled" (which stops its taps and, in the module's tap
  // areas, its press action) is not the item's: both must hold.
  if (!item || !item->isVisible() || !item->isEnabled() || !item->property("enabled").toBool()) return nullptr;
  const QObject* a = accessibleOf(item);
  // An item marked ignored is not pressable itself, but its children are still searched. A hidden
  // or disabled item ends the search below it.
  if (!(a && a->property("ignored").toBool())) {
    if (item->inherits("QQuickAbstractButton")) return item;
    if (a && ekyc::ui::signalReceivers(a, SIGNAL(pressAction())) > 0) return item;
  }
  // The search is depth first in child order, and the first match wins.
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = pressableIn(child)) return found;
  return nullptr;
}

// Buttons are clicked through their own slot; other items get the accessible object's pressAction.
// The result is whether that invocation succeeded.
bool press(QQuickItem* control) {
  if (control->inherits("QQuickAbstractButton")) return QMetaObject::invokeMethod(control, "click");
  QObject* a = accessibleOf(control);
  return a && QMetaObject::invokeMethod(a, "pressAction");
}

// Only one module may exist at a time: create sets this and destroy clears it.
bool g_moduleExists = false;

// The screens need a GUI application; a host without Qt gets one for the
// life of the process (Qt does not support building a second one).
bool ensureGuiApplication() {
  // An existing application is kept, but a plain QCoreApplication cannot show the screens, so the
  // result is false.
  if (QCoreApplication* app = QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(app) != nullptr;
  // These are static because Qt keeps argc and argv for the application's whole life.
  static int argc = 1;
  static char name[] = "ekyc";
  static char* argv[] = {name, nullptr};
  // The contract page's web engine must be set up before the application.
  QtWebEngineQuick::initialize();
  new QGuiApplication(argc, argv);
  return true;
}

}  // namespace

// The handle the host holds: settings and choices made before start, the transport, and the root,
// which stays null until start builds it.
struct ekyc_module {
  ekyc::ModuleSettings settings;
  std::optional<ekyc::Platform> platform;
  WId parentWindow = 0;
  double fontScale = 0;  // 0: the system's
  CApiTransport transport;
  std::unique_ptr<ekyc::ModuleRoot> root;  // built by ekyc_module_start
};

extern "C" {

ekyc_module* ekyc_module_create(const char* settings_json, const char** error_out) {
  // A second create fails while a module exists. error_out, when given, receives a static string.
  if (g_moduleExists) {
    if (error_out) *error_out = "a module exists already";
    return nullptr;
  }
  ekyc::ModuleSettings settings;
  if (settings_json) {
    auto loaded = ekyc::ModuleSettings::fromJson(QByteArray(settings_json));
    if (!loaded) {
      ekyc_sdk::log::error("module settings refused: " + loaded.errorText());
      if (error_out) *error_out = "settings are not valid";
      return nullptr;
    }
    settings = std::move(*loaded);
  }
  if (!ensureGuiApplication()) {
    if (error_out) *error_out = "the screens need a QGuiApplication, not a QCoreApplication";
    return nullptr;
  }
  auto* m = new ekyc_module();
  m->settings = std::move(settings);
  g_moduleExists = true;
  return m;
}

void ekyc_module_destroy(ekyc_module* m) {
  if (!m) return;
  m->root.reset();
  delete m;
  g_moduleExists = false;
}

int ekyc_module_set_platform(ekyc_module* m, int platform) {
  if (!m) return EKYC_ERROR;
  ekyc::Platform p;
  switch (platform) {
    case EKYC_PLATFORM_IOS: p = ekyc::Platform::IOS; break;
    case EKYC_PLATFORM_ANDROID: p = ekyc::Platform::Android; break;
    case EKYC_PLATFORM_OTHER: p = ekyc::Platform::Other; break;
    default: return EKYC_ERROR;
  }
  m->platform = p;
  if (m->root) m->root->services().setPlatform(p);
  return EKYC_OK;
}

int ekyc_module_set_parent_window(ekyc_module* m, uintptr_t native_window) {
  // The parent window can be set only before start.
  if (!m || m->root) return EKYC_ERROR;
  m->parentWindow = static_cast<WId>(native_window);
  return EKYC_OK;
}

int ekyc_module_set_font_scale(ekyc_module* m, double scale) {
  // !(scale > 0) also refuses NaN: 1.5 is kept, while 0, -1 and NaN fail. After start the new
  // scale goes to the running UI.
  if (!m || !(scale > 0)) return EKYC_ERROR;
  m->fontScale = scale;
  if (m->root) m->root->ui().setFontScale(scale);
  return EKYC_OK;
}

void ekyc_module_set_host_callback(ekyc_module* m, ekyc_host_call_fn callback, void* user_data) {
  if (!m) return;
  m->transport.callback = callback;
  m->transport.userData = user_data;
}

int ekyc_module_start(ekyc_module* m) {
  if (!m || m->root) return EKYC_ERROR;
  ekyc::ModuleRoot::Options options;
  options.settings = m->settings;
  options.parts = ekyc::realPlatformParts(options.settings);
  if (m->platform) options.parts.platform = *m->platform;
  options.parentWindow = m->parentWindow;
  options.fontScale = m->fontScale;
  // Without a display there is nothing to animate; grabs use software rendering.
  const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  options.softwareRendering = offscreen;
  options.animations = !offscreen;
  m->root = std::make_unique<ekyc::ModuleRoot>(std::move(options));
  // If the screens fail to load, the root is dropped so that start can be tried again.
  if (!m->root->errors().isEmpty()) {
    ekyc_sdk::log::error("the screens did not load: " + m->root->errors().toStdString());
    m->root.reset();
    return EKYC_ERROR;
  }
  m->root->services().channels().setTransport(&m->transport);
  // The camera service may answer later; wait for it on the event loop.  The
  // state is shared so that an answer after the time limit touches nothing dead.
  struct StartState {
    bool ok = false;
    bool finished = false;
    QPointer<QEventLoop> loop;
  };
  // The lambda holds the shared state, not the loop. After a timeout the loop is gone, the
  // QPointer reads null, and a late answer only sets flags.
  auto state = std::make_shared<StartState>();
  QEventLoop loop;
  state->loop = &loop;
  m->root->start([state](ekyc::Result<> started) {
    state->ok = started.ok();
    state->finished = true;
    if (state->loop) state->loop->quit();
  });
  // If start answered at once, the loop is skipped. Otherwise it runs until the answer or 10'000
  // ms, and a timeout leaves ok false.
  if (!state->finished) {
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return state->ok ? EKYC_OK : EKYC_ERROR;
}

void ekyc_module_deliver(ekyc_module* m, const char* channel, const uint8_t* message, size_t size,
                         ekyc_reply_fn reply, void* user_data) {
  // A null reply function drops the answer. A missing envelope reaches the host as null data with
  // size 0.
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
  // Before start there is no handler, so the host gets null data with size 0.
  if (!m->root) {
    answer(std::nullopt);  // not started: no handler yet
    return;
  }
  Bytes bytes = message ? Bytes(message, message + size) : Bytes();
  m->root->services().channels().deliver(channel, bytes, answer);
}

int ekyc_module_answer(ekyc_module* m, uint64_t call_id, const uint8_t* envelope, size_t size) {
  if (!m) return EKYC_ERROR;
  std::optional<Bytes> bytes;
  // An oversized answer still completes the waiting call, with an error envelope in place of the
  // bytes. A null or empty envelope completes it with none.
  if (size > ekyc::bridge::kMaxMessageBytes)
    bytes = ekyc::bridge::codec::encodeErrorEnvelope("malformed_message", std::string("answer too large"));
  else if (envelope && size)
    bytes = Bytes(envelope, envelope + size);
  // An id that was never sent, or was already answered, gives EKYC_UNKNOWN_CALL.
  return m->transport.answer(call_id, std::move(bytes)) ? EKYC_OK : EKYC_UNKNOWN_CALL;
}

void ekyc_module_process_events(ekyc_module* m, int max_ms) {
  if (!m) return;
  QEventLoop loop;
  // A negative max_ms counts as 0. Events run on a nested loop until the timer ends it.
  QTimer::singleShot(std::max(0, max_ms), &loop, &QEventLoop::quit);
  loop.exec();
}

size_t ekyc_module_current_route(ekyc_module* m, char* buffer, size_t capacity) {
  if (!m) return 0;
  const std::string route = m->root ? m->root->module().currentRoute().toStdString() : std::string();
  if (buffer && capacity) {
    // Returns the full length even when the copy is cut short. Route "home" with capacity 3 writes
    // "ho" plus a terminator and returns 4, so capacity 5 would fit it. A null buffer or capacity
    // 0 writes nothing.
    const size_t n = std::min(route.size(), capacity - 1);
    std::memcpy(buffer, route.data(), n);
    buffer[n] = '\0';
  }
  return route.size();
}

int ekyc_module_save_png(ekyc_module* m, const char* path) {
  if (!m || !m->root || !path) return EKYC_ERROR;
  const QImage image = m->root->grab();
  return !image.isNull() && image.save(QString::fromLocal8Bit(path), "PNG") ? EKYC_OK : EKYC_ERROR;
}

int ekyc_module_press(ekyc_module* m, const char* object_name) {
  if (!m || !m->root || !object_name || !*object_name) return EKYC_ERROR;
  // The search starts at the named item, so naming a container presses the first pressable control
  // inside it.
  QQuickItem* control = pressableIn(m->root->window().find(QString::fromUtf8(object_name)));
  return control && press(control) ? EKYC_OK : EKYC_ERROR;
}

size_t ekyc_module_read_text(ekyc_module* m, const char* object_name, char* buffer, size_t capacity) {
  std::string text;
  if (m && m->root && object_name && *object_name) {
    QQuickItem* item = m->root->window().find(QString::fromUtf8(object_name));
    if (item && item->isVisible()) {
      const QObject* a = accessibleOf(item);
      // The accessible name is preferred, with the "text" property as the fallback. A hidden or
      // missing item reads as empty, under the same truncation and length rules as the route.
      QString read = a ? a->property("name").toString() : QString();
      if (read.isEmpty()) read = item->property("text").toString();
      text = read.toStdString();
    }
  }
  if (buffer && capacity) {
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

int ekyc_module_show_camera_source(ekyc_module* m, const char* camera_name, const char* source) {
  if (!m || !m->root || !camera_name || !source) return EKYC_ERROR;
  // Works only when the camera service is the simulated one, and only for cameras "0" and "1".
  auto* cameras = dynamic_cast<ekyc::platform::SimulatedCameraService*>(&m->root->services().cameras());
  if (!cameras) return EKYC_ERROR;
  const std::string name = camera_name;
  if (name != "0" && name != "1") return EKYC_ERROR;
  return ekyc::showCameraSource(cameras->scene(name), QString::fromLocal8Bit(source)).ok() ? EKYC_OK : EKYC_ERROR;
}

}  // extern "C"
