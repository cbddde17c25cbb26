/*
 * Wraps pcsc-lite. PcscContext owns an SCARDCONTEXT, lists readers and, through waitForCard, waits
 * for a card that answers, connects to it exclusively and returns a PcscCard. Each card holds a
 * shared_ptr to its context, so the context is released only after its cards; open() is the only
 * way to create one, since waitForCard calls shared_from_this. PcscCard sends APDUs with the
 * protocol negotiated at connect, and reconnect() drops the handle and polls reader state until
 * the card can be reached again. errorFromPcsc turns PC/SC codes into ErrorKind values so callers
 * can tell a stopped service, missing reader, removed card or timeout apart.
 */
#include "pcsc_reader.h"

#include <pcsclite.h>
#include <winscard.h>

#include <algorithm>
#include <cstring>

namespace ekyc::chip::pcsc {

Error errorFromPcsc(long code, const std::string& what) {
  // Every message is prefixed with what, naming the step that failed.
  auto e = [&](ErrorKind k, const char* text) { return Error{k, what + ": " + text}; };
  switch (static_cast<LONG>(code)) {
    case SCARD_E_NO_SERVICE:
    case SCARD_E_SERVICE_STOPPED:
      return e(ErrorKind::ServiceUnavailable, "the smart-card service (pcscd) is not running");
    case SCARD_E_NO_READERS_AVAILABLE:
      return e(ErrorKind::NoReader, "no card reader found");
    case SCARD_E_UNKNOWN_READER:
      return e(ErrorKind::NoReader, "no reader of that name");
    case SCARD_E_READER_UNAVAILABLE:
      return e(ErrorKind::ReaderGone, "the reader was unplugged");
    case SCARD_E_NO_SMARTCARD:
    // Removal, reset, power loss and an invalidated handle all map to TagLost, the kind
    // reconnect() treats as worth retrying.
    case SCARD_W_REMOVED_CARD:
    case SCARD_W_RESET_CARD:
    case SCARD_W_UNPOWERED_CARD:
    case SCARD_W_UNRESPONSIVE_CARD:
    case SCARD_E_NOT_TRANSACTED:
    case SCARD_E_INVALID_HANDLE:
      return e(ErrorKind::TagLost, "the card moved away from the reader");
    case SCARD_E_TIMEOUT:
      return e(ErrorKind::Timeout, "no answer in time");
    case SCARD_W_UNSUPPORTED_CARD:
    case SCARD_E_PROTO_MISMATCH:
      return e(ErrorKind::Unsupported, "the card speaks no protocol the reader offers");
    default: break;
  }
  // Codes not listed become BadResponse, carrying pcsc-lite's own text.
  return Error{ErrorKind::BadResponse, what + ": " + pcsc_stringify_error(static_cast<LONG>(code))};
}

Result<std::shared_ptr<PcscContext>> PcscContext::open() {
  SCARDCONTEXT ctx = 0;
  LONG rc = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &ctx);
  if (rc != SCARD_S_SUCCESS) return errorFromPcsc(rc, "opening the smart-card service");
  // The private constructor keeps every context inside a shared_ptr, as shared_from_this requires.
  return std::shared_ptr<PcscContext>(new PcscContext(long(ctx)));
}

PcscContext::~PcscContext() { SCardReleaseContext(SCARDCONTEXT(context_)); }

Result<std::vector<std::string>> PcscContext::listReaders() {
  DWORD size = 0;
  // First call asks only for the buffer size; the second fills the buffer.
  LONG rc = SCardListReaders(SCARDCONTEXT(context_), nullptr, nullptr, &size);
  if (rc != SCARD_S_SUCCESS) return errorFromPcsc(rc, "listing readers");
  std::string buffer(size, '\0');
  rc = SCardListReaders(SCARDCONTEXT(context_), nullptr, buffer.data(), &size);
  if (rc != SCARD_S_SUCCESS) return errorFromPcsc(rc, "listing readers");
  std::vector<std::string> names;
  // The buffer holds NUL-separated names ended by an empty name, so the loop stops at the first
  // empty entry: "A\0B\0\0" gives {A, B}.
  for (size_t pos = 0; pos < buffer.size() && buffer[pos];) {
    size_t end = buffer.find('\0', pos);
    names.push_back(buffer.substr(pos, end - pos));
    pos = end + 1;
  }
  // An empty list is reported as NoReader rather than as an empty success.
  if (names.empty()) return Error{ErrorKind::NoReader, "no card reader found"};
  return names;
}

