/*
 * Builds the splash state object, which keeps only the services reference.
 */
#include "splash/splash_screen_notifier.h"

namespace ekyc {

SplashScreenNotifier::SplashScreenNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
