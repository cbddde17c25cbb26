/*
 * Encodes I420 pictures with openh264 and writes them into an MP4 file laid out as ftyp, then one
 * mdat box, then moov. open() configures the encoder and writes ftyp and an mdat header whose
 * 64-bit size is left zero. Each addFrame() turns the encoder's Annex B output into
 * length-prefixed samples, appends them straight to the file, and records each sample's size, time
 * and key-frame flag. finish() patches the mdat size, appends a moov built from those records, and
 * commits the file. Impl holds this shared state, and any failure closes the encoder and discards
 * the file, so later calls report that the video is not open.
 */
#include "platform/video/mp4_video_writer.h"

#include <libyuv/convert.h>
#include <wels/codec_api.h>

#include <algorithm>
#include <cstring>

namespace ekyc::platform {
namespace {

// Milliseconds convert exactly, at 90 ticks per millisecond: a 33 ms frame lasts 2970 ticks.
constexpr std::uint32_t kMediaTimescale = 90000;  // ticks per second of the video track
// Movie-level durations are in milliseconds, that is the media duration divided by 90.
constexpr std::uint32_t kMovieTimescale = 1000;

// Big-endian box writer.
class Bytes {
public:
  // The offsets that open() returns index into this buffer, so a box can be closed only while its
  // bytes are still here.
  std::vector<std::uint8_t> data;
  void u8(std::uint32_t v) { data.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) { u8(v >> 8); u8(v); }
  // Most significant byte first: 0x01020304 becomes 01 02 03 04.
  void u32(std::uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); }
  void u64(std::uint64_t v) { u32(static_cast<std::uint32_t>(v >> 32)); u32(static_cast<std::uint32_t>(v)); }
  // Copies exactly four characters, which is why "url " carries its trailing space.
  void tag(const char* t) { data.insert(data.end(), t, t + 4); }
  void zeros(std::size_t n) { data.insert(data.end(), n, 0); }
  void append(const std::vector<std::uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); }
  // Opens a box; close() fills in its size.
  std::size_t open(const char* type) {
    // The size field starts as zero. Boxes nest, so they must be closed innermost first.
    const std::size_t at = data.size();
    u32(0);
    tag(type);
    return at;
  }
  std::size_t openFull(const char* type, std::uint8_t version, std::uint32_t flags) {
    const std::size_t at = open(type);
    // The version goes in the top byte, and the flags fill the low 24 bits.
    u32((std::uint32_t{version} << 24) | (flags & 0xFFFFFF));
    return at;
  }
  void close(std::size_t at) {
    // The size includes the box's own header: an empty "url " full box is 8 + 4 = 12 bytes.
    const std::uint32_t size = static_cast<std::uint32_t>(data.size() - at);
    data[at] = static_cast<std::uint8_t>(size >> 24);
    data[at + 1] = static_cast<std::uint8_t>(size >> 16);
    data[at + 2] = static_cast<std::uint8_t>(size >> 8);
    data[at + 3] = static_cast<std::uint8_t>(size);
  }
  // The unity transformation matrix of movie and track headers.
  void matrix() {
    // 1.0 in 16.16 fixed point on the first two diagonal entries, and 1.0 in 2.30 for the last.
    const std::uint32_t m[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    for (std::uint32_t v : m) u32(v);
  }
};

// One per encoded frame. size is the number of bytes the frame took in mdat, and sync marks an IDR
// frame.
struct Sample {
  std::uint32_t size = 0;
  std::int64_t timestampMs = 0;
  bool sync = false;
};

}  // namespace

