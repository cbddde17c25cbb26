/*
 * Reads the host's "set_config" message into a checked request and applies it from the splash
 * page. parseSetConfig() reads the text with bridge::readHostConfig, copies each stored text into
 * AppConfigValues through the kStoredTexts member-pointer pairs, registers the secrets with the
 * log and picks the first screen. start() hands the camera list to step one, then installs the
 * "config" channel handler. The handler parses, then reaches the page through a QPointer and calls
 * apply(), which sets step one's partner code, stores the configuration and replaces the route.
 * Parsing comes before the page check, so a malformed message gets its parse error even when the
 * page is gone.
 */
#include "splash/splash_screen.h"

#include "api/models/json_reader.h"
#include "bridge/host_channels.h"
#include "bridge/host_config.h"
#include "bridge/value_qt.h"
#include "common/log.h"
#include "core/services.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc {
namespace {

// Every text of the message that AppConfig stores ("screen_id" is not stored).
using T = bridge::HostConfigText;
using V = AppConfigValues;
// Each pair maps a text member of the parsed message to the AppConfigValues member that receives
// it; a new stored key needs one pair here. screen_id and the logo ratio are handled outside this
// table.
const std::pair<std::optional<std::string> T::*, std::optional<QString> V::*> kStoredTexts[] = {
    {&T::partnerCode, &V::partnerCode},
    {&T::color, &V::color},
    {&T::deviceType, &V::deviceType},
    {&T::logo, &V::logo},
    {&T::referralCode, &V::referralCode},
    {&T::campaignId, &V::campaignId},
    {&T::env, &V::env},
    {&T::huxUrl, &V::huxUrl},
    {&T::huxTokenKey, &V::huxTokenKey},
    {&T::huxXCsrfToken, &V::huxXCsrfToken},
    {&T::faceIdType, &V::faceIdType},
    {&T::livenessType, &V::livenessType},
    {&T::language, &V::language},
    {&T::adjustAdid, &V::adjustAdid},
    {&T::adjustNetworkName, &V::adjustNetworkName},
    {&T::adjustCampaignName, &V::adjustCampaignName},
    {&T::adjustTrackerName, &V::adjustTrackerName},
    {&T::adjustAdgroupName, &V::adjustAdgroupName},
    {&T::adjustCreativeName, &V::adjustCreativeName},
};

}  // namespace

Result<SetConfigRequest> parseSetConfig(std::string_view argument, std::size_t maxBytes) {
  try {
    // A refused message throws api::ReadError, which the catch below turns into an invalid Result
    // carrying the reason.
    const bridge::HostConfigText c = bridge::readHostConfig(argument, maxBytes);
    // Ignored keys are logged, but they do not refuse the message.
    for (const std::string& key : c.ignored)
      EKYC_LOG(Warning) << "set_config: \"" << key << "\" cannot be sent as a header value; ignored";
    SetConfigRequest request;
    AppConfigValues& v = request.values;
    // One assignment per pair, applying each member pointer to the message and to the values.
    for (const auto& [text, field] : kStoredTexts) v.*field = bridge::toOptionalQString(c.*text);
    // Not a text, so it is copied outside the table.
    v.logoRatio = c.logoRatio;

    // Secrets are known from here on, before anything could log them.
    for (const auto* secret : {&v.huxTokenKey, &v.huxXCsrfToken})
      if (*secret && !(*secret)->isEmpty()) ekyc_sdk::log::addSecret((*secret)->toStdString());

    request.screenId = bridge::toOptionalQString(c.screenId).value_or(SplashScreen::kDefaultScreen);
    // A screen_id given as "" survives value_or(), so it is replaced here too: both {"screen_id":
    // ""} and a missing key open "/step_one".
    if (request.screenId.isEmpty()) request.screenId = SplashScreen::kDefaultScreen;
    return request;
  } catch (const api::ReadError& e) {
    return invalid(std::string("configuration refused: ") + e.what());
  }
}

SplashScreen::SplashScreen(Services& services, QObject* parent) : QObject(parent), services_(services) {}

// Uses the camera list kept in the session.
void SplashScreen::start() { start(services_.session().cameras); }

void SplashScreen::start(const std::vector<ekyc_sdk::CameraDescription>& cameras) {
  // get() creates step one's state object if needed, so the cameras are in place before any
  // configuration can arrive.
  services_.states().get<EKycStepOneNotifier>().setCameras(cameras);
  // The QPointer turns null once the page is destroyed; the handler checks it before applying.
  QPointer<SplashScreen> page(this);
  services_.channels().setHandler(
      bridge::kConfigChannel,
      // The handler lives in the services' channels, so the services outlive it.
      [page, services = &services_](const bridge::MethodCall& call, bridge::ResultCallback reply) {
        // Every other method is answered with success and does nothing.
        if (call.method != "set_config") {
          reply(bridge::MethodResult::success());
          return;
        }
        // Anything but a text reads as the empty text, which is refused.
        const std::string* text = call.argument.string();
        // The size cap comes from the settings' maxResponseBytes, converted to std::size_t.
        const auto request = parseSetConfig(text ? std::string_view(*text) : std::string_view(),
                                            std::size_t(services->settings().maxResponseBytes));
        if (!request) {
          EKYC_LOG(Warning) << "set_config refused: " << request.errorText();
          reply(bridge::MethodResult::error("set_config_failed", request.errorText()));
          return;
        }
        if (!page) {
          // The splash that installed the handler is gone; nothing is stored.
          reply(bridge::MethodResult::error("set_config_failed", std::string("the splash page is no longer open")));
          return;
        }
        // apply() runs before the reply, so the host sees success only after navigation was
        // requested.
        page->apply(*request);
        reply(bridge::MethodResult::success());
      });
}

void SplashScreen::apply(const SetConfigRequest& request) {
  // A missing partner code reaches step one as an empty QString.
  services_.states().get<EKycStepOneNotifier>().setPartnerCode(request.values.partnerCode.value_or(QString()));
  // The configuration is stored before navigation, so the first screen can read it.
  services_.config().setConfig(request.values);
  EKYC_LOG(Info) << "configuration stored; opening " << request.screenId.toStdString();
  services_.navigation().pushReplacementNamed(request.screenId);
}

}  // namespace ekyc