namespace {

// How soon reconnect() looks again at a card pcscd still lists but that does not answer.
constexpr std::chrono::milliseconds kRecheck{200};

// Waits until the reader reports a card present, or the time is up.
Status waitPresent(SCARDCONTEXT ctx, const std::string& reader, std::chrono::milliseconds timeout) {
  SCARD_READERSTATE state;
  std::memset(&state, 0, sizeof state);
  state.szReader = reader.c_str();
  // UNAWARE makes the first call return the current state at once; afterwards the last seen state
  // is fed back, so each call blocks until something changes.
  state.dwCurrentState = SCARD_STATE_UNAWARE;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Remaining time is recomputed each round and clamped at zero, so a deadline already past
    // gives a non-blocking check.
    LONG rc = SCardGetStatusChange(ctx, DWORD(std::max<long long>(0, left.count())), &state, 1);
    // A timeout here is reported as NoCard, not Timeout.
    if (rc == SCARD_E_TIMEOUT) return Error{ErrorKind::NoCard, "no card on the reader: place the ID card on the reader"};
    if (rc != SCARD_S_SUCCESS) return errorFromPcsc(rc, "waiting for a card");
    if (state.dwEventState & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE))
      return Error{ErrorKind::ReaderGone, "the reader was unplugged"};
    // A card that is present but mute keeps the wait going.
    if ((state.dwEventState & SCARD_STATE_PRESENT) && !(state.dwEventState & SCARD_STATE_MUTE)) return {};
    state.dwCurrentState = state.dwEventState;
  }
}

Result<std::pair<long, unsigned long>> connect(SCARDCONTEXT ctx, const std::string& reader) {
  SCARDHANDLE card = 0;
  DWORD protocol = 0;
  // Exclusive mode stops other programs from interleaving APDUs; the negotiated protocol is
  // returned for transceive to use.
  LONG rc = SCardConnect(ctx, reader.c_str(), SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol);
  if (rc == SCARD_E_SHARING_VIOLATION)
    return Error{ErrorKind::BadResponse, "the reader is in use by another program"};
  if (rc != SCARD_S_SUCCESS) return errorFromPcsc(rc, "connecting to the card");
  return std::pair<long, unsigned long>{long(card), protocol};
}

}  // namespace

Result<std::unique_ptr<PcscCard>> PcscContext::waitForCard(const std::string& reader, std::chrono::milliseconds timeout) {
  auto readers = listReaders();
  if (!readers) return readers.error();
  std::string name = reader;
  if (name.empty()) {
    // An empty name picks the first reader listed.
    name = readers->front();
  } else if (std::find(readers->begin(), readers->end(), name) == readers->end()) {
    return Error{ErrorKind::NoReader, "no reader named \"" + name + "\""};
  }
  if (auto s = waitPresent(SCARDCONTEXT(context_), name, timeout); !s) return s.error();
  auto c = connect(SCARDCONTEXT(context_), name);
  if (!c) return c.error();
  // The card keeps the context alive.
  return std::make_unique<PcscCard>(shared_from_this(), name, c->first, c->second, timeout);
}

PcscCard::PcscCard(std::shared_ptr<PcscContext> context, std::string reader, long card, unsigned long protocol,
                   std::chrono::milliseconds waitOnReconnect)
    : context_(std::move(context)), reader_(std::move(reader)), card_(card), protocol_(protocol),
      waitOnReconnect_(waitOnReconnect) {}

PcscCard::~PcscCard() {
  // card_ is zero after a failed reconnect, so nothing is disconnected twice.
  if (card_) SCardDisconnect(SCARDHANDLE(card_), SCARD_LEAVE_CARD);
}

