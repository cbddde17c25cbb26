#pragma once
// What a screen reader sees of a QML item: its attached Accessible object
// (QML's Accessible.*) and whether one of its actions has a handler.  Used by
// the C API's press call and by the page states' accessibility walk.
#include <QObject>
#include <QQuickItem>
#include <cstring>

namespace ekyc::ui {

// The item's attached Accessible object, or nullptr.
inline QObject* accessibleOf(const QQuickItem* item) {
  for (QObject* child : item->children())
    if (std::strcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) return child;
  return nullptr;
}

// How many handlers a signal of o has (QML handlers included); signal as
// SIGNAL(pressAction()) gives it.
inline int signalReceivers(const QObject* o, const char* signal) {
  struct Peek : QObject {
    static int of(const QObject* o, const char* signal) { return static_cast<const Peek*>(o)->receivers(signal); }
  };
  return Peek::of(o, signal);
}

}  // namespace ekyc::ui
