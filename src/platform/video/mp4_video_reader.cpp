/*
 * Reads the H.264 video track of an MP4 file into memory and decodes its frames one at a time into
 * RGBA images. open() loads the whole file and walks the box tree to the first video track's
 * sample tables, which give each frame's place, size and time. It then starts an OpenH264 decoder
 * primed with the track's parameter sets. nextFrame() turns the next sample's length-prefixed NAL
 * units into start-code form, decodes it and converts the I420 result with libyuv; after the last
 * frame it wraps to the first and restarts the decoder. Times stay in the track's timescale and
 * become milliseconds only on request.
 */
#include "platform/video/mp4_video_reader.h"

#include <libyuv/convert_argb.h>
#include <wels/codec_api.h>

#include <QFile>
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace ekyc::platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Every MP4 field is big-endian: 00 00 01 00 reads as 256.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint64_t be64(const std::uint8_t* p) { return (std::uint64_t(be32(p)) << 32) | be32(p + 4); }

// The boxes directly inside `data`: type and content.
struct Box {
  std::uint32_t type;
  Bytes content;
};

// Packs a four-letter box type the way a box header stores it, so types compare as plain integers.
std::uint32_t fourcc(const char* t) { return be32(reinterpret_cast<const std::uint8_t*>(t)); }

// Each box header is a 32-bit size, which counts the header, and a type. Size 1 means a 64-bit
// size follows the type, and size 0 means the box runs to the end of data. The walk stops at the
// first box whose size is below its header or reaches past the data, keeping the boxes before it.
// E.g. a 16-byte box yields 8 bytes of content, and the next box starts 16 bytes on.
std::vector<Box> boxesIn(Bytes data) {
  std::vector<Box> out;
  std::size_t at = 0;
  while (at + 8 <= data.size()) {
    std::uint64_t size = be32(data.data() + at);
    const std::uint32_t type = be32(data.data() + at + 4);
    std::size_t header = 8;
    if (size == 1) {
      if (at + 16 > data.size()) break;
      size = be64(data.data() + at + 8);
      header = 16;
    } else if (size == 0) {
      size = data.size() - at;
    }
    if (size < header || size > data.size() - at) break;
    out.push_back({type, data.subspan(at + header, static_cast<std::size_t>(size - header))});
    at += static_cast<std::size_t>(size);
  }
  return out;
}

// Only the first box of that type at this level counts; nested boxes are not searched.
std::optional<Bytes> child(Bytes data, const char* type) {
  for (const Box& b : boxesIn(data))
    if (b.type == fourcc(type)) return b.content;
  return std::nullopt;
}

// A full box's content after its version and flags.
std::optional<Bytes> fullChild(Bytes data, const char* type) {
  // A full box begins with one version byte and three flag bytes, which are dropped here.
  auto c = child(data, type);
  if (!c || c->size() < 4) return std::nullopt;
  return c->subspan(4);
}

// One frame of the track: where its bytes start in the file, how many there are, and when it is
// decoded.
struct Sample {
  std::uint64_t offset;
  std::uint32_t size;
  std::int64_t time;  // in the track's timescale
};

}  // namespace

struct Mp4VideoReader::Impl {
  std::vector<std::uint8_t> file;
  std::vector<Sample> samples;
  std::vector<std::uint8_t> parameterSets;  // SPS and PPS with start codes
  std::uint32_t timescale = 1;
  std::int64_t duration = 0;
  int width = 0, height = 0;
  // Bytes in the length prefix before each NAL unit inside a sample, 1 to 4, taken from avcC.
  int lengthSize = 4;
  // Index of the sample the next nextFrame call decodes.
  int next = 0;
  ISVCDecoder* decoder = nullptr;
  // Scratch buffer, reused for each sample's start-code form.
  std::vector<std::uint8_t> annexB;

  ~Impl() { closeDecoder(); }
  void closeDecoder() {
    if (!decoder) return;
    decoder->Uninitialize();
    WelsDestroyDecoder(decoder);
    decoder = nullptr;
  }
  // Replaces any running decoder with a fresh AVC one and feeds it the SPS and PPS alone, so
  // samples that carry no parameter sets can still decode. The output of that priming call is
  // ignored. Returns false only when creation or initialisation fails.
  bool startDecoder() {
    closeDecoder();
    if (WelsCreateDecoder(&decoder) != 0 || !decoder) return false;
    int trace = WELS_LOG_QUIET;
    decoder->SetOption(DECODER_OPTION_TRACE_LEVEL, &trace);
    SDecodingParam param{};
    param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
    if (decoder->Initialize(&param) != 0) return false;
    unsigned char* planes[3] = {};
    SBufferInfo info{};
    decoder->DecodeFrameNoDelay(parameterSets.data(), static_cast<int>(parameterSets.size()), planes, &info);
    return true;
  }

