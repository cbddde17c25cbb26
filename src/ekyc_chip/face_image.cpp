// DG2: the biometric template around the face image, and decoding of the
// image itself (JPEG with libjpeg-turbo, JPEG 2000 with OpenJPEG).
#include <openjpeg.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

#include "lds.h"
#include "tlv.h"

namespace ekyc::chip {
namespace {

// Upper bound on width times height for both decoders, checked against header dimensions before
// any pixel buffer is sized; 4000 x 4000 is exactly the limit and passes.
constexpr int64_t kMaxPixels = 16 * 1000 * 1000;

Error bad(std::string what) { return Error{ErrorKind::BadData, std::move(what)}; }

// Reads n bytes at offset at as a big-endian number, e.g. bytes 01 2C give 300; each caller checks
// the bounds first and passes n of 2 or 4.
uint32_t be(ByteView d, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | d[at + i];
  return v;
}

// The leading bytes decide: a JPEG start-of-image marker, the JP2 signature box or a bare JPEG
// 2000 codestream header; anything else is Unknown.
ImageFormat sniff(ByteView d) {
  static const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
  static const uint8_t jp2[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};
  static const uint8_t j2k[] = {0xFF, 0x4F, 0xFF, 0x51};
  if (d.size() >= 3 && std::memcmp(d.data(), jpeg, 3) == 0) return ImageFormat::Jpeg;
  if (d.size() >= 8 && std::memcmp(d.data(), jp2, 8) == 0) return ImageFormat::Jpeg2000;
  if (d.size() >= 4 && std::memcmp(d.data(), j2k, 4) == 0) return ImageFormat::Jpeg2000;
  return ImageFormat::Unknown;
}

// The facial record (ISO/IEC 19794-5): header "FAC\0", version, length,
// number of faces; then per face a block with feature points and the image
// information before the image bytes.
Result<FaceImage> parseFacialRecord(ByteView d) {
  // The 14-byte header ends with the two-byte face count at offset 12; only the first face, which
  // starts right after the header, is read.
  if (d.size() < 14 || std::memcmp(d.data(), "FAC\0", 4) != 0) return bad("DG2: no facial record header");
  size_t pos = 14;
  if (be(d, 12, 2) < 1) return bad("DG2: no face in the record");
  if (d.size() - pos < 20) return bad("DG2: facial block cut short");
  size_t blockLength = be(d, pos, 4);
  size_t points = be(d, pos + 4, 2);
  // The facial information block takes 20 bytes and each feature point 8, so with 3 points the
  // 12-byte image information starts at 14 + 20 + 24 = 58 and the image at 70.
  size_t infoAt = pos + 20 + points * 8;
  if (infoAt + 12 > d.size()) return bad("DG2: facial block cut short");
  FaceImage f;
  uint8_t dataType = d[infoAt + 1];
  f.width = int(be(d, infoAt + 2, 2));
  f.height = int(be(d, infoAt + 4, 2));
  size_t imageAt = infoAt + 12;
  // A block length too short to reach the image is ignored and the image runs to the record's end;
  // blockLength 5000 at pos 14 gives 5014, then clipped to the record size.
  size_t blockEnd = blockLength >= imageAt - pos ? pos + blockLength : d.size();
  if (blockEnd > d.size()) blockEnd = d.size();  // tolerate a length that overstates the block
  if (blockEnd <= imageAt) return bad("DG2: facial block has no image");
  f.data.assign(d.begin() + ptrdiff_t(imageAt), d.begin() + ptrdiff_t(blockEnd));
  ImageFormat sniffed = sniff(f.data);
  // The bytes themselves decide; the header's data type (0 JPEG, 1 JPEG 2000) is used only when
  // sniffing fails.
  f.format = sniffed != ImageFormat::Unknown ? sniffed : dataType == 0 ? ImageFormat::Jpeg
                                                        : dataType == 1 ? ImageFormat::Jpeg2000
                                                                        : ImageFormat::Unknown;
  return f;
}

// OpenJPEG reads from this memory stream.
struct MemStream {
  // The three OpenJPEG callbacks share this cursor through the user-data pointer; none of them
  // moves pos past data.size().
  ByteView data;
  size_t pos = 0;
};

OPJ_SIZE_T memRead(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  // At the end the read returns (OPJ_SIZE_T)-1, which OpenJPEG takes as end of stream; otherwise
  // up to n bytes are copied.
  if (m->pos >= m->data.size()) return OPJ_SIZE_T(-1);
  size_t k = std::min(n, m->data.size() - m->pos);
  std::memcpy(buffer, m->data.data() + m->pos, k);
  m->pos += k;
  return k;
}
OPJ_OFF_T memSkip(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  // Backward skips stop at the start and forward skips at the end; the return is the distance
  // actually moved, signed like the request.
  if (n < 0) {
    size_t back = std::min(size_t(-n), m->pos);
    m->pos -= back;
    return -OPJ_OFF_T(back);
  }
  size_t k = std::min(size_t(n), m->data.size() - m->pos);
  m->pos += k;
  return OPJ_OFF_T(k);
}
OPJ_BOOL memSeek(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  // An absolute seek may land exactly on the end, but not past it or before the start.
  if (n < 0 || size_t(n) > m->data.size()) return OPJ_FALSE;
  m->pos = size_t(n);
  return OPJ_TRUE;
}
void quiet(const char*, void*) {}

Result<DecodedImage> decodeJpeg2000(ByteView data) {
  // A JP2 file opens with a 12-byte signature box (length 00 00 00 0C); anything else is decoded
  // as a bare codestream.
  bool jp2 = data.size() >= 4 && data[0] == 0 && data[3] == 0x0C;
  opj_codec_t* codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (!codec) return bad("JPEG 2000: no decoder");
  // With the handlers silenced, every failure shows only as the generic error held in out.
  opj_set_info_handler(codec, quiet, nullptr);
  opj_set_warning_handler(codec, quiet, nullptr);
  opj_set_error_handler(codec, quiet, nullptr);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  MemStream mem{data, 0};
  opj_stream_t* stream = opj_stream_create(4096, OPJ_TRUE);
  opj_stream_set_user_data(stream, &mem, nullptr);
  opj_stream_set_user_data_length(stream, data.size());
  opj_stream_set_read_function(stream, memRead);
  opj_stream_set_skip_function(stream, memSkip);
  opj_stream_set_seek_function(stream, memSeek);
  opj_image_t* image = nullptr;
  // out starts as the failure and is replaced only on success, so every path falls through to the
  // single cleanup below.
  Result<DecodedImage> out = bad("JPEG 2000: cannot decode");
  if (opj_setup_decoder(codec, &params) && opj_read_header(stream, codec, &image) && image) {
    int64_t w = int64_t(image->x1) - image->x0, h = int64_t(image->y1) - image->y0;
    // The size comes from the header before opj_decode, so an oversize image is refused before its
    // pixels are decoded.
    if (w <= 0 || h <= 0 || w * h > kMaxPixels || image->numcomps < 1) {
      out = bad("JPEG 2000: image size out of range");
    } else if (opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
      DecodedImage img;
      const opj_image_comp_t& c0 = image->comps[0];
      // Component 0 can differ from the image extent, so its own size is checked before it sets
      // the output size.
      if (int64_t(c0.w) * c0.h > kMaxPixels || !c0.data) {
        out = bad("JPEG 2000: component size out of range");
      } else {
        img.width = int(c0.w);
        img.height = int(c0.h);
        img.rgb.resize(size_t(img.width) * img.height * 3);
        // Colour is used only when components 1 and 2 match component 0 in size and hold data;
        // otherwise component 0 fills all three channels as grey.
        bool colour = image->numcomps >= 3 && image->comps[1].w == c0.w && image->comps[1].h == c0.h &&
                      image->comps[2].w == c0.w && image->comps[2].h == c0.h && image->comps[1].data && image->comps[2].data;
        // Wider samples are shifted down: at 12-bit precision the shift is 4, so 4095 becomes 255;
        // the clamp keeps anything else within 0 to 255.
        int shift = c0.prec > 8 ? int(c0.prec) - 8 : 0;
        for (size_t i = 0; i < size_t(img.width) * img.height; ++i)
          for (int k = 0; k < 3; ++k) {
            int v = image->comps[colour ? k : 0].data[i] >> shift;
            img.rgb[i * 3 + size_t(k)] = uint8_t(std::clamp(v, 0, 255));
          }
        out = std::move(img);
      }
    }
  }
  // Every path after the codec was created reaches this cleanup.
  if (image) opj_image_destroy(image);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  return out;
}

Result<DecodedImage> decodeJpeg(ByteView data) {
  tjhandle tj = tjInitDecompress();
  if (!tj) return bad("JPEG: no decoder");
  int w = 0, h = 0, sub = 0, cs = 0;
  Result<DecodedImage> out = bad("JPEG: cannot decode");
  if (tjDecompressHeader3(tj, data.data(), static_cast<unsigned long>(data.size()), &w, &h, &sub, &cs) == 0) {
    // The size is checked before the RGB buffer is sized to w * h * 3.
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPixels) {
      out = bad("JPEG: image size out of range");
    } else {
      DecodedImage img;
      img.width = w;
      img.height = h;
      img.rgb.resize(size_t(w) * h * 3);
      // Pitch 0 makes TurboJPEG use width times 3 bytes per row for TJPF_RGB, which matches the
      // buffer; on failure out stays an error.
      if (tjDecompress2(tj, data.data(), static_cast<unsigned long>(data.size()), img.rgb.data(), w, 0, h, TJPF_RGB, 0) == 0)
        out = std::move(img);
    }
  }
  tjDestroy(tj);
  return out;
}

}  // namespace

