// Bytes as a chip (or someone posing as one) might send them.  The first byte
// picks the parser; the rest is the file or answer:
//   0 TLV walk (nested, to any depth the reader allows)   4 EF.SOD + passive authentication
//   1 DG1                                                  5 EF.COM
//   2 DG2, and the picture decoded when it is small        6 secure-messaging answer
//   3 DG13                                                 7 TLV header of a cut file
#include <cstdint>
#include <map>

#include "common/log.h"
#include "ekyc_chip/crypto.h"
#include "ekyc_chip/lds.h"
#include "ekyc_chip/passive_auth.h"
#include "ekyc_chip/secure_messaging.h"
#include "ekyc_chip/tlv.h"

using namespace ekyc::chip;

namespace {

void walk(ByteView data, int depth) {
  TlvReader r(data);
  while (!r.atEnd()) {
    auto t = r.next();
    if (!t) return;
    if (t->constructed && depth < 32) walk(t->value, depth + 1);
    (void)tlvUnsigned(t->value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    ekyc_sdk::log::setSink([](ekyc_sdk::log::Level, std::string_view) {});
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  ByteView in(data + 1, size - 1);
  switch (data[0] & 7) {
    case 0: walk(in, 0); break;
    case 1: (void)parseDg1(in); break;
    case 2: {
      auto face = parseDg2(in);
      if (face && face->data.size() < 4096) (void)decodeFaceImage(face->format, face->data);
      break;
    }
    case 3: (void)parseDg13(in); break;
    case 4: {
      (void)parseSod(in);
      std::map<int, Bytes> groups{{1, Bytes(in.begin(), in.begin() + std::min<size_t>(in.size(), 16))}};
      (void)verifyPassive(in, groups, nullptr);
      break;
    }
    case 5: (void)parseCom(in); break;
    case 6: {
      SecureMessaging sm(fromHex("979EC13B1CBFE9DCD01AB0FED307EAE5"), fromHex("F1CB1F1FB5ADF208806B89DC579DC1F8"),
                         fromHex("887022120C06C227"));
      (void)sm.unwrap(in);
      break;
    }
    case 7: (void)parseTlvHeader(in); break;
  }
  return 0;
}
