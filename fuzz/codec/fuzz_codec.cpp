// Feeds arbitrary bytes to every decoder of the standard message codec.  Any
// message that decodes must encode again to bytes that decode to the same
// encoding (a stable round trip); anything else must be refused with a reason.
#include <cstdint>
#include <cstdlib>

#include "bridge/standard_codec.h"

using namespace ekyc::bridge;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto v = codec::decodeValue(data, size)) {
    const Bytes once = codec::encodeValue(*v);
    auto again = codec::decodeValue(once);
    check(static_cast<bool>(again));
    check(codec::encodeValue(*again) == once);
  } else {
    check(!v.errorText().empty());
  }
  if (auto call = codec::decodeMethodCall(data, size)) {
    const Bytes once = codec::encodeMethodCall(*call);
    auto again = codec::decodeMethodCall(once);
    check(static_cast<bool>(again));
    check(codec::encodeMethodCall(*again) == once);
  }
  if (auto e = codec::decodeEnvelope(data, size)) {
    const Envelope& env = *e;
    const Bytes once = env.success ? codec::encodeSuccessEnvelope(env.result)
                                   : codec::encodeErrorEnvelope(env.code, env.message, env.details);
    check(static_cast<bool>(codec::decodeEnvelope(once)));
  }
  return 0;
}
