#include "bridge/host_messages.h"

#include <nlohmann/json.hpp>
#include <QPointer>
#include <optional>

#include "bridge/host_channels.h"
#include "bridge/value_qt.h"
#include "common/log.h"
#include "helpers/app_config.h"

namespace ekyc::bridge {

void requestPartnerConfig(HostChannels& channels, AppConfig& config, std::function<void(bool)> done) {
  QPointer<AppConfig> target(&config);
  channels.invoke(kInitChannel, "set_config", Value(), [target, done = std::move(done)](const MethodResult& r) {
    auto finish = [&done](bool stored) {
      if (done) done(stored);
    };
    if (!r.isSuccess()) {
      EKYC_LOG(Warning) << "init_channel: no partner settings (" << r.describe() << ")";
      return finish(false);
    }
    const std::string* text = r.value.string();
    if (!text) {
      EKYC_LOG(Warning) << "init_channel: the answer is not a text";
      return finish(false);
    }
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      EKYC_LOG(Warning) << "init_channel: the answer is not a JSON object";
      return finish(false);
    }
    std::optional<QString> values[3];
    const char* keys[3] = {"hux_url", "hux_token_key", "hux_xcsrf_token"};
    for (int i = 0; i < 3; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end() || it->is_null()) continue;
      if (!it->is_string()) {
        EKYC_LOG(Warning) << "init_channel: \"" << keys[i] << "\" is not a text";
        return finish(false);
      }
      values[i] = QString::fromStdString(it->get<std::string>());
    }
    if (!target) return finish(false);
    target->setConfigHux(values[0], values[1], values[2]);
    finish(true);
  });
}

void sendCaptureResult(HostChannels& channels, const QString& resultJson, std::function<void()> onHostAgreed) {
  channels.invoke(kCloseChannel, "close_capture", fromQString(resultJson),
                  [&channels, onHostAgreed = std::move(onHostAgreed)](const MethodResult& r) {
                    if (!r.isText("true")) return;
                    channels.requestSystemNavigatorPop();
                    if (onHostAgreed) onHostAgreed();
                  });
}

void sendSuccess(HostChannels& channels, const QString& finishJson) {
  channels.invoke(kSuccessChannel, "success", Value::map({{"data", finishJson.toStdString()}}));
}

}  // namespace ekyc::bridge
