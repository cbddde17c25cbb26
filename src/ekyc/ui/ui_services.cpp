#include "ui/ui_services.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "helpers/app_config.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/camera_list.h"
#include "splash/splash_screen.h"
#include "ui/alerts.h"

namespace ekyc::ui {

namespace {
QPointer<UiServices> g_instance;
}

UiServices::UiServices(EKycStepOneNotifier& stepOne, EKycOTPNotifier& otp, QObject* parent)
    : QObject(parent), stepOne_(&stepOne), otp_(&otp) {
  g_instance = this;
  connect(&AppConfig::shared(), &AppConfig::changed, this, &UiServices::configChanged);
}

UiServices::~UiServices() {
  if (installed_) {
    if (NavigatorHelper::navigator() == &pageStack_) NavigatorHelper::setNavigator(nullptr);
    if (ToastHelper::presenter() == &notices_) ToastHelper::setPresenter(nullptr);
    if (Alerts::presenter() == &alerts_) Alerts::setPresenter(nullptr);
    if (LoadingOverlay::current() == &overlay_) LoadingOverlay::setCurrent(nullptr);
  }
}

UiServices* UiServices::instance() { return g_instance.data(); }

UiServices* UiServices::create(QQmlEngine*, QJSEngine*) {
  UiServices* s = instance();
  // Owned by whoever built it, never by the engine.
  if (s) QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
  return s;
}

QColor UiServices::themeColor() const { return AppConfig::shared().getColor(); }

QString UiServices::logo() const { return AppConfig::shared().logo().value_or(QString()); }

double UiServices::bannerHeight(double screenWidth) const { return AppConfig::shared().bannerHeight(screenWidth); }

void UiServices::setAnimations(bool on) {
  if (on == animations_) return;
  animations_ = on;
  emit animationsChanged();
}

void UiServices::install() {
  installed_ = true;
  NavigatorHelper::setNavigator(&pageStack_);
  ToastHelper::setPresenter(&notices_);
  Alerts::setPresenter(&alerts_);
  LoadingOverlay::setCurrent(&overlay_);
}

void UiServices::splashStarted(QObject* page) {
  auto* splash = new SplashScreen(page);
  splash->start(CameraList::get());
}

void UiServices::stepOnePageStarted() { stepOne_->setCameras(CameraList::get()); }

void UiServices::closeTopPage() { NavigatorHelper::pop(); }

}  // namespace ekyc::ui