I420Picture I420Picture::fromRgb(const ekyc_sdk::RgbImage& image) {
  I420Picture p;
  if (!image.valid()) return p;
  // Clearing the low bit drops an odd last column or row: 641x481 becomes 640x480. The source
  // stride still uses the full image width.
  p.width = image.width & ~1;
  p.height = image.height & ~1;
  // A one-pixel-wide or one-pixel-high image leaves nothing, so the result is an empty picture.
  if (p.width == 0 || p.height == 0) return {};
  p.y.resize(static_cast<std::size_t>(p.width) * p.height);
  // Each chroma plane is a quarter of the luma plane: 640x480 gives 320x240 = 76800 bytes.
  p.u.resize(static_cast<std::size_t>(p.width / 2) * (p.height / 2));
  p.v.resize(p.u.size());
  // ekyc_sdk::RgbImage bytes are R, G, B, A in memory: libyuv's "ABGR" (named by word order).
  libyuv::ABGRToI420(reinterpret_cast<const std::uint8_t*>(image.pixels.data()), image.width * 4, p.y.data(), p.width,
                     p.u.data(), p.width / 2, p.v.data(), p.width / 2, p.width, p.height);
  return p;
}

struct Mp4VideoWriter::Impl {
  std::unique_ptr<ekyc_sdk::files::PendingFile> file;
  ISVCEncoder* encoder = nullptr;
  int width = 0, height = 0, fps = 30;
  // The largesize field sits at mdatStart + 8, and the samples start at mdatStart + 16.
  std::uint64_t mdatStart = 0;  // offset of the mdat box
  // Only the first SPS and PPS seen are kept. They go into avcC rather than into the samples.
  std::vector<std::uint8_t> sps, pps;
  std::vector<Sample> samples;
  // Holds one frame's length-prefixed NAL units and is cleared before each frame.
  std::vector<std::uint8_t> sampleBuffer;

  ~Impl() { closeEncoder(); }

  void closeEncoder() {
    if (!encoder) return;
    encoder->Uninitialize();
    WelsDestroySVCEncoder(encoder);
    encoder = nullptr;
  }

