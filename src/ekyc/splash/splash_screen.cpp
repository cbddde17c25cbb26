#include "splash/splash_screen.h"


#include "api/models/json_reader.h"
#include "bridge/host_channels.h"
#include "bridge/value_qt.h"
#include "common/log.h"
#include "core/services.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc {
Result<SetConfigRequest> parseSetConfig(const QString& argument) {
  try {
    const api::Json doc = api::parseObject(argument.toStdString());
    const api::JsonReader r(doc);
    SetConfigRequest request;
    AppConfigValues& v = request.values;
    // A text key: absent and null give nothing; any other non-text refuses the message.
    auto text = [&](const char* key) -> std::optional<QString> {
      if (!r.has(key)) return std::nullopt;
      return QString::fromStdString(r.text(key));
    };
    v.partnerCode = text("partner_code");
    v.color = text("color");
    v.deviceType = text("device_type");
    v.logo = text("logo");
    v.referralCode = text("referral_code");
    v.campaignId = text("campaign_id");
    v.env = text("env");
    const std::optional<QString> screenId = text("screen_id");
    v.huxUrl = text("hux_url");
    v.huxTokenKey = text("hux_token_key");
    v.huxXCsrfToken = text("hux_xcsrf_token");
    v.faceIdType = text("faceIdType");
    v.livenessType = text("liveness_type");
    v.language = text("language");
    v.adjustAdid = text("adjustAdid");
    v.adjustNetworkName = text("adjustNetworkName");
    v.adjustCampaignName = text("adjustCampaignName");
    v.adjustTrackerName = text("adjustTrackerName");
    v.adjustAdgroupName = text("adjustAdgroupName");
    v.adjustCreativeName = text("adjustCreativeName");

    // Secrets are known from here on, before anything could log them.
    for (const auto* secret : {&v.huxTokenKey, &v.huxXCsrfToken})
      if (*secret && !(*secret)->isEmpty()) ekyc_sdk::log::addSecret((*secret)->toStdString());

    // "logo_ratio": absent or null gives no ratio, a number is taken as it is,
    // any other value gives 1.0.
    if (r.has("logo_ratio")) {
      const api::Json& ratio = doc["logo_ratio"];
      if (ratio.is_number_float())
        v.logoRatio = ratio.get<double>();
      else if (ratio.is_number_unsigned())
        v.logoRatio = static_cast<double>(ratio.get<std::uint64_t>());
      else if (ratio.is_number_integer())
        v.logoRatio = static_cast<double>(ratio.get<std::int64_t>());
      else
        v.logoRatio = 1.0;
    }

    request.screenId = screenId.value_or(SplashScreen::kDefaultScreen);
    if (request.screenId.isEmpty()) request.screenId = SplashScreen::kDefaultScreen;
    return request;
  } catch (const api::ReadError& e) {
    return invalid(std::string("configuration refused: ") + e.what());
  }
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
        const auto request = parseSetConfig(bridge::toQString(call.argument));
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
