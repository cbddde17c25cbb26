/*
 * Binds one window's page stack, notice sheet and alert dialogs to the shared services and exposes
 * theme values to QML. The constructor installs them as navigator and presenters. The destructor
 * removes each one only if it is still the one installed, so parts set by another owner stay.
 * attachTo stores this object on the engine under a private property, which create reads back when
 * QML asks for the EkycApp singleton.
 */
#include "ui/ui_services.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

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

// Returns nullptr when attachTo was never called on this engine.
UiServices* UiServices::create(QQmlEngine* engine, QJSEngine*) {
  UiServices* s = of(engine);
  // Owned by whoever built it, never by the engine.
  if (s) QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
  return s;
}

QColor UiServices::themeColor() const { return services_.config().getColor(); }

double UiServices::contrast(const QColor& a, const QColor& b) const { return contrastRatio(a, b); }

// White is the reference background, so a theme colour too light for it is darkened until it
// reaches 4.5:1.
QColor UiServices::themeTextColor() const { return readableShade(themeColor(), Qt::white); }

// Linearises each channel, weights them into relative luminance, then takes (lighter + 0.05) /
// (darker + 0.05). White against black gives 1.05 / 0.05 = 21; equal colours give 1.
double contrastRatio(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Steps lightness by 0.01 for at most 101 steps, clamped to 0 or 1. If no step reaches the ratio,
// plain black or white is returned.
QColor readableShade(const QColor& colour, const QColor& background, double ratio) {
  if (contrastRatio(colour, background) >= ratio) return colour;
  // Away from the background's lightness, one step of lightness at a time.
  const bool darker = background.lightnessF() >= 0.5;
  float h = 0, s = 0, l = 0, a = 0;
  colour.getHslF(&h, &s, &l, &a);
  for (int step = 0; step <= 100; ++step) {
    l = darker ? std::max(0.0f, l - 0.01f) : std::min(1.0f, l + 0.01f);
    const QColor shade = QColor::fromHslF(h, s, l, a);
    if (contrastRatio(shade, background) >= ratio) return shade;
  }
  return darker ? QColor(Qt::black) : QColor(Qt::white);
}

QString UiServices::logo() const { return services_.config().logo().value_or(QString()); }

double UiServices::bannerHeight(double screenWidth) const { return services_.config().bannerHeight(screenWidth); }

LoadingOverlay* UiServices::overlay() const { return &services_.overlay(); }

void UiServices::setAnimations(bool on) {
  if (on == animations_) return;
  animations_ = on;
  emit animationsChanged();
}

void UiServices::setFontScale(double scale) {
  if (!(scale == scale)) return;  // NaN
  // For example, 5 is stored as 3 and 0.2 as 0.5; a result fuzzily equal to the current scale
  // emits nothing.
  scale = std::clamp(scale, 0.5, 3.0);
  if (qFuzzyCompare(scale, fontScale_)) return;
  fontScale_ = scale;
  emit fontScaleChanged();
}

double systemFontScale() {
  bool ok = false;
  // A variable that is missing, not a number, zero or negative gives 1.
  const double env = qEnvironmentVariable("EKYC_FONT_SCALE").toDouble(&ok);
  return ok && env > 0 ? env : 1.0;
}

void UiServices::splashStarted(QObject* page) {
  auto* splash = new SplashScreen(services_, page);
  splash->start();
}

// Hands the cameras recorded in the session to the step one state object.
void UiServices::stepOnePageStarted() { services_.states().get<EKycStepOneNotifier>().setCameras(services_.session().cameras); }

// Goes through the navigation service rather than pageStack_, so that service sees the pop.
void UiServices::closeTopPage() { services_.navigation().pop(); }

}  // namespace ekyc::ui