  // Always returns false. Because the file is reset here, later addFrame() or finish() calls
  // report that the video is not open.
  bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    closeEncoder();
    if (file) file->discard();
    file.reset();
    return false;
  }

  bool writeAll(const std::vector<std::uint8_t>& bytes, std::string* error) {
    if (file->write(bytes)) return true;
    return fail(error, "video not written: " + file->error());
  }

  // Splits an Annex B layer into NAL units: parameter sets are kept for the
  // sample description, the rest goes into the sample with a 4-byte length.
  void takeNals(const SLayerBSInfo& layer) {
    const std::uint8_t* p = layer.pBsBuf;
    for (int i = 0; i < layer.iNalCount; ++i) {
      const int length = layer.pNalLengthInByte[i];
      int start = 0;
      while (start + 3 < length && !(p[start] == 0 && p[start + 1] == 0 && p[start + 2] == 1)) ++start;
      start += 3;  // past 00 00 01 (a four-byte code has one more leading zero)
      if (start < length) {
        const std::uint8_t* nal = p + start;
        const int n = length - start;
        // The low five bits give the NAL unit type, as defined by H.264: 7 is an SPS and 8 is a
        // PPS.
        const int type = nal[0] & 0x1F;
        if (type == 7) {
          if (sps.empty()) sps.assign(nal, nal + n);
        } else if (type == 8) {
          if (pps.empty()) pps.assign(nal, nal + n);
        } else {
          // Big-endian length prefix: a 300-byte NAL unit gets 00 00 01 2C.
          const std::uint32_t len = static_cast<std::uint32_t>(n);
          const std::uint8_t prefix[4] = {static_cast<std::uint8_t>(len >> 24), static_cast<std::uint8_t>(len >> 16),
                                          static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)};
          sampleBuffer.insert(sampleBuffer.end(), prefix, prefix + 4);
          sampleBuffer.insert(sampleBuffer.end(), nal, nal + n);
        }
      }
      // Each length in pNalLengthInByte covers the start code too, so this steps to the next NAL
      // unit.
      p += length;
    }
  }

  // Builds the index from samples, sps, pps, width, height and mdatStart, so it is only valid once
  // every frame has been written.
  std::vector<std::uint8_t> moov() const {
    // Sample durations from the frames' times; the last frame lasts one frame period.
    std::vector<std::uint32_t> durations(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Frames at 0, 33 and 66 ms with fps 30 each last 33 ms, or 2970 ticks; the last frame gets
      // 1000 / 30 = 33 ms. Equal timestamps give 0, which is raised to 1 tick.
      std::int64_t ms = i + 1 < samples.size() ? samples[i + 1].timestampMs - samples[i].timestampMs
                                               : std::max<std::int64_t>(1, 1000 / std::max(fps, 1));
      durations[i] = static_cast<std::uint32_t>(std::max<std::int64_t>(1, ms * kMediaTimescale / 1000));
    }
    std::uint64_t mediaDuration = 0;
    for (std::uint32_t d : durations) mediaDuration += d;
    // Three samples of 2970 ticks make 8910 ticks, which is 99 ms.
    const std::uint64_t movieDuration = mediaDuration * kMovieTimescale / kMediaTimescale;

    Bytes b;
    const auto moov = b.open("moov");
    {
      const auto mvhd = b.openFull("mvhd", 0, 0);
      b.u32(0); b.u32(0);  // creation and modification time
      b.u32(kMovieTimescale);
      b.u32(static_cast<std::uint32_t>(movieDuration));
      b.u32(0x00010000);  // rate 1.0
      b.u16(0x0100);      // volume 1.0
      b.zeros(10);
      b.matrix();
      b.zeros(24);  // pre-defined
      // The only track has id 1, so the next free id is 2.
      b.u32(2);     // next track id
      b.close(mvhd);
    }
    const auto trak = b.open("trak");
    {
      // Flags 3 set both "enabled" and "in movie".
      const auto tkhd = b.openFull("tkhd", 0, 3);  // enabled, in movie
      b.u32(0); b.u32(0);
      b.u32(1);  // track id
      b.u32(0);
      b.u32(static_cast<std::uint32_t>(movieDuration));
      b.zeros(8);
      b.u16(0); b.u16(0);  // layer, alternate group
      b.u16(0);            // volume (video)
      b.u16(0);
      b.matrix();
      // Width and height in 16.16 fixed point.
      b.u32(static_cast<std::uint32_t>(width) << 16);
      b.u32(static_cast<std::uint32_t>(height) << 16);
      b.close(tkhd);
    }
    const auto mdia = b.open("mdia");
    {
      const auto mdhd = b.openFull("mdhd", 0, 0);
      b.u32(0); b.u32(0);
      b.u32(kMediaTimescale);
      b.u32(static_cast<std::uint32_t>(mediaDuration));
      b.u16(0x55C4);  // language "und"
      b.u16(0);
      b.close(mdhd);
      const auto hdlr = b.openFull("hdlr", 0, 0);
      b.u32(0);
      b.tag("vide");
      b.zeros(12);
      const char name[] = "VideoHandler";
      // sizeof counts the array's terminating zero.
      b.data.insert(b.data.end(), name, name + sizeof name);  // with its terminating zero
      b.close(hdlr);
    }
    const auto minf = b.open("minf");
    {
      // Flag 1 is required on vmhd.
      const auto vmhd = b.openFull("vmhd", 0, 1);
      b.zeros(8);
      b.close(vmhd);
      const auto dinf = b.open("dinf");
      const auto dref = b.openFull("dref", 0, 0);
      b.u32(1);
      // Flag 1 means the media data is in this same file, so no URL string follows.
      const auto url = b.openFull("url ", 0, 1);  // media in this file
      b.close(url);
      b.close(dref);
      b.close(dinf);
    }
    const auto stbl = b.open("stbl");
    {
      const auto stsd = b.openFull("stsd", 0, 0);
      b.u32(1);
      const auto avc1 = b.open("avc1");
      b.zeros(6);
      b.u16(1);  // data reference index
      b.zeros(16);
      // These fields are 16 bits wide; open() already limits the size to 4096.
      b.u16(static_cast<std::uint32_t>(width));
      b.u16(static_cast<std::uint32_t>(height));
      b.u32(0x00480000);  // 72 dpi
      b.u32(0x00480000);
      b.u32(0);
      b.u16(1);      // frames per sample
      b.zeros(32);   // compressor name
      b.u16(0x0018); // depth
      b.u16(0xFFFF); // pre-defined -1
      const auto avcC = b.open("avcC");
      b.u8(1);
      // Profile, compatibility and level are SPS bytes 1 to 3, just after the NAL header byte. The
      // fallbacks are baseline profile (66) and level 30.
      b.u8(sps.size() > 1 ? sps[1] : 66);
      b.u8(sps.size() > 2 ? sps[2] : 0);
      b.u8(sps.size() > 3 ? sps[3] : 30);
      // The six reserved bits are set, and lengthSizeMinusOne is 3, matching the prefixes written
      // by takeNals().
      b.u8(0xFF);  // four-byte NAL lengths
      // The three reserved bits are set, and the SPS count is 1.
      b.u8(0xE1);  // one sequence parameter set
      b.u16(static_cast<std::uint32_t>(sps.size()));
      b.append(sps);
      // One PPS follows.
      b.u8(1);
      b.u16(static_cast<std::uint32_t>(pps.size()));
      b.append(pps);
      b.close(avcC);
      b.close(avc1);
      b.close(stsd);

      // Decoding times: runs of equal durations.
      std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
      for (std::uint32_t d : durations) {
        // Durations 2970, 2970, 2700 become the runs (2, 2970) and (1, 2700).
        if (!runs.empty() && runs.back().second == d) ++runs.back().first;
        else runs.emplace_back(1, d);
      }
      const auto stts = b.openFull("stts", 0, 0);
      b.u32(static_cast<std::uint32_t>(runs.size()));
      for (const auto& [count, delta] : runs) { b.u32(count); b.u32(delta); }
      b.close(stts);

      const auto stss = b.openFull("stss", 0, 0);
      std::vector<std::uint32_t> sync;
      for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i].sync) sync.push_back(static_cast<std::uint32_t>(i + 1));
      b.u32(static_cast<std::uint32_t>(sync.size()));
      for (std::uint32_t s : sync) b.u32(s);
      b.close(stss);

      // All samples in one chunk, right after the mdat header.
      const auto stsc = b.openFull("stsc", 0, 0);
      // One entry: from chunk 1, every sample sits in each chunk and uses description 1, which
      // with one chunk means a single chunk holds them all.
      b.u32(1);
      b.u32(1); b.u32(static_cast<std::uint32_t>(samples.size())); b.u32(1);
      b.close(stsc);

      const auto stsz = b.openFull("stsz", 0, 0);
      // A sample_size of 0 means each sample's size is listed below.
      b.u32(0);
      b.u32(static_cast<std::uint32_t>(samples.size()));
      for (const Sample& s : samples) b.u32(s.size);
      b.close(stsz);

      // Skips the mdat header's 8 bytes and its 8-byte largesize.
      const std::uint64_t chunkOffset = mdatStart + 16;
      // stco holds 32-bit offsets; co64 is used only when the offset does not fit.
      if (chunkOffset <= 0xFFFFFFFFu) {
        const auto stco = b.openFull("stco", 0, 0);
        b.u32(1);
        b.u32(static_cast<std::uint32_t>(chunkOffset));
        b.close(stco);
      } else {
        const auto co64 = b.openFull("co64", 0, 0);
        b.u32(1);
        b.u64(chunkOffset);
        b.close(co64);
      }
    }
    b.close(stbl);
    b.close(minf);
    b.close(mdia);
    b.close(trak);
    b.close(moov);
    return b.data;
  }
};

