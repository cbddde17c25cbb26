#include "splash/splash_screen_notifier.h"

namespace ekyc {

SplashScreenNotifier::SplashScreenNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
