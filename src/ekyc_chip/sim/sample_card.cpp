/*
 * Builds the files of an invented ID card for the simulated chip: a TD1 MRZ with computed check
 * digits, a synthetic face picture coded as JPEG or JPEG 2000 and packed into a facial record,
 * DG13 personal data items, and EF.COM. makeSampleCard calls the builders in a fixed order. DG2
 * needs the face picture and its width and height first. EF.SOD comes last because it hashes every
 * data group already stored in dataGroups. The helpers in the unnamed namespace build DER
 * integers, check digits, pixels and in-memory image codings.
 */
#include "sample_card.h"

#include <openjpeg.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "ekyc_chip/mrz_key.h"
#include "ekyc_chip/tlv.h"

namespace ekyc::chip::sim {
namespace {

// Raw bytes of the string with no terminator; for UTF-8 text the byte count, not the letter count,
// becomes the TLV length.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// DER INTEGER built big-endian from the low byte up, with a 00 prepended when the top bit is set:
// 200 gives 02 02 00 C8, and 0 gives 02 01 00.
Bytes integer(int v) {
  Bytes b;
  do { b.insert(b.begin(), uint8_t(v)); v >>= 8; } while (v);
  if (b[0] & 0x80) b.insert(b.begin(), 0);
  return makeTlv(0x02, b);
}

// One-character string holding the MRZ check digit of s, for appending after an MRZ field.
std::string cd(std::string_view s) { return std::string(1, char('0' + mrzCheckDigit(s))); }

// A face-like picture: background gradient, an oval, some texture so the
// coded size can be steered by the quality.
std::vector<uint8_t> facePixels(int w, int h, int texture) {
  std::vector<uint8_t> px(size_t(w) * h * 3);
  // The noise generator has a fixed seed, so the same size and texture always give the same pixels
  // and hence the same coded picture.
  uint32_t noise = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Normalised distance from an oval centred at half the width and a little above mid-height
      // (h/2.2), with radii 0.32 w and 0.36 h; dx²+dy² below 1 is inside.
      double dx = (x - w / 2.0) / (w * 0.32), dy = (y - h / 2.2) / (h * 0.36);
      bool face = dx * dx + dy * dy < 1.0;
      noise = noise * 1103515245u + 12345u;
      // Noise in [-texture, texture] taken from the generator's high bits; with 24 it runs from
      // -24 to 24, and more noise makes the picture harder to compress.
      int n = int((noise >> 16) % uint32_t(2 * texture + 1)) - texture;
      uint8_t* p = &px[(size_t(y) * w + x) * 3];
      // Face pixels start at 200; the background is a vertical gradient from 90 at the top toward
      // 190 at the bottom.
      int base = face ? 200 : 90 + y * 100 / h;
      p[0] = uint8_t(std::clamp(base + n, 0, 255));
      p[1] = uint8_t(std::clamp(base - (face ? 40 : 0) + n, 0, 255));
      p[2] = uint8_t(std::clamp(base - (face ? 70 : -40) + n, 0, 255));
    }
  return px;
}

// Codes the RGB pixels with 4:2:0 chroma subsampling at the given quality; a pitch of 0 makes the
// row length follow from the width. A failed compression gives empty bytes.
Bytes encodeJpeg(const std::vector<uint8_t>& px, int w, int h, int quality) {
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  int rc = tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, quality, 0);
  Bytes b = rc == 0 ? Bytes(out, out + size) : Bytes{};
  tjFree(out);
  tjDestroy(tj);
  return b;
}

// Growable target for the OpenJPEG stream callbacks; pos is the write position, and seeks may move
// it back to patch earlier bytes.
struct MemOut {
  Bytes data;
  size_t pos = 0;
};
// Writes at pos and grows the buffer when the write runs past its end; every byte is reported as
// written.
OPJ_SIZE_T memWrite(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemOut*>(user);
  if (m->pos + n > m->data.size()) m->data.resize(m->pos + n);
  std::memcpy(m->data.data() + m->pos, buffer, n);
  m->pos += n;
  return n;
}
// A skip past the end leaves zero-filled bytes behind it.
OPJ_OFF_T memSkip(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemOut*>(user);
  m->pos += size_t(n);
  if (m->pos > m->data.size()) m->data.resize(m->pos);
  return n;
}
OPJ_BOOL memSeek(OPJ_OFF_T n, void* user) {
  static_cast<MemOut*>(user)->pos = size_t(n);
  return OPJ_TRUE;
}
void quiet(const char*, void*) {}