// Unknown and any value outside the cases give "unknown".
const char* imageFormatName(ImageFormat f) {
  switch (f) {
    case ImageFormat::Jpeg: return "jpeg";
    case ImageFormat::Jpeg2000: return "jpeg2000";
    case ImageFormat::Unknown: break;
  }
  return "unknown";
}

Result<FaceImage> parseDg2(ByteView file) {
  auto outer = parseSingleTlv(file);
  if (!outer) return outer.error();
  if (outer->tag != 0x75) return bad("DG2: not a DG2 object");
  // The path is DG2 object 75, group 7F61, template 7F60, then the data block under 5F2E or,
  // failing that, 7F2E.
  auto group = findChild(outer->value, 0x7F61);
  if (!group) return bad("DG2: no biometric group");
  auto info = findChild(group->value, 0x7F60);
  if (!info) return bad("DG2: no biometric template");
  auto bio = findChild(info->value, 0x5F2E);
  if (!bio) bio = findChild(info->value, 0x7F2E);
  if (!bio) return bad("DG2: no biometric data");
  auto record = parseFacialRecord(bio->value);
  // A readable facial record wins, with width and height from its header.
  if (record) return record;
  // Some issuers store the picture bare, without the facial record around it.
  FaceImage f;
  f.format = sniff(bio->value);
  // A bare picture is accepted only when its leading bytes identify it, leaving width and height
  // at 0; otherwise the record's error is returned.
  if (f.format == ImageFormat::Unknown) return record.error();
  f.data.assign(bio->value.begin(), bio->value.end());
  return f;
}

Result<DecodedImage> decodeFaceImage(ImageFormat format, ByteView data) {
  if (format == ImageFormat::Jpeg) return decodeJpeg(data);
  if (format == ImageFormat::Jpeg2000) return decodeJpeg2000(data);
  // Unknown gives Unsupported rather than BadData.
  return Error{ErrorKind::Unsupported, "face image in an unknown format"};
}

}  // namespace ekyc::chip
