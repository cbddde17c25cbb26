#pragma once
// Tracking events to the host on the channel "event" of the current services:
// the method is the event name, the argument a JSON text {"dataArray": [...]}.  Fire and forget: no
// answer is awaited and a delivery failure is ignored.
#include <QList>
#include <QString>

namespace ekyc {

struct EventKeyValue {
  QString key;
  QString value;
};

class EventHelper {
public:
  static void registerEventOnly(const QString& name);
  // Sends the pair when key and value are both non-empty, else an empty list.
  static void registerEvent(const QString& name, const QString& key, const QString& value);
  static void registerEvents(const QString& name, const QList<EventKeyValue>& items);

  // The argument texts sent by the operations above: items written as
  // {"key": "value"} with JSON string escaping, joined by a bare comma, one
  // space after each colon.
  static QString argumentText(const QList<EventKeyValue>& items);
  static QString argumentText(const QString& key, const QString& value);
  static QString emptyArgumentText() { return QStringLiteral("{\"dataArray\": []}"); }
};

}  // namespace ekyc
