#pragma once
// The host app of the demo: answers the module's messages the way a native
// host would ("true" to "close", partner settings on "init_channel") and
// prints every message in both directions.
#include <QString>
#include <functional>

#include "platform/host_transport.h"

namespace ekyc::bridge {
class HostChannels;
}

namespace ekyc::demo {

class DemoHost : public platform::HostTransport {
public:
  using Printer = std::function<void(const QString& line)>;
  // Attaches itself to the module's channels for its lifetime.
  DemoHost(bridge::HostChannels& channels, Printer printer);
  ~DemoHost() override;

  void send(const std::string& channel, platform::Bytes message, Reply reply) override;
  // Host -> module: "set_config" with the JSON text.
  void sendSetConfig(const QString& json);
  // Host -> module: the system back action.
  void sendBack();
  // What the host answers on "init_channel": the partner service at url
  // with the stand-in's tokens (empty texts until set).
  void setPartnerSettings(const QString& url) { partnerUrl_ = url; }
  int messagesSeen() const { return seen_; }

private:
  bridge::HostChannels& channels_;
  Printer print_;
  int seen_ = 0;
  QString partnerUrl_;
};

}  // namespace ekyc::demo
