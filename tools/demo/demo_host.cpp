/*
 * DemoHost acts as the module's native host. The constructor installs it as the transport of the
 * module's channels, and the destructor removes it only if it is still the installed one. Messages
 * from the module come in through send: each is decoded, printed, and answered with a success
 * envelope whose value depends on the channel. sendSetConfig and sendBack send messages the other
 * way through channels_.deliver. seen_ counts incoming messages and set_config sends, but not back
 * actions.
 */
#include "demo_host.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "bridge/host_channels.h"
#include "bridge/standard_codec.h"

namespace ekyc::demo {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

DemoHost::DemoHost(bridge::HostChannels& channels, Printer printer) : channels_(channels), print_(std::move(printer)) {
  channels_.setTransport(this);
}

DemoHost::~DemoHost() {
  // Leaves alone a transport that another object installed after this one.
  if (channels_.transport() == this) channels_.setTransport(nullptr);
}

void DemoHost::send(const std::string& channel, platform::Bytes message, Reply reply) {
  ++seen_;
  const auto call = bridge::codec::decodeMethodCall(message);
  // A message that cannot be decoded still gets a reply, with no bytes, so the module's reply
  // callback is never left waiting.
  if (!call) {
    print_(QStringLiteral("module -> host  %1: undecodable message (%2)").arg(q(channel), q(call.errorText())));
    reply(std::nullopt);
    return;
  }
  const bridge::MethodCall& c = *call;
  print_(QStringLiteral("module -> host  %1/%2 %3").arg(q(channel), q(c.method), q(c.argument.debugText())));
  // Channels other than close and init get a default-constructed Value, still wrapped in a success
  // envelope.
  bridge::Value answer;
  if (channel == bridge::kCloseChannel) {
    answer = bridge::Value("true");
  } else if (channel == bridge::kInitChannel) {
    answer = partnerUrl_.isEmpty()
                 ? bridge::Value(R"({"hux_url": "", "hux_token_key": "", "hux_xcsrf_token": ""})")
                 : bridge::Value(QJsonDocument(QJsonObject{{QStringLiteral("hux_url"), partnerUrl_},
                                                           {QStringLiteral("hux_token_key"), QStringLiteral("demo-partner-token")},
                                                           {QStringLiteral("hux_xcsrf_token"), QStringLiteral("demo-csrf-token")}})
                                     .toJson(QJsonDocument::Compact)
                                     .toStdString());
  }
  reply(bridge::codec::encodeSuccessEnvelope(answer));
}

void DemoHost::sendSetConfig(const QString& json) {
  ++seen_;
  // The partner tokens are not printed.
  QJsonObject shown = QJsonDocument::fromJson(json.toUtf8()).object();
  for (const char* key : {"hux_token_key", "hux_xcsrf_token"})
    if (shown.contains(QLatin1String(key))) shown.insert(QLatin1String(key), QStringLiteral("***"));
  print_(QStringLiteral("host -> module  config/set_config %1")
             .arg(shown.isEmpty() ? json.simplified() : QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact))));
  const auto bytes = bridge::codec::encodeMethodCall({"set_config", bridge::Value(json.toStdString())});
  // An absent envelope means nothing on the module side handles the config channel.
  channels_.deliver(bridge::kConfigChannel, bytes, [this](std::optional<bridge::Bytes> envelope) {
    if (!envelope) {
      print_(QStringLiteral("module answered: no handler for config"));
      return;
    }
    const auto e = bridge::codec::decodeEnvelope(*envelope);
    if (!e) {
      print_(QStringLiteral("module answered: undecodable envelope"));
    } else if (e->success) {
      print_(QStringLiteral("module answered: %1").arg(q(e->result.debugText())));
    } else {
      print_(QStringLiteral("module answered: error %1").arg(q(e->code)));
    }
  });
}

void DemoHost::sendBack() {
  print_(QStringLiteral("host -> module  navigation/popRoute"));
  const auto bytes = bridge::codec::encodeMethodCall({"popRoute", bridge::Value()});
  // The reply to popRoute is ignored.
  channels_.deliver(bridge::kNavigationChannel, bytes, [](std::optional<bridge::Bytes>) {});
}

}  // namespace ekyc::demo