Result<Bytes> PcscCard::transceive(ByteView command) {
  if (!card_) return Error{ErrorKind::TagLost, "the card moved away from the reader"};
  // Any protocol other than T=0 is sent as T=1.
  const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
  // Room for the largest extended-length answer plus the two status bytes.
  Bytes answer(65536 + 2);
  DWORD length = DWORD(answer.size());
  LONG rc = SCardTransmit(SCARDHANDLE(card_), pci, command.data(), DWORD(command.size()), nullptr, answer.data(), &length);
  if (rc != SCARD_S_SUCCESS) return errorFromPcsc(rc, "exchanging with the card");
  // Some drivers hand back the command in flight when the card leaves as a
  // successful exchange without a byte; every real answer has a status word.
  if (length == 0) return Error{ErrorKind::TagLost, "exchanging with the card: the card moved away from the reader"};
  answer.resize(length);
  return answer;
}

Status PcscCard::reconnect() {
  if (card_) SCardDisconnect(SCARDHANDLE(card_), SCARD_LEAVE_CARD);
  // With card_ at zero, transceive reports TagLost and the destructor skips the disconnect if
  // reconnect fails.
  card_ = 0;
  // pcscd notices a card has gone only at its next presence poll, and until
  // then still connects to it.  The card is back once pcscd has seen it go
  // and come again, or once an exchange with it works.
  const auto ctx = SCARDCONTEXT(context_->handle());
  // The deadline uses the same timeout that waitForCard was given.
  const auto deadline = std::chrono::steady_clock::now() + waitOnReconnect_;
  SCARD_READERSTATE state;
  std::memset(&state, 0, sizeof state);
  state.szReader = reader_.c_str();
  state.dwCurrentState = SCARD_STATE_UNAWARE;
  bool seenAway = false;
  for (bool firstLook = true;; firstLook = false) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The first pass runs even when no time is left, so a card already back is still found.
    if (left.count() <= 0 && !firstLook)
      return Error{ErrorKind::TagLost, "the card moved away from the reader and did not come back"};
    // Away: wait for pcscd to report it back.  Present but not answering:
    // look again shortly, as pcscd may not have noticed it leave yet.
    bool away = !(state.dwCurrentState & SCARD_STATE_PRESENT) || (state.dwCurrentState & SCARD_STATE_MUTE);
    // The first look does not block; an absent card waits up to the deadline for a change; a card
    // still listed as present waits at most kRecheck before connecting is tried.
    auto wait = firstLook ? std::chrono::milliseconds(0) : away ? left : std::min(left, kRecheck);
    LONG rc = SCardGetStatusChange(ctx, DWORD(wait.count()), &state, 1);
    if (rc == SCARD_E_TIMEOUT) {
      // On a timeout with the card away, the loop goes round to the deadline check; with it
      // present, control falls through to connect.
      if (away) continue;
    } else if (rc != SCARD_S_SUCCESS) {
      return errorFromPcsc(rc, "waiting for the card to come back");
    } else {
      state.dwCurrentState = state.dwEventState;
      if (state.dwEventState & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE))
        return Error{ErrorKind::ReaderGone, "the reader was unplugged"};
      if (!(state.dwEventState & SCARD_STATE_PRESENT) || (state.dwEventState & SCARD_STATE_MUTE)) {
        // Once the card has been seen gone, a later connect is accepted without the probe.
        seenAway = true;
        continue;
      }
    }
    auto c = connect(ctx, reader_);
    if (!c) {
      // Connect failures of kind TagLost are retried until the deadline; any other kind ends
      // reconnect.
      if (c.error().kind == ErrorKind::TagLost) continue;
      return c.error();
    }
    card_ = c->first;
    protocol_ = c->second;
    if (seenAway) return {};
    // GET CHALLENGE is harmless on any card; any answer proves the card is there.
    static const uint8_t kProbe[] = {0x00, 0x84, 0x00, 0x00, 0x08};
    if (transceive(ByteView(kProbe, sizeof kProbe))) return {};
    // The probe failed, so the handle is dropped and polling resumes.
    SCardDisconnect(SCARDHANDLE(card_), SCARD_LEAVE_CARD);
    card_ = 0;
  }
}

}  // namespace ekyc::chip::pcsc
