// What the desktop reader layer makes of PC/SC's return codes: an unplugged
// reader, a card pulled away or a stopped service each give their own kind.
#include <gtest/gtest.h>

#include <pcsclite.h>
#include <winscard.h>

#include "ekyc_chip/pcsc/pcsc_reader.h"

using namespace ekyc::chip;

TEST(Pcsc, ReturnCodesBecomeTypedErrors) {
  struct Case {
    LONG code;
    ErrorKind kind;
  };
  const Case cases[] = {
      {SCARD_E_NO_SERVICE, ErrorKind::ServiceUnavailable},
      {SCARD_E_SERVICE_STOPPED, ErrorKind::ServiceUnavailable},
      {SCARD_E_NO_READERS_AVAILABLE, ErrorKind::NoReader},
      {SCARD_E_UNKNOWN_READER, ErrorKind::NoReader},
      {SCARD_E_READER_UNAVAILABLE, ErrorKind::ReaderGone},
      {SCARD_W_REMOVED_CARD, ErrorKind::TagLost},
      {SCARD_E_NO_SMARTCARD, ErrorKind::TagLost},
      {SCARD_W_RESET_CARD, ErrorKind::TagLost},
      {SCARD_E_TIMEOUT, ErrorKind::Timeout},
      {SCARD_E_PROTO_MISMATCH, ErrorKind::Unsupported},
      {SCARD_F_INTERNAL_ERROR, ErrorKind::BadResponse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pcsc_stringify_error(c.code));
    Error e = pcsc::errorFromPcsc(c.code, "exchanging with the card");
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.message.rfind("exchanging with the card: ", 0), 0u);
  }
}
