#pragma once
// The shared state objects, one per screen family, looked up by type.  Each
// is created on its first lookup, with the services object, and lives as long
// as the registry (owned by the services object); it is never re-created.
// The rows are the table in state_registry.cpp: a new state object is one
// row there (its class takes `Services&` as first constructor argument).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace ekyc {

class Services;

class StateRegistry {
public:
  explicit StateRegistry(Services& services);  // registers the types of the table, in its order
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

private:
  struct Entry {
    QString name;
    std::type_index type;
    std::function<std::unique_ptr<QObject>(Services&)> make;
    std::unique_ptr<QObject> object;
  };
  template <typename T> void add(const char* name) {
    entries_.push_back({QString::fromLatin1(name), std::type_index(typeid(T)),
                        [](Services& s) { return std::make_unique<T>(s); }, {}});
  }
  QObject* lookup(std::type_index type);
  QObject* adopt(std::type_index type, std::unique_ptr<QObject> object);
  Services& services_;
  std::vector<Entry> entries_;
};

}  // namespace ekyc
