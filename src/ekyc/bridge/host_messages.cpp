/*
 * Builds the module's fixed-form messages to the host on top of HostChannels::invoke and
 * interprets the replies. requestPartnerConfig passes the answer through a chain of checks
 * (success, a text, JSON reading, an allowed url) before storing it in AppConfig. The two
 * capture-result functions share one path, in which a text reply "true" first asks the host to
 * dismiss the view. sendSuccess sends and ignores the reply.
 */
#include "bridge/host_messages.h"

#include <QPointer>
#include <QUrl>
#include <optional>

#include "api/http_exchange.h"
#include "api/models/json_reader.h"
#include "bridge/host_channels.h"
#include "bridge/host_config.h"
#include "bridge/value_qt.h"
#include "common/log.h"
#include "helpers/app_config.h"

namespace ekyc::bridge {

void requestPartnerConfig(HostChannels& channels, AppConfig& config, std::size_t maxBytes,
                          bool allowPlainHttpToLoopback, std::function<void(bool)> done) {
  // The QPointer turns null if the AppConfig is destroyed before the host answers, so a late
  // answer stores nothing and reports false.
  QPointer<AppConfig> target(&config);
  channels.invoke(kInitChannel, "set_config", Value(),
                  [target, maxBytes, allowPlainHttpToLoopback, done = std::move(done)](const MethodResult& r) {
    // done is captured by reference, which holds because finish runs only inside this lambda,
    // while done is alive.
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
    PartnerSettingsText settings;
    try {
      settings = readPartnerSettings(*text, maxBytes);
    } catch (const api::ReadError& e) {
      EKYC_LOG(Warning) << "init_channel: answer refused: " << e.what();
      return finish(false);
    }
    // This check comes before the ignored-key logging, so the dropped tokens of a refused answer
    // are never logged.
    if (settings.url &&
        !api::detail::isAllowedUrl(QUrl(QString::fromStdString(*settings.url)), allowPlainHttpToLoopback)) {
      EKYC_LOG(Warning) << "init_channel: answer refused: \"hux_url\" is not an https address";
      return finish(false);
    }
    for (const std::string& key : settings.ignored)
      EKYC_LOG(Warning) << "init_channel: \"" << key << "\" cannot be sent as a header value; ignored";
    // Tested after all validation, so a refused answer still logs its reason even when the config
    // is gone.
    if (!target) return finish(false);
    target->setConfigHux(toOptionalQString(settings.url), toOptionalQString(settings.tokenKey),
                         toOptionalQString(settings.xCsrfToken));
    finish(true);
  });
}

void sendCaptureResult(HostChannels& channels, const QString& resultJson, std::function<void()> onHostAgreed) {
  sendCaptureResultForReply(channels, resultJson,
                            [onHostAgreed = std::move(onHostAgreed)](const std::optional<QString>& reply) {
                              // Compares the optional with a QString, which is true only when a
                              // reply text exists and equals "true". The dismissal was already
                              // requested by sendCaptureResultForReply.
                              if (reply == QStringLiteral("true") && onHostAgreed) onHostAgreed();
                            });
}

void sendCaptureResultForReply(HostChannels& channels, const QString& resultJson,
                               std::function<void(const std::optional<QString>&)> onReply) {
  // channels is captured by reference, so the HostChannels object must outlive the host's answer.
  channels.invoke(kCloseChannel, "close_capture", fromQString(resultJson),
                  [&channels, onReply = std::move(onReply)](const MethodResult& r) {
                    std::optional<QString> reply;
                    if (r.isSuccess()) {
                      if (const std::string* text = r.value.string()) reply = QString::fromStdString(*text);
                    }
                    // isText requires a success whose value is the text "true", so a boolean true
                    // does not dismiss the view.
                    if (r.isText("true")) channels.requestSystemNavigatorPop();
                    if (onReply) onReply(reply);
                  });
}

void sendSuccess(HostChannels& channels, const QString& finishJson) {
  // finishJson is sent unparsed as a text under "data", for example {"data": "{...}"}.
  channels.invoke(kSuccessChannel, "success", Value::map({{"data", finishJson.toStdString()}}));
}

}  // namespace ekyc::bridge
