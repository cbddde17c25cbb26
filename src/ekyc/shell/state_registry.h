#pragma once
// The shared state objects, one per screen family, looked up by type.  Each
// is created on its first lookup, with the services object, and lives as long
// as the registry (owned by the services object); it is never re-created.
//
// The rows are the table in state_registry.cpp.  A new state object is one
// row there: its class takes `Services&` as first constructor argument, and
// the row also makes it a QML singleton of the module "Ekyc" under its class
// name, which hands each window the object of the registry the window's
// engine is attached to (attachTo).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class QQmlEngine;

namespace ekyc {

class Services;

class StateRegistry {
public:
  explicit StateRegistry(Services& services);  // the types of the table, in its order
  ~StateRegistry();
  StateRegistry(const StateRegistry&) = delete;
  StateRegistry& operator=(const StateRegistry&) = delete;

  template <typename T> T& get() {
    QObject* o = lookup(std::type_index(typeid(T)));
    if (!o) o = adopt(std::type_index(typeid(T)), std::make_unique<T>(services_));
    return *static_cast<T*>(o);
  }
  // Lookup by class name (QML); nullptr for names that are not registered.
  QObject* byName(const QString& typeName);
  bool isCreated(const QString& typeName) const;
  // The registered class names in registration order.
  QStringList typeNames() const;

  // Pages loaded by this engine get their state objects from this registry.
  void attachTo(QQmlEngine* engine);
  static StateRegistry* of(QQmlEngine* engine);
  // Registers every row's type as a QML singleton of the module (once per process).
  static void registerQmlSingletons(const char* uri);

  // One row of the table.
  struct Row {
    const char* name;
    std::type_index type;
    std::function<std::unique_ptr<QObject>(Services&)> make;
    std::function<void(const char* uri, const char* name)> registerQml;
  };

private:
  struct Entry {
    const Row* row;
    std::unique_ptr<QObject> object;
  };
  QObject* lookup(std::type_index type);
  QObject* adopt(std::type_index type, std::unique_ptr<QObject> object);
  Services& services_;
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<Row>> adopted_;  // types outside the table (logged)
};

}  // namespace ekyc