Mp4VideoWriter::Mp4VideoWriter() : impl_(std::make_unique<Impl>()) {}
Mp4VideoWriter::~Mp4VideoWriter() = default;

int Mp4VideoWriter::frameCount() const { return static_cast<int>(impl_->samples.size()); }

bool Mp4VideoWriter::open(std::unique_ptr<ekyc_sdk::files::PendingFile> file, int width, int height, int framesPerSecond,
                          std::string* error) {
  // A fresh Impl drops any earlier video state. The old Impl's destructor closes its encoder.
  impl_ = std::make_unique<Impl>();
  Impl& d = *impl_;
  d.file = std::move(file);
  if (!d.file || !d.file->ok()) return d.fail(error, d.file ? d.file->error() : "no file to write the video to");
  // I420 halves both chroma dimensions, so odd sizes are refused.
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || width > 4096 || height > 4096)
    return d.fail(error, "video size " + std::to_string(width) + "x" + std::to_string(height) + " not supported");
  d.width = width;
  d.height = height;
  d.fps = std::clamp(framesPerSecond, 1, 120);

  if (WelsCreateSVCEncoder(&d.encoder) != 0 || !d.encoder) return d.fail(error, "H.264 encoder not available");
  int traceLevel = WELS_LOG_ERROR;
  d.encoder->SetOption(ENCODER_OPTION_TRACE_LEVEL, &traceLevel);
  SEncParamExt p;
  d.encoder->GetDefaultParams(&p);
  // 640x480 at 30 fps gives 921600 bits per second. The largest case, 4096 x 4096 x 120 / 10,
  // stays within int.
  const int bitrate = std::clamp(width * height * d.fps / 10, 200'000, 12'000'000);
  p.iUsageType = CAMERA_VIDEO_REAL_TIME;
  p.iPicWidth = width;
  p.iPicHeight = height;
  p.iTargetBitrate = bitrate;
  p.iRCMode = RC_QUALITY_MODE;
  p.fMaxFrameRate = static_cast<float>(d.fps);
  p.iTemporalLayerNum = 1;
  p.iSpatialLayerNum = 1;
  // An IDR frame every two seconds: every 60 frames at 30 fps.
  p.uiIntraPeriod = static_cast<unsigned>(d.fps * 2);
  // The SPS and PPS ids stay the same, which suits keeping only the first pair in avcC.
  p.eSpsPpsIdStrategy = CONSTANT_ID;
  // CAVLC, since the baseline profile has no CABAC.
  p.iEntropyCodingModeFlag = 0;
  p.bEnableFrameSkip = false;  // every frame shown is a frame of the video
  p.iMultipleThreadIdc = 1;
  SSpatialLayerConfig& layer = p.sSpatialLayers[0];
  layer.iVideoWidth = width;
  layer.iVideoHeight = height;
  layer.fFrameRate = static_cast<float>(d.fps);
  layer.iSpatialBitrate = bitrate;
  layer.iMaxSpatialBitrate = UNSPECIFIED_BIT_RATE;
  layer.uiProfileIdc = PRO_BASELINE;
  layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
  // BT.601 studio range, as I420Picture holds it.
  layer.bVideoSignalTypePresent = true;
  layer.uiVideoFormat = 5;  // unspecified
  layer.bFullRange = false;
  layer.bColorDescriptionPresent = true;
  layer.uiColorPrimaries = 6;  // SMPTE 170M
  layer.uiTransferCharacteristics = 6;
  layer.uiColorMatrix = 6;
  if (d.encoder->InitializeExt(&p) != cmResultSuccess) return d.fail(error, "H.264 encoder refused its settings");
  // Pictures are handed over as I420, the layout that I420Picture holds.
  int format = videoFormatI420;
  d.encoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format);

  Bytes head;
  const auto ftyp = head.open("ftyp");
  head.tag("isom");
  // Minor version, followed by the compatible brands.
  head.u32(0x200);
  head.tag("isom"); head.tag("iso2"); head.tag("avc1"); head.tag("mp41");
  head.close(ftyp);
  // ftyp takes 8 + 4 + 4 + 16 = 32 bytes, so mdat starts at offset 32.
  d.mdatStart = head.data.size();
  // A size of 1 means a 64-bit largesize follows the type. It is written as zero here and patched
  // by finish().
  head.u32(1);  // 64-bit size follows, written at the end
  head.tag("mdat");
  head.u64(0);
  return d.writeAll(head.data, error);
}

