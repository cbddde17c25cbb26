#include "ui/ui_services.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "core/services.h"
#include "shell/state_registry.h"
#include "splash/splash_screen.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc::ui {

namespace {
constexpr char kEngineProperty[] = "_ekycApp";
}  // namespace

UiServices::UiServices(Services& services, QObject* parent)
    : QObject(parent), services_(services), notices_(services.notices()) {
  connect(&services_.config(), &AppConfig::changed, this, &UiServices::configChanged);
  services_.navigation().setNavigator(&pageStack_);
  services_.notices().setPresenter(&notices_);
  services_.dialogs().setPresenter(&alerts_);
}

UiServices::~UiServices() {
  if (services_.navigation().navigator() == &pageStack_) services_.navigation().setNavigator(nullptr);
  if (services_.notices().presenter() == &notices_) services_.notices().setPresenter(nullptr);
  if (services_.dialogs().presenter() == &alerts_) services_.dialogs().setPresenter(nullptr);
}

void UiServices::attachTo(QQmlEngine* engine) {
  engine->setProperty(kEngineProperty, QVariant::fromValue<QObject*>(this));
  services_.states().attachTo(engine);
}

UiServices* UiServices::of(QQmlEngine* engine) {
  return engine ? qobject_cast<UiServices*>(engine->property(kEngineProperty).value<QObject*>()) : nullptr;
}

UiServices* UiServices::create(QQmlEngine* engine, QJSEngine*) {
  UiServices* s = of(engine);
  // Owned by whoever built it, never by the engine.
  if (s) QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
  return s;
}

QColor UiServices::themeColor() const { return services_.config().getColor(); }

QString UiServices::logo() const { return services_.config().logo().value_or(QString()); }

double UiServices::bannerHeight(double screenWidth) const { return services_.config().bannerHeight(screenWidth); }

LoadingOverlay* UiServices::overlay() const { return &services_.overlay(); }

void UiServices::setAnimations(bool on) {
  if (on == animations_) return;
  animations_ = on;
  emit animationsChanged();
}

void UiServices::splashStarted(QObject* page) {
  auto* splash = new SplashScreen(services_, page);
  splash->start();
}

void UiServices::stepOnePageStarted() { services_.states().get<EKycStepOneNotifier>().setCameras(services_.session().cameras); }

void UiServices::closeTopPage() { services_.navigation().pop(); }

}  // namespace ekyc::ui
