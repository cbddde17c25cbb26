#pragma once
// The eleven shared state objects, one per screen family, looked up by type.
// Each is created on its first lookup and lives as long as the registry (the
// process, for the shared one); it is never re-created.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace ekyc {

class StateRegistry {
public:
  StateRegistry();  // registers the eleven types, in their fixed order
  ~StateRegistry();
  StateRegistry(const StateRegistry&) = delete;
  StateRegistry& operator=(const StateRegistry&) = delete;

  static StateRegistry& shared();

  template <typename T> T& get() {
    QObject* o = lookup(std::type_index(typeid(T)));
    if (!o) o = adopt(std::type_index(typeid(T)), std::make_unique<T>());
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
    std::function<std::unique_ptr<QObject>()> make;
    std::unique_ptr<QObject> object;
  };
  template <typename T> void add(const char* name) {
    entries_.push_back({QString::fromLatin1(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); }, {}});
  }
  QObject* lookup(std::type_index type);
  QObject* adopt(std::type_index type, std::unique_ptr<QObject> object);
  std::vector<Entry> entries_;
};

}  // namespace ekyc