  bool parse(QString* error) {
    auto fail = [&](const char* text) {
      if (error) *error = QString::fromLatin1(text);
      return false;
    };
    const Bytes all(file);
    const auto moov = child(all, "moov");
    if (!moov) return fail("no movie index (moov) in the file");
    // Only the first track whose handler is "vide" is used; its result, success or failure, ends
    // the search.
    for (const Box& trak : boxesIn(*moov)) {
      if (trak.type != fourcc("trak")) continue;
      const auto mdia = child(trak.content, "mdia");
      if (!mdia) continue;
      const auto hdlr = fullChild(*mdia, "hdlr");
      // After version and flags, hdlr holds four reserved bytes and then the handler type.
      if (!hdlr || hdlr->size() < 8 || be32(hdlr->data() + 4) != fourcc("vide")) continue;
      const auto mdhd = child(*mdia, "mdhd");
      const auto minf = child(*mdia, "minf");
      const auto stbl = minf ? child(*minf, "stbl") : std::nullopt;
      if (!mdhd || mdhd->empty() || !stbl) return fail("video track without its tables");
      // Version 0 has 32-bit times, version 1 64-bit ones.
      const bool wide = (*mdhd)[0] == 1;
      if (mdhd->size() < (wide ? 32u : 20u)) return fail("short media header");
      // The timescale follows the version/flags word and the creation and modification times. That
      // puts it at offset 12 in version 0 (4+4+4) and at offset 20 in version 1 (4+8+8).
      timescale = be32(mdhd->data() + (wide ? 20 : 12));
      if (timescale == 0) return fail("media timescale of zero");
      return parseTables(*stbl, error);
    }
    return fail("no video track in the file");
  }

  bool parseTables(Bytes stbl, QString* error) {
    auto fail = [&](const char* text) {
      if (error) *error = QString::fromLatin1(text);
      return false;
    };
    const auto stsd = fullChild(stbl, "stsd");
    // Room is needed for the entry count, one entry's box header and the 78 fixed bytes of a
    // visual sample entry.
    if (!stsd || stsd->size() < 4 + 8 + 78) return fail("no sample description");
    const Bytes entries = stsd->subspan(4);
    const auto first = boxesIn(entries);
    if (first.empty()) return fail("no sample description");
    if (first[0].type != fourcc("avc1") && first[0].type != fourcc("avc3"))
      return fail("the video is not H.264 (avc1)");
    const Bytes avc1 = first[0].content;
    if (avc1.size() < 78) return fail("short H.264 sample description");
    // Width and height follow 24 bytes of reserved fields, data reference index and predefined
    // fields.
    width = (avc1[24] << 8) | avc1[25];
    height = (avc1[26] << 8) | avc1[27];
    // The codec configuration boxes come after the 78 fixed bytes.
    const auto avcC = child(avc1.subspan(78), "avcC");
    if (!avcC || avcC->size() < 7) return fail("no H.264 configuration (avcC)");
    // The low two bits hold the prefix length minus one, so a value of 3 means 4-byte prefixes.
    lengthSize = ((*avcC)[4] & 3) + 1;
    std::size_t at = 5;
    // Each set is a 16-bit big-endian length followed by that many bytes. It is stored behind a 00
    // 00 00 01 start code, so the decoder can read the sets as a stream.
    auto takeSets = [&](int count) {
      for (int i = 0; i < count; ++i) {
        if (at + 2 > avcC->size()) return false;
        const std::size_t n = ((*avcC)[at] << 8) | (*avcC)[at + 1];
        at += 2;
        if (at + n > avcC->size()) return false;
        const std::uint8_t start[4] = {0, 0, 0, 1};
        parameterSets.insert(parameterSets.end(), start, start + 4);
        parameterSets.insert(parameterSets.end(), avcC->begin() + at, avcC->begin() + at + n);
        at += n;
      }
      return true;
    };
    // The low five bits count the SPS entries, which start at byte 6; the byte right after them
    // counts the PPS entries.
    const int spsCount = (*avcC)[5] & 0x1F;
    at = 6;
    if (!takeSets(spsCount) || at >= avcC->size() || !takeSets((*avcC)[at++]))
      return fail("damaged H.264 configuration");
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return fail("video size out of range");

    // Sizes.
    const auto stsz = fullChild(stbl, "stsz");
    if (!stsz || stsz->size() < 8) return fail("no sample sizes");
    // A nonzero fixed size applies to every sample, and no table follows; otherwise one 32-bit
    // size is stored per sample.
    const std::uint32_t fixed = be32(stsz->data()), count = be32(stsz->data() + 4);
    if (count == 0) return fail("the video has no frame");
    if (count > kMaxSamples) return fail("too many frames");
    if (fixed == 0 && stsz->size() < 8 + 4ull * count) return fail("short sample size table");
    samples.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) samples[i].size = fixed ? fixed : be32(stsz->data() + 8 + 4 * i);