bool Mp4VideoWriter::addFrame(const I420Picture& picture, std::int64_t timestampMs, std::string* error) {
  Impl& d = *impl_;
  if (!d.encoder || !d.file) {
    if (error) *error = "the video is not open";
    return false;
  }
  // These refusals leave the video open, unlike encoder failures.
  if (picture.width != d.width || picture.height != d.height) {
    if (error) *error = "frame size differs from the video's";
    return false;
  }
  // A frame stamped 90 after one at 100 is treated as shown at 100. Its zero-length gap becomes 1
  // tick in moov().
  if (!d.samples.empty() && timestampMs < d.samples.back().timestampMs) timestampMs = d.samples.back().timestampMs;
  SSourcePicture source{};
  source.iColorFormat = videoFormatI420;
  source.iPicWidth = d.width;
  source.iPicHeight = d.height;
  source.iStride[0] = d.width;
  // The strides equal the plane widths because I420Picture packs its rows without padding.
  source.iStride[1] = source.iStride[2] = d.width / 2;
  source.pData[0] = const_cast<unsigned char*>(picture.y.data());
  source.pData[1] = const_cast<unsigned char*>(picture.u.data());
  source.pData[2] = const_cast<unsigned char*>(picture.v.data());
  source.uiTimeStamp = static_cast<long long>(timestampMs);
  SFrameBSInfo info{};
  if (d.encoder->EncodeFrame(&source, &info) != cmResultSuccess) return d.fail(error, "H.264 encoder failed on a frame");
  // Every frame must become a sample, so a skipped frame ends the video.
  if (info.eFrameType == videoFrameTypeSkip || info.eFrameType == videoFrameTypeInvalid)
    return d.fail(error, "H.264 encoder dropped a frame");
  d.sampleBuffer.clear();
  for (int i = 0; i < info.iLayerNum; ++i) d.takeNals(info.sLayerInfo[i]);
  if (d.sampleBuffer.empty()) return d.fail(error, "H.264 encoder gave an empty frame");
  if (!d.writeAll(d.sampleBuffer, error)) return false;
  // Records the bytes just appended to mdat, and marks only IDR frames as sync samples.
  d.samples.push_back({static_cast<std::uint32_t>(d.sampleBuffer.size()), timestampMs,
                       info.eFrameType == videoFrameTypeIDR});
  return true;
}