// Codes the pixels as a JP2 file in memory. rate is a compression ratio, so the output is about
// raw size divided by rate. Throws if any encoder step fails.
Bytes encodeJpeg2000(const std::vector<uint8_t>& px, int w, int h, float rate) {
  opj_image_cmptparm_t comps[3];
  std::memset(comps, 0, sizeof comps);
  for (auto& c : comps) {
    c.dx = c.dy = 1;
    c.w = OPJ_UINT32(w);
    c.h = OPJ_UINT32(h);
    c.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, comps, OPJ_CLRSPC_SRGB);
  image->x1 = OPJ_UINT32(w);
  image->y1 = OPJ_UINT32(h);
  // The encoder takes planar components, so the interleaved RGB bytes are split into three planes.
  for (size_t i = 0; i < size_t(w) * h; ++i)
    for (int k = 0; k < 3; ++k) image->comps[k].data[i] = px[i * 3 + size_t(k)];
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // One quality layer with distortion-based allocation makes tcp_rates[0] the target ratio;
  // tcp_mct applies the colour transform across the three components.
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = rate;
  params.cp_disto_alloc = 1;
  params.tcp_mct = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_set_info_handler(codec, quiet, nullptr);
  opj_set_warning_handler(codec, quiet, nullptr);
  opj_set_error_handler(codec, quiet, nullptr);
  MemOut mem;
  opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
  opj_stream_set_user_data(stream, &mem, nullptr);
  opj_stream_set_write_function(stream, memWrite);
  opj_stream_set_skip_function(stream, memSkip);
  opj_stream_set_seek_function(stream, memSeek);
  // The chain stops at the first failed step, and the stream, codec and image are destroyed either
  // way before the result is checked.
  bool ok = opj_setup_encoder(codec, &params, image) && opj_start_compress(codec, image, stream) &&
            opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) throw std::runtime_error("JPEG 2000 encoding failed");
  return mem.data;
}

}  // namespace

// The picture is always 360 by 480. JPEG 2000 aims at the size through the ratio: 360*480*3 /
// 15000 gives 34.56. The floor of 500 keeps a tiny request from asking for an extreme ratio.
Bytes makeFacePicture(ImageFormat format, size_t approxBytes, int& width, int& height) {
  width = 360;
  height = 480;
  auto px = facePixels(width, height, 24);
  if (format == ImageFormat::Jpeg2000) {
    float rate = float(width * height * 3) / float(std::max<size_t>(approxBytes, 500));
    return encodeJpeg2000(px, width, height, rate);
  }
  // JPEG has no size target, so quality steps down from 98 and stops at the first result of
  // approxBytes or less; if even quality 5 is larger, that last picture is returned.
  Bytes best;
  for (int q = 98; q >= 5; --q) {
    best = encodeJpeg(px, width, height, q);
    if (best.size() <= approxBytes) break;
  }
  return best;
}

Bytes makeCom(const std::vector<int>& dataGroups) {
  Bytes tags;
  for (int dg : dataGroups) tags.push_back(dataGroupTag(dg));
  // Two fixed version fields, then a tag list with one data group tag per entry, in the given
  // order and with any duplicates kept.
  return makeTlv(0x60, {makeTlv(0x5F01, text("0107")), makeTlv(0x5F36, text("040000")), makeTlv(0x5C, tags)});
}

Bytes makeDg1(const std::string& mrz) { return makeTlv(0x61, {makeTlv(0x5F1F, text(mrz))}); }

Bytes makeDg2(ImageFormat format, ByteView image, int width, int height) {
  // Facial record: header, one face block with no feature points, image information.
  Bytes block;
  auto be = [&](uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) block.push_back(uint8_t(v >> (8 * i)));
  };
  // The block length counts itself: 20 bytes of facial information (4 length, 2 feature-point
  // count, then 14 bytes of attributes), 12 bytes of image information, then the image.
  uint32_t blockLength = uint32_t(20 + 12 + image.size());
  be(blockLength, 4);
  be(0, 2);             // feature points
  block.push_back(2);   // gender: female
  block.push_back(0);   // eye colour
  block.push_back(0);   // hair colour
  be(0, 3);             // feature mask
  be(0, 2);             // expression
  be(0, 3);             // pose angle
  be(0, 3);             // pose angle uncertainty
  block.push_back(1);   // face image type: full frontal
  block.push_back(format == ImageFormat::Jpeg2000 ? 1 : 0);
  be(uint32_t(width), 2);
  be(uint32_t(height), 2);
  block.push_back(1);   // colour space: sRGB
  block.push_back(2);   // source: digital still camera
  be(0, 2);             // device type
  be(0, 2);             // quality
  block.insert(block.end(), image.begin(), image.end());
  // Record header: an 8-byte format identifier and version, a 4-byte big-endian total length, and
  // a 2-byte face count; these 14 bytes are included in total.
  Bytes record = {'F', 'A', 'C', 0, '0', '1', '0', 0};
  uint32_t total = uint32_t(14 + block.size());
  for (int i = 3; i >= 0; --i) record.push_back(uint8_t(total >> (8 * i)));
  record.push_back(0);
  record.push_back(1);  // one face
  record.insert(record.end(), block.begin(), block.end());
  Bytes header = makeTlv(0xA1, {makeTlv(0x80, Bytes{0x01, 0x01}), makeTlv(0x87, Bytes{0x01, 0x01}),
                                makeTlv(0x88, Bytes{0x00, 0x08})});
  Bytes bit = makeTlv(0x7F60, {header, makeTlv(0x5F2E, record)});
  return makeTlv(0x75, {makeTlv(0x7F61, {makeTlv(0x02, Bytes{0x01}), bit})});
}

