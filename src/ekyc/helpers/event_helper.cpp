/*
 * Builds the {"dataArray": [...]} argument texts by hand and sends each one as a tracking event on
 * the event channel of the current services, with the event name as the method.
 */
#include "helpers/event_helper.h"

#include <nlohmann/json.hpp>

#include "bridge/host_channels.h"
#include "core/services.h"

namespace ekyc {
namespace {

// JSON string contents (without the surrounding quotes).
std::string escaped(const QString& text) {
  // ensure_ascii false keeps non-ASCII text unescaped, and the replace handler substitutes invalid
  // UTF-8 instead of throwing; the dump includes the surrounding quotes, which the next line cuts
  // off.
  const std::string quoted =
      nlohmann::json(text.toStdString()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

void send(const QString& name, const QString& argument) {
  Services::current().channels().invoke(bridge::kEventChannel, name.toStdString(), bridge::Value(argument.toStdString()));
}

}  // namespace

QString EventHelper::argumentText(const QList<EventKeyValue>& items) {
  std::string out = "{\"dataArray\": [";
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += "{\"" + escaped(items[i].key) + "\": \"" + escaped(items[i].value) + "\"}";
  }
  out += "]}";
  return QString::fromStdString(out);
}

QString EventHelper::argumentText(const QString& key, const QString& value) {
  // An empty key or value sends the empty list, so registerEvent("x", "k", "") sends {"dataArray":
  // []} rather than a pair with an empty value.
  if (key.isEmpty() || value.isEmpty()) return emptyArgumentText();
  return argumentText(QList<EventKeyValue>{{key, value}});
}

void EventHelper::registerEventOnly(const QString& name) { send(name, emptyArgumentText()); }

void EventHelper::registerEvent(const QString& name, const QString& key, const QString& value) {
  send(name, argumentText(key, value));
}

void EventHelper::registerEvents(const QString& name, const QList<EventKeyValue>& items) {
  send(name, argumentText(items));
}

}  // namespace ekyc