bool Mp4VideoWriter::finish(std::string* error) {
  Impl& d = *impl_;
  if (!d.file) {
    if (error) *error = "the video is not open";
    return false;
  }
  // A recording with no frame is discarded rather than published.
  if (d.samples.empty()) return d.fail(error, "no frame was recorded");
  if (d.sps.empty() || d.pps.empty()) return d.fail(error, "H.264 encoder gave no parameter sets");
  d.closeEncoder();
  // The size runs from the mdat header to the current end of the file, so it includes the 16
  // header bytes.
  const std::uint64_t mdatSize = d.file->size() - d.mdatStart;
  Bytes size;
  size.u64(mdatSize);
  // Overwrites the zero largesize written by open().
  if (!d.file->writeAt(d.mdatStart + 8, size.data)) return d.fail(error, "video not written: " + d.file->error());
  if (!d.writeAll(d.moov(), error)) return false;
  if (!d.file->commit()) return d.fail(error, "video not published: " + d.file->error());
  // Resetting the file means a second finish() reports that the video is not open.
  d.file.reset();
  return true;
}

// Can be called at any time, including after finish() or a failure, when there is no file left to
// discard.
void Mp4VideoWriter::abandon() {
  impl_->closeEncoder();
  if (impl_->file) impl_->file->discard();
  impl_->file.reset();
}

}  // namespace ekyc::platform