Bytes makeDg13(const std::vector<Dg13Item>& items) {
  // Starts with the item count as a one-byte INTEGER, followed by one SEQUENCE per item holding
  // its index INTEGER and its texts as UTF8String.
  Bytes body = makeTlv(0x02, Bytes{uint8_t(items.size())});
  for (const auto& item : items) {
    Bytes seq = integer(item.index);
    for (const auto& t : item.texts) {
      Bytes s = makeTlv(0x0C, text(t));
      if (item.nestedPair) s = makeTlv(0x30, s);
      seq.insert(seq.end(), s.begin(), s.end());
    }
    Bytes wrapped = makeTlv(0x30, seq);
    body.insert(body.end(), wrapped.begin(), wrapped.end());
  }
  return makeTlv(0x6D, body);
}

SampleCard makeSampleCard(const TestPki& pki, const SampleCardOptions& options) {
  SampleCard card;
  const std::string idNumber = "001099012345";
  std::string l1 = "IDVNM" + card.documentNumber + cd(card.documentNumber) + idNumber + "<<<";
  std::string l2 = card.dateOfBirth + cd(card.dateOfBirth) + "F" + card.dateOfExpiry + cd(card.dateOfExpiry) + "VNM" +
                   std::string(11, '<');
  l2 += cd(l1.substr(5, 25) + l2.substr(0, 7) + l2.substr(8, 7) + l2.substr(18, 11));
  std::string l3 = "TRAN<<THI<MAU";
  // Name line padded with < to 30 characters, for a 90-character MRZ.
  l3 += std::string(30 - l3.size(), '<');

  std::vector<Dg13Item> items = {
      {1, {idNumber}},
      {2, {"TRẦN THỊ MẪU"}},
      {3, {"01/01/1999"}},
      {4, {"Nữ"}},
      {5, {"Việt Nam"}},
      {6, {"Kinh"}},
      {7, {"Không"}},
      {8, {"Xã Thử Nghiệm, Huyện Ví Dụ, Tỉnh Giả Định"}},
      // Long enough that the item and the file need long-form lengths.
      {9, {"Số 1 Đường Kiểm Thử, Tổ Dân Phố Mô Phỏng Số Bảy, Phường Ví Dụ Phía Nam, "
           "Quận Giả Lập Trung Tâm, Thành Phố Không Có Thật, Vùng Dữ Liệu Mẫu Dành Cho Kiểm Thử"}},
      {10, {"Nốt ruồi giả định cách 2cm trên đuôi mắt trái"}},
      {11, {"01/01/2024"}},
      {12, {"01/01/2039"}},
      {13, {"TRẦN VĂN THỬ", "NGUYỄN THỊ MẪU"}, true},
      {14, {""}},
      {15, {"123456789"}},
      {16, {"SAMPLE-CARD-0001"}},
      {21, {"mục chưa biết", "thứ hai"}},
  };

  card.dataGroups[1] = makeDg1(l1 + l2 + l3);
  Bytes face = makeFacePicture(options.faceFormat, options.faceBytes, card.faceWidth, card.faceHeight);
  card.dataGroups[2] = makeDg2(options.faceFormat, face, card.faceWidth, card.faceHeight);
  card.dataGroups[13] = makeDg13(items);

  // Only 1, 2 and 13 get files, so any extra entry in EF.COM names a data group that has no file
  // on the chip.
  std::vector<int> listed = {1, 2, 13};
  listed.insert(listed.end(), options.extraListed.begin(), options.extraListed.end());
  card.files[kFidCom] = makeCom(listed);
  for (const auto& [dg, bytes] : card.dataGroups) card.files[dataGroupFid(dg)] = bytes;
  card.files[kFidSod] = makeSod(pki, card.dataGroups, options.digest);

  card.personalValues = {card.documentNumber, card.dateOfBirth, card.dateOfExpiry, idNumber, l1, l2, l3,
                         "TRAN", "MAU", MrzKey::make(card.documentNumber, card.dateOfBirth, card.dateOfExpiry)->information()};
  // Texts shorter than 3 bytes, such as the empty item 14, are left out.
  for (const auto& item : items)
    for (const auto& t : item.texts)
      if (t.size() >= 3) card.personalValues.push_back(t);
  return card;
}

}  // namespace ekyc::chip::sim