    // Chunk offsets.
    std::vector<std::uint64_t> chunks;
    // 32-bit offsets from stco win; co64 is read only when stco is absent or shorter than its
    // count field.
    if (const auto stco = fullChild(stbl, "stco"); stco && stco->size() >= 4) {
      const std::uint32_t n = be32(stco->data());
      if (stco->size() < 4 + 4ull * n) return fail("short chunk offset table");
      for (std::uint32_t i = 0; i < n; ++i) chunks.push_back(be32(stco->data() + 4 + 4 * i));
    } else if (const auto co64 = fullChild(stbl, "co64"); co64 && co64->size() >= 4) {
      const std::uint32_t n = be32(co64->data());
      if (co64->size() < 4 + 8ull * n) return fail("short chunk offset table");
      for (std::uint32_t i = 0; i < n; ++i) chunks.push_back(be64(co64->data() + 4 + 8 * i));
    }
    if (chunks.empty() || chunks.size() > kMaxSamples) return fail("no chunk offsets");

    // Samples per chunk.
    const auto stsc = fullChild(stbl, "stsc");
    if (!stsc || stsc->size() < 4) return fail("no sample-to-chunk table");
    // Each run is a 1-based first chunk and a number of samples per chunk. E.g. runs (1, 2) and
    // (3, 1) with 4 chunks: chunks 1 and 2 hold two samples each, chunks 3 and 4 one each, 6
    // samples in all.
    const std::uint32_t runs = be32(stsc->data());
    if (runs == 0 || stsc->size() < 4 + 12ull * runs) return fail("short sample-to-chunk table");
    std::size_t sample = 0;
    for (std::uint32_t r = 0; r < runs && sample < count; ++r) {
      const std::uint8_t* e = stsc->data() + 4 + 12 * r;
      const std::uint64_t firstChunk = be32(e), perChunk = be32(e + 4);
      // A run ends just before the next run's first chunk; the last run reaches the final chunk.
      const std::uint64_t lastChunk = r + 1 < runs ? be32(e + 12) - 1 : chunks.size();
      if (firstChunk == 0 || perChunk == 0 || lastChunk > chunks.size() || firstChunk > lastChunk + 1)
        return fail("damaged sample-to-chunk table");
      for (std::uint64_t c = firstChunk; c <= lastChunk && sample < count; ++c) {
        std::uint64_t offset = chunks[c - 1];
        // The samples of one chunk lie back to back, so each starts where the previous one ended.
        for (std::uint64_t k = 0; k < perChunk && sample < count; ++k, ++sample) {
          samples[sample].offset = offset;
          offset += samples[sample].size;
        }
      }
    }
    if (sample < count) return fail("frames without a place in the file");
    // Comparing size against the bytes left after the offset keeps the sum from overflowing.
    for (const Sample& s : samples)
      if (s.offset > file.size() || s.size > file.size() - s.offset) return fail("a frame lies outside the file");

    // Times.
    const auto stts = fullChild(stbl, "stts");
    if (!stts || stts->size() < 4) return fail("no sample times");
    // Entries are (sample count, time delta) runs. E.g. (3, 512) gives times 0, 512 and 1024, and
    // the duration becomes 1536.
    const std::uint32_t entriesCount = be32(stts->data());
    if (stts->size() < 4 + 8ull * entriesCount) return fail("short sample time table");
    std::int64_t t = 0;
    std::size_t i = 0;
    for (std::uint32_t e = 0; e < entriesCount && i < count; ++e) {
      const std::uint32_t n = be32(stts->data() + 4 + 8 * e), delta = be32(stts->data() + 8 + 8 * e);
      for (std::uint32_t k = 0; k < n && i < count; ++k, ++i) {
        samples[i].time = t;
        t += delta;
      }
    }
    // Samples past the table's runs all get the end time.
    for (; i < count; ++i) samples[i].time = t;
    duration = t;
    return true;
  }
};

