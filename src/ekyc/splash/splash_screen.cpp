#include "splash/splash_screen.h"

#include <nlohmann/json.hpp>

#include "bridge/host_channels.h"
#include "bridge/value_qt.h"
#include "common/log.h"
#include "core/services.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc {
namespace {

using nlohmann::json;

// A text key: absent and null give nothing; any other non-text refuses the message.
bool readText(const json& obj, const char* key, std::optional<QString>& out, QString* error) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    out.reset();
    return true;
  }
  if (!it->is_string()) {
    if (error) *error = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key));
    return false;
  }
  out = QString::fromStdString(it->get<std::string>());
  return true;
}

}  // namespace

std::optional<SetConfigRequest> parseSetConfig(const QString& argument, QString* error) {
  const json doc = json::parse(argument.toStdString(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    if (error) *error = QStringLiteral("configuration is not valid JSON");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    if (error) *error = QStringLiteral("configuration is not a JSON object");
    return std::nullopt;
  }
  SetConfigRequest r;
  AppConfigValues& v = r.values;
  std::optional<QString> screenId;
  const std::pair<const char*, std::optional<QString>*> keys[] = {
      {"partner_code", &v.partnerCode},
      {"color", &v.color},
      {"device_type", &v.deviceType},
      {"logo", &v.logo},
      {"referral_code", &v.referralCode},
      {"campaign_id", &v.campaignId},
      {"env", &v.env},
      {"screen_id", &screenId},
      {"hux_url", &v.huxUrl},
      {"hux_token_key", &v.huxTokenKey},
      {"hux_xcsrf_token", &v.huxXCsrfToken},
      {"faceIdType", &v.faceIdType},
      {"liveness_type", &v.livenessType},
      {"language", &v.language},
      {"adjustAdid", &v.adjustAdid},
      {"adjustNetworkName", &v.adjustNetworkName},
      {"adjustCampaignName", &v.adjustCampaignName},
      {"adjustTrackerName", &v.adjustTrackerName},
      {"adjustAdgroupName", &v.adjustAdgroupName},
      {"adjustCreativeName", &v.adjustCreativeName},
  };
  for (const auto& [key, field] : keys)
    if (!readText(doc, key, *field, error)) return std::nullopt;

  // Secrets are known from here on, before anything could log them.
  for (const auto* secret : {&v.huxTokenKey, &v.huxXCsrfToken})
    if (*secret && !(*secret)->isEmpty()) ekyc_sdk::log::addSecret((*secret)->toStdString());

  auto ratio = doc.find("logo_ratio");
  if (ratio == doc.end() || ratio->is_null())
    v.logoRatio.reset();
  else if (ratio->is_number_float())
    v.logoRatio = ratio->get<double>();
  else if (ratio->is_number_integer())
    v.logoRatio = ratio->is_number_unsigned() ? static_cast<double>(ratio->get<std::uint64_t>())
                                               : static_cast<double>(ratio->get<std::int64_t>());
  else
    v.logoRatio = 1.0;

  r.screenId = screenId.value_or(SplashScreen::kDefaultScreen);
  if (r.screenId.isEmpty()) r.screenId = SplashScreen::kDefaultScreen;
  return r;
}

SplashScreen::SplashScreen(Services& services, QObject* parent) : QObject(parent), services_(services) {}

void SplashScreen::start() { start(services_.session().cameras); }

void SplashScreen::start(const std::vector<ekyc_sdk::CameraDescription>& cameras) {
  services_.states().get<EKycStepOneNotifier>().setCameras(cameras);
  QPointer<SplashScreen> page(this);
  services_.channels().setHandler(
      bridge::kConfigChannel, [page](const bridge::MethodCall& call, bridge::ResultCallback reply) {
        if (call.method != "set_config") {
          reply(bridge::MethodResult::success());
          return;
        }
        QString error;
        const auto request = parseSetConfig(bridge::toQString(call.argument), &error);
        if (!request) {
          EKYC_LOG(Warning) << "set_config refused: " << error.toStdString();
          reply(bridge::MethodResult::error("set_config_failed", error.toStdString()));
          return;
        }
        if (!page) {
          // The splash that installed the handler is gone; nothing is stored.
          reply(bridge::MethodResult::error("set_config_failed", std::string("the splash page is no longer open")));
          return;
        }
        page->apply(*request);
        reply(bridge::MethodResult::success());
      });
}

void SplashScreen::apply(const SetConfigRequest& request) {
  services_.states().get<EKycStepOneNotifier>().setPartnerCode(request.values.partnerCode.value_or(QString()));
  services_.config().setConfig(request.values);
  EKYC_LOG(Info) << "configuration stored; opening " << request.screenId.toStdString();
  services_.navigation().pushReplacementNamed(request.screenId);
}

}  // namespace ekyc
