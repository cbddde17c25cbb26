#pragma once
// The module -> host messages with a fixed form, in one place: the partner
// settings request ("init_channel"), the partner capture result
// ("close_capture") and the wizard's outcome ("success").
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace ekyc {
class AppConfig;
}

namespace ekyc::bridge {

class HostChannels;

// Asks the host for the partner service address and tokens ("set_config" on
// "init_channel", no argument).  The answer must be a text holding a JSON
// object of at most maxBytes (the services' answer cap) whose "hux_url",
// "hux_token_key" and "hux_xcsrf_token" are texts or absent (absent stores an
// absent value); they go to config.setConfigHux.  A token that cannot be sent
// as a header value is logged and stored as absent.  An "hux_url" that is
// not https (plain http to a loopback address only when
// allowPlainHttpToLoopback, as in tests) refuses the whole answer, so the
// tokens never go to such an address.  Any refused answer, an error or no
// handler is logged (never with the tokens) and changes nothing.  done
// (optional) gets whether the values were stored.
void requestPartnerConfig(HostChannels& channels, AppConfig& config, std::size_t maxBytes,
                          bool allowPlainHttpToLoopback = false, std::function<void(bool stored)> done = {});

// Sends the partner capture result ("close_capture" on "close") without
// waiting; when the host answers the text "true", the module asks to be
// dismissed and then calls onHostAgreed (optional).
void sendCaptureResult(HostChannels& channels, const QString& resultJson, std::function<void()> onHostAgreed = {});

// The same message for pages that act on every reply: the text "true" still
// asks to be dismissed first; then onReply gets the reply's text, or no value
// when the answer is not a text or the host failed or has no handler.
void sendCaptureResultForReply(HostChannels& channels, const QString& resultJson,
                               std::function<void(const std::optional<QString>& reply)> onReply);

// Sends the wizard's outcome ({"data": text} with "success" on "success");
// the answer and any failure are ignored.
void sendSuccess(HostChannels& channels, const QString& finishJson);

}  // namespace ekyc::bridge