Mp4VideoReader::Mp4VideoReader() : impl_(std::make_unique<Impl>()) {}
Mp4VideoReader::~Mp4VideoReader() = default;

bool Mp4VideoReader::open(const QString& path, QString* error) {
  // Every call starts from an empty state. A failed open therefore leaves no video: frameCount is
  // 0 and nextFrame reports that none is open.
  impl_ = std::make_unique<Impl>();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read video %1: %2").arg(path, f.errorString());
    return false;
  }
  if (f.size() > kMaxFileBytes) {
    if (error) *error = QStringLiteral("video %1 is too large").arg(path);
    return false;
  }
  const QByteArray bytes = f.readAll();
  impl_->file.assign(bytes.begin(), bytes.end());
  QString reason;
  if (!impl_->parse(&reason) || !impl_->startDecoder()) {
    // An empty reason means parsing passed and only the decoder failed to start.
    if (error) *error = QStringLiteral("cannot play video %1: %2").arg(path, reason.isEmpty() ? "no decoder" : reason);
    impl_ = std::make_unique<Impl>();
    return false;
  }
  return true;
}

int Mp4VideoReader::frameCount() const { return static_cast<int>(impl_->samples.size()); }
int Mp4VideoReader::width() const { return impl_->width; }
int Mp4VideoReader::height() const { return impl_->height; }
int Mp4VideoReader::position() const { return impl_->next; }

std::int64_t Mp4VideoReader::frameTimeMs(int i) const {
  if (i < 0 || i >= frameCount()) return 0;
  // E.g. time 1024 with timescale 15360 gives 1024*1000/15360, which truncates to 66 ms.
  return impl_->samples[i].time * 1000 / impl_->timescale;
}

std::int64_t Mp4VideoReader::durationMs() const { return impl_->duration * 1000 / impl_->timescale; }

QImage Mp4VideoReader::nextFrame(QString* error) {
  Impl& d = *impl_;
  if (d.samples.empty() || !d.decoder) {
    if (error) *error = QStringLiteral("no video is open");
    return {};
  }
  // Past the last frame, playback wraps to frame 0 with a fresh decoder, so no reference state
  // carries over from the end.
  if (d.next >= frameCount()) {
    d.next = 0;
    if (!d.startDecoder()) {
      if (error) *error = QStringLiteral("decoder not restarted");
      return {};
    }
  }
  const Sample& s = d.samples[d.next++];
  // Length-prefixed NAL units to start-code form.
  d.annexB.clear();
  const std::uint8_t* p = d.file.data() + s.offset;
  std::size_t left = s.size;
  // Each unit is a big-endian length of lengthSize bytes and then its payload. A unit claiming
  // more than the sample holds ends the copy; the units before it are kept.
  while (left >= static_cast<std::size_t>(d.lengthSize)) {
    std::size_t n = 0;
    for (int k = 0; k < d.lengthSize; ++k) n = (n << 8) | p[k];
    p += d.lengthSize;
    left -= d.lengthSize;
    if (n > left) break;
    const std::uint8_t start[4] = {0, 0, 0, 1};
    d.annexB.insert(d.annexB.end(), start, start + 4);
    d.annexB.insert(d.annexB.end(), p, p + n);
    p += n;
    left -= n;
  }
  unsigned char* planes[3] = {};
  SBufferInfo info{};
  const DECODING_STATE state =
      d.decoder->DecodeFrameNoDelay(d.annexB.data(), static_cast<int>(d.annexB.size()), planes, &info);
  // A sample may decode without yielding a picture (buffer status other than 1); that is reported
  // as a failure too.
  if (state != dsErrorFree || info.iBufferStatus != 1) {
    if (error) *error = QStringLiteral("frame %1 could not be decoded").arg(d.next - 1);
    return {};
  }
  const SSysMEMBuffer& b = info.UsrData.sSystemBuffer;
  // The decoder's output is I420, with one stride shared by both chroma planes.
  QImage image(b.iWidth, b.iHeight, QImage::Format_RGBA8888);
  // "ABGR" in libyuv's word order is R, G, B, A in memory.
  libyuv::I420ToABGR(planes[0], b.iStride[0], planes[1], b.iStride[1], planes[2], b.iStride[1], image.bits(),
                     static_cast<int>(image.bytesPerLine()), b.iWidth, b.iHeight);
  return image;
}

}  // namespace ekyc::platform
