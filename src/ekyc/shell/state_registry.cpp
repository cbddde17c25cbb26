/*
 * Keeps one lazily created state object per row of a fixed table and hands them out to C++ by type
 * and to QML by class name and as singletons. Each Row pairs a name and a type_index with a
 * factory that takes Services& and a function that registers the type as a QML singleton. The
 * constructor copies the table into entries_ in order, with no objects yet. get<T>() goes through
 * lookup(), which creates the object on its first hit; a type missing from the table is built by
 * get() itself and adopted with a warning, after the table's entries. The QML singleton provider
 * finds the registry through an engine property set by attachTo(), so attachTo() must run before a
 * page reads a singleton, or the provider yields null.
 */
#include "shell/state_registry.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariant>

#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_liveness_notifier.h"
#include "common/log.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "splash/splash_screen_notifier.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_detail_modal_notifier.h"

namespace ekyc {
namespace {

// Name of the dynamic engine property that holds the registry pointer; attachTo() writes it and
// of() reads it.
constexpr char kEngineProperty[] = "_ekycStates";

template <typename T>
StateRegistry::Row row(const char* name) {
  // Both lambdas are built per type, so T must be constructible from Services& and registrable as
  // a QML singleton.
  return {name, std::type_index(typeid(T)), [](Services& s) { return std::make_unique<T>(s); },
          [](const char* uri, const char* qmlName) {
            qmlRegisterSingletonType<T>(uri, 1, 0, qmlName, [](QQmlEngine* engine, QJSEngine*) -> QObject* {
              // Runs when an engine first asks for the singleton; an engine never passed to
              // attachTo() gets a null registry here.
              StateRegistry* registry = StateRegistry::of(engine);
              if (!registry) return nullptr;
              // Goes through get<T>(), so the object is created on first use and is the same one
              // that C++ code and every engine attached to this registry see.
              T* object = &registry->get<T>();
              // Owned by the registry, never by the engine.
              QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
              return object;
            });
          }};
}

// The state objects, in their fixed order.
const std::vector<StateRegistry::Row>& table() {
  // A function-local static is built once, on the first call, and its Row addresses never move;
  // entries_ keeps pointers into it.
  static const std::vector<StateRegistry::Row> rows = {
      row<SplashScreenNotifier>("SplashScreenNotifier"),
      row<EKycStepOneNotifier>("EKycStepOneNotifier"),
      row<EKycOTPNotifier>("EKycOTPNotifier"),
      row<FeeDetailModalNotifier>("FeeDetailModalNotifier"),
      row<EKycStepTwoNotifier>("EKycStepTwoNotifier"),
      row<EKycStepFourNotifier>("EKycStepFourNotifier"),
      row<EKycStepThreeNotifier>("EKycStepThreeNotifier"),
      row<EKycStepThreeLivenessNotifier>("EKycStepThreeLivenessNotifier"),
      row<CaptureFrontIDNotifier>("CaptureFrontIDNotifier"),
      row<CaptureBackIDNotifier>("CaptureBackIDNotifier"),
      row<CaptureLivenessNotifier>("CaptureLivenessNotifier"),
  };
  return rows;
}

}  // namespace

StateRegistry::StateRegistry(Services& services) : services_(services) {
  // Only row pointers are stored; every object starts empty and is made by lookup().
  for (const Row& r : table()) entries_.push_back({&r, {}});
}

// Objects go in reverse table order: later rows may use earlier ones.
StateRegistry::~StateRegistry() {
  // Adopted entries are appended after the table, so they are reset first.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) it->object.reset();
}

QObject* StateRegistry::lookup(std::type_index type) {
  for (Entry& e : entries_) {
    if (e.row->type != type) continue;
    // Adopted rows have no factory, but their entry is created already holding its object, so make
    // is only called for table rows.
    if (!e.object) e.object = e.row->make(services_);
    return e.object.get();
  }
  // A type outside the table; get() then builds it and calls adopt().
  return nullptr;
}

QObject* StateRegistry::adopt(std::type_index type, std::unique_ptr<QObject> object) {
  EKYC_LOG(Warning) << "state object " << type.name() << " is not in the registry's table";
  // The Row lives in adopted_ behind a unique_ptr, so the pointer kept in entries_ stays valid as
  // adopted_ grows. Its name is type_index::name(), which byName() and typeNames() then use.
  adopted_.push_back(std::make_unique<Row>(Row{type.name(), type, {}, {}}));
  entries_.push_back({adopted_.back().get(), std::move(object)});
  return entries_.back().object.get();
}

QObject* StateRegistry::byName(const QString& typeName) {
  // The first entry with that name wins; lookup() then creates its object if needed.
  for (Entry& e : entries_)
    if (typeName == QLatin1String(e.row->name)) return lookup(e.row->type);
  return nullptr;
}

bool StateRegistry::isCreated(const QString& typeName) const {
  for (const Entry& e : entries_)
    if (typeName == QLatin1String(e.row->name)) return e.object != nullptr;
  return false;
}

QStringList StateRegistry::typeNames() const {
  QStringList out;
  for (const Entry& e : entries_) out << QString::fromLatin1(e.row->name);
  return out;
}

void StateRegistry::attachTo(QQmlEngine* engine) {
  // The engine holds only a raw pointer; it does not own the registry.
  engine->setProperty(kEngineProperty, QVariant::fromValue<void*>(this));
}

StateRegistry* StateRegistry::of(QQmlEngine* engine) {
  // A null engine, or one whose property was never set (an invalid QVariant yields a null void*),
  // gives nullptr.
  return engine ? static_cast<StateRegistry*>(engine->property(kEngineProperty).value<void*>()) : nullptr;
}

void StateRegistry::registerQmlSingletons(const char* uri) {
  // Static and driven by the table alone, so adopted types never become QML singletons.
  for (const Row& r : table()) r.registerQml(uri, r.name);
}

}  // namespace ekyc
