/*
 * Plays the card side of a chip over the Transceiver interface. transceive parses each APDU and
 * sends it either to plain, for unprotected commands, or to secured. secured checks and opens
 * secure messaging, runs inner for SELECT and READ BINARY, then wraps the answer. The chip keeps a
 * card's state: whether the application is selected, the pending challenge, the session keys and
 * send sequence counter, and the selected file. Protected commands work only after SELECT of the
 * application, GET CHALLENGE and EXTERNAL AUTHENTICATE, in that order. reconnect clears that
 * state. The ChipFaults settings change particular answers or drop the tag.
 */
#include "simulated_chip.h"

#include "ekyc_chip/apdu.h"
#include "ekyc_chip/bac.h"
#include "ekyc_chip/secure_messaging.h"
#include "ekyc_chip/tlv.h"

namespace ekyc::chip::sim {
namespace {

const Bytes kApplicationId = {0xA0, 0x00, 0x00, 0x02, 0x47, 0x10, 0x01};

// Status word as two bytes, high byte first: 0x9000 gives 90 00.
Bytes status(uint16_t sw) { return {uint8_t(sw >> 8), uint8_t(sw)}; }
Bytes withStatus(Bytes data, uint16_t sw) {
  data.push_back(uint8_t(sw >> 8));
  data.push_back(uint8_t(sw));
  return data;
}

}  // namespace

// Derives the static BAC keys from the MRZ key once. Without a RandomSource the chip creates and
// owns a system one.
SimulatedChip::SimulatedChip(const MrzKey& key, std::map<uint16_t, Bytes> files, ChipFaults faults, RandomSource* random)
    : files_(std::move(files)), faults_(faults), random_(random) {
  BacKeys keys = BacKeys::fromMrz(key);
  kEnc_ = keys.kEnc.bytes();
  kMac_ = keys.kMac.bytes();
  if (!random_) {
    ownRandom_ = std::make_unique<SystemRandom>();
    random_ = ownRandom_.get();
  }
}

SimulatedChip::~SimulatedChip() {
  wipe(kEnc_);
  wipe(kMac_);
}

// A fresh power-up: the tag is back, nothing is selected, and the session and pending challenge
// are gone, so the reader must authenticate again. The fault settings and the other counters carry
// over.
Status SimulatedChip::reconnect() {
  ++reconnects_;
  commandsSincePowerUp_ = 0;
  removed_ = false;
  appSelected_ = false;
  ksEnc_.clear();
  ksMac_.clear();
  selected_.reset();
  rndIc_.clear();
  return {};
}

// Handles the body cases: Le alone, extended Le alone, and Lc with data and an optional Le, each
// in short or extended form. An Le of 0 means 256 short or 65536 extended, so 00 B0 00 00 00 gives
// ne 256. Lengths that disagree with the body size give nullopt.
std::optional<SimulatedChip::Command> SimulatedChip::parse(ByteView raw) {
  if (raw.size() < 4) return std::nullopt;
  Command c{raw[0], raw[1], raw[2], raw[3], {}, 0, false};
  ByteView body = raw.subspan(4);
  if (body.empty()) return c;
  if (body.size() == 1) { c.ne = body[0] ? body[0] : 256; return c; }
  // A leading 00 followed by at least two more bytes is taken as extended length. A two-byte body
  // starting with 00 falls through to the short case with Lc 0 and an Le.
  if (body[0] == 0 && body.size() >= 3) {
    c.extended = true;
    size_t n = size_t(body[1]) << 8 | body[2];
    if (body.size() == 3) { c.ne = n ? uint32_t(n) : 65536; return c; }
    if (body.size() < 3 + n) return std::nullopt;
    c.data.assign(body.begin() + 3, body.begin() + 3 + ptrdiff_t(n));
    size_t rest = body.size() - 3 - n;
    if (rest == 2) { uint32_t le = uint32_t(body[3 + n]) << 8 | body[4 + n]; c.ne = le ? le : 65536; }
    else if (rest != 0) return std::nullopt;
    return c;
  }
  size_t n = body[0];
  if (body.size() < 1 + n) return std::nullopt;
  c.data.assign(body.begin() + 1, body.begin() + 1 + ptrdiff_t(n));
  size_t rest = body.size() - 1 - n;
  if (rest == 1) c.ne = body[1 + n] ? body[1 + n] : 256;
  else if (rest != 0) return std::nullopt;
  return c;
}

// Adds one to the big-endian counter with carry; an all-FF counter wraps to zero.
void SimulatedChip::increment() {
  for (size_t i = ssc_.size(); i-- > 0;)
    if (++ssc_[i] != 0) break;
}

Result<Bytes> SimulatedChip::transceive(ByteView raw) {
  if (removed_) return Error{ErrorKind::TagLost, "tag lost"};
  ++commands_;
  // The count advances only while the fault is armed. Firing disarms it, so the card leaves the
  // field a single time.
  if (faults_.loseTagAtCommand > 0 && ++commandsSincePowerUp_ == faults_.loseTagAtCommand) {
    faults_.loseTagAtCommand = 0;
    removed_ = true;
  }
  Bytes answer;
  if (!removed_) {
    auto c = parse(raw);
    // Unparsable commands, and extended ones the chip does not accept, both get a bare 6700. A CLA
    // with both bits of 0x0C set marks secure messaging.
    if (!c) answer = status(0x6700);
    else if (c->extended && !faults_.chipExtendedLength) answer = status(0x6700);
    else if ((c->cla & 0x0C) == 0x0C) answer = secured(*c);
    else answer = plain(*c);
  }
  // secured can also set removed_, when a read crosses the loseTagAt offset, so the command in
  // flight is lost either way.
  if (removed_) {
    if (faults_.lossAsEmptyAnswer) return Bytes{};
    return Error{ErrorKind::TagLost, "tag lost"};
  }
  largestAnswer_ = std::max(largestAnswer_, answer.size());
  return answer;
}

Bytes SimulatedChip::plain(const Command& c) {
  if (c.ins == 0xA4) {
    if (c.p1 == 0x04) {
      // SELECT of the application, whether it succeeds or not, drops the encryption session key,
      // so protected commands get 6988 until the next EXTERNAL AUTHENTICATE.
      appSelected_ = c.data == kApplicationId;
      ksEnc_.clear();
      return status(appSelected_ ? 0x9000 : 0x6A82);
    }
    if (c.p1 == 0x00 && (c.data.empty() || c.data == Bytes{0x3F, 0x00})) {
      ++selectMf_;
      if (faults_.rejectSelectMf) return status(0x6D00);
      appSelected_ = false;
      return status(0x9000);
    }
    if (c.p1 == 0x02 && c.data == Bytes{0x01, 0x1C} && !appSelected_ && faults_.offersPace) {
      selected_ = 0x011C;
      return status(0x9000);
    }
    return status(appSelected_ ? 0x6982 : 0x6A82);
  }
  if (c.ins == 0xB0 && selected_ == 0x011C && !appSelected_) {
    // EF.CardAccess is built here rather than taken from files_, and it is sent whole whatever the
    // offset and Le.
    Bytes cardAccess = makeTlv(0x31, {makeTlv(0x30, {makeTlv(0x06, fromHex("04007F00070202040202")), makeTlv(0x02, Bytes{2})})});
    return withStatus(cardAccess, 0x9000);
  }
  if (c.ins == 0x84) {
    if (!appSelected_) return status(0x6982);
    rndIc_ = random_->bytes(8);
    return withStatus(rndIc_, 0x9000);
  }
  if (c.ins == 0x82) {
    // The data must be a 32-byte cryptogram plus an 8-byte MAC, and a challenge must be pending.
    // The challenge is cleared after one attempt, whether it succeeds or fails.
    if (!appSelected_ || rndIc_.size() != 8 || c.data.size() != 40) return status(0x6985);
    ByteView e = ByteView(c.data).first(32), m = ByteView(c.data).subspan(32);
    if (!equalConstantTime(retailMac(kMac_, e), m)) { rndIc_.clear(); return status(faults_.refuseCryptogramWith); }
    Bytes s = tdesDecrypt(kEnc_, e);
    // The decrypted S is RND.IFD, RND.IC, K.IFD; its middle eight bytes must match the chip's
    // challenge.
    if (!equalConstantTime(ByteView(s).subspan(8, 8), rndIc_)) { rndIc_.clear(); return status(faults_.refuseCryptogramWith); }
    Bytes rndIfd(s.begin(), s.begin() + 8), kIfd(s.begin() + 16, s.end());
    Bytes kIc = random_->bytes(16);
    Bytes r = concat({rndIc_, rndIfd, kIc});
    Bytes eIc = tdesEncrypt(kEnc_, r);
    Bytes seed(16);
    for (size_t i = 0; i < 16; ++i) seed[i] = uint8_t(kIfd[i] ^ kIc[i]);
    // The session seed is K.IFD XOR K.IC; counters 1 and 2 derive the encryption and MAC keys from
    // it.
    ksEnc_ = SecretBytes(deriveTdesKey(seed, 1));
    ksMac_ = SecretBytes(deriveTdesKey(seed, 2));
    // The initial counter is the low four bytes of RND.IC followed by the low four bytes of
    // RND.IFD.
    ssc_ = concat({ByteView(rndIc_).subspan(4, 4), ByteView(rndIfd).subspan(4, 4)});
    wipe(seed); wipe(s); wipe(r); wipe(kIc);
    rndIc_.clear();
    selected_.reset();
    answersInSession_ = 0;
    ++authentications_;
    return withStatus(concat({eIc, retailMac(kMac_, eIc)}), 0x9000);
  }
  // Any other plain command gets 6982 without a session and 6D00 inside one.
  if (ksEnc_.empty()) return status(0x6982);
  return status(0x6D00);
}

Bytes SimulatedChip::secured(const Command& c) {
  // Each failure here and below clears the encryption key, which ends the session.
  if (ksEnc_.empty()) return status(0x6988);
  // Check the command's MAC over the padded header, DO87 and DO97.
  ByteView do87Whole, do87Value, do97Whole, do97Value, mac;
  TlvReader reader(c.data);
  while (!reader.atEnd()) {
    auto t = reader.next();
    if (!t) { ksEnc_.clear(); return status(0x6988); }
    if (t->tag == 0x87) { do87Whole = t->whole; do87Value = t->value; }
    else if (t->tag == 0x97) { do97Whole = t->whole; do97Value = t->value; }
    else if (t->tag == 0x8E) mac = t->value;
  }
  // The counter steps before the command MAC is checked and again before the answer MAC, so each
  // protected exchange moves it by two.
  increment();
  Bytes header = padIso9797(Bytes{c.cla, c.ins, c.p1, c.p2});
  // The MAC covers the counter, the padded header and the whole DO87 and DO97 objects; without a
  // DO8E, mac stays empty.
  if (!equalConstantTime(retailMac(ksMac_.view(), concat({ssc_, header, do87Whole, do97Whole})), mac)) {
    ksEnc_.clear();
    return status(0x6988);
  }
  Command in{uint8_t(c.cla & ~0x0C), c.ins, c.p1, c.p2, {}, 0, false};
  if (!do87Value.empty()) {
    // The first value byte of DO87 is the padding indicator and is skipped before decryption.
    Bytes dec = tdesDecrypt(ksEnc_.view(), do87Value.subspan(1));
    auto unpadded = unpadIso9797(dec);
    if (!unpadded) { ksEnc_.clear(); return status(0x6988); }
    in.data = *unpadded;
  }
  // DO97 holds Le in one or two bytes, where 0 means 256 or 65536; without DO97, ne stays 0.
  if (do97Value.size() == 1) in.ne = do97Value[0] ? do97Value[0] : 256;
  else if (do97Value.size() == 2) { uint32_t v = uint32_t(do97Value[0]) << 8 | do97Value[1]; in.ne = v ? v : 65536; }

  auto [data, sw] = inner(in);
  if (removed_) return {};
  // With bareErrorStatus, an error status without data comes back unprotected and the answer-side
  // counter step is skipped.
  if (faults_.bareErrorStatus && data.empty() && sw != 0x9000) return status(sw);
  Bytes do87, do99 = makeTlv(0x99, status(sw));
  if (!data.empty()) {
    Bytes enc = tdesEncrypt(ksEnc_.view(), padIso9797(data));
    Bytes value{0x01};
    value.insert(value.end(), enc.begin(), enc.end());
    do87 = makeTlv(0x87, value);
  }
  increment();
  Bytes rmac = retailMac(ksMac_.view(), concat({ssc_, do87, do99}));
  // answersInSession_ counts from 1 in each session, so a fault value of 0 never flips a byte.
  if (++answersInSession_ == faults_.garbleMacOfAnswer) rmac[3] ^= 0x01;
  return withStatus(concat({do87, do99, makeTlv(0x8E, rmac)}), 0x9000);
}

std::pair<Bytes, uint16_t> SimulatedChip::inner(const Command& c) {
  if (c.ins == 0xA4 && c.p1 == 0x02 && c.data.size() == 2) {
    uint16_t fid = uint16_t(c.data[0] << 8 | c.data[1]);
    if (!files_.count(fid)) return {{}, 0x6A82};
    selected_ = fid;
    return {{}, 0x9000};
  }
  if (c.ins == 0xB0 || c.ins == 0xB1) {
    if (!selected_) return {{}, 0x6986};
    // The offset comes from P1-P2. If bit 8 of P1 is set, P1 names a short file identifier, which
    // is refused below.
    size_t offset = c.p1 << 8 | c.p2;
    uint32_t ne = c.ne;
    if (c.ins == 0xB1) {
      // This READ BINARY form takes its offset from a DO54 of one to three big-endian bytes and
      // returns the data inside DO53.
      auto off = parseSingleTlv(c.data);
      if (!off || off->tag != 0x54 || off->value.empty() || off->value.size() > 3) return {{}, 0x6A80};
      offset = 0;
      for (uint8_t b : off->value) offset = offset << 8 | b;
      ne = ne > 4 ? ne - 4 : ne;  // room for the 53 object around the data
    } else if (c.p1 & 0x80) {
      return {{}, 0x6A81};  // short file identifiers are not supported here
    }
    // The Le limit is checked against the requested Le, before the DO53 allowance is taken off.
    if (c.ne > faults_.maxLe) return {{}, 0x6700};
    const Bytes& file = files_[*selected_];
    // The tag is lost once, when the requested range would pass the set offset in that file; the
    // status 0 returned here is never sent.
    if (faults_.loseTagAt && faults_.loseTagAt->first == *selected_ && offset + ne > faults_.loseTagAt->second) {
      faults_.loseTagAt.reset();
      removed_ = true;
      return {{}, 0};
    }
    if (offset > file.size()) return {{}, 0x6B00};
    // A short last read gives 6282: a 1000-byte file read at offset 900 with Le 256 returns 100
    // bytes. An offset exactly at the end returns no data with 6282, and one past the end gives
    // 6B00.
    size_t n = std::min<size_t>(ne, file.size() - offset);
    Bytes data(file.begin() + ptrdiff_t(offset), file.begin() + ptrdiff_t(offset + n));
    uint16_t sw = n < ne ? 0x6282 : 0x9000;
    if (c.ins == 0xB1) data = makeTlv(0x53, data);
    return {data, sw};
  }
  return {{}, 0x6D00};
}

}  // namespace ekyc::chip::sim
