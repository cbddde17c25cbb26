/*
 * Decodes a media file with FFmpeg's libavformat and libavcodec: opens the container, picks the
 * best stream of the wanted type, feeds its packets to a decoder, and finally flushes the decoder.
 * Video decoding keeps each frame's luma plane and timestamp, plus container, codec, size and
 * stream duration. Audio decoding counts samples for a duration and tracks the peak of float
 * samples. Any failure before decoding returns nullopt, with its text written to error when error
 * is not null. unique_ptr guards close the container and free the decoder on every return after
 * they are made.
 */
#include "video_decode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace ekyc::test {

std::optional<DecodedVideo> decodeVideo(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& text) -> std::optional<DecodedVideo> {
    if (error) *error = text;
    return std::nullopt;
  };
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return fail("not a readable container");
  // The guard is made only after a successful open, so every return from here on closes the input.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatGuard(format, [](AVFormatContext* f) {
    avformat_close_input(&f);
  });
  // Stream information fills in the codec parameters used by av_find_best_stream and the decoder
  // set-up.
  if (avformat_find_stream_info(format, nullptr) < 0) return fail("no stream information");
  const AVCodec* codec = nullptr;
  // av_find_best_stream also hands back a decoder for the chosen stream through codec.
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || !codec) return fail("no video stream");
  AVStream* stream = format->streams[index];
  AVCodecContext* context = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> contextGuard(context, [](AVCodecContext* c) {
    avcodec_free_context(&c);
  });
  avcodec_parameters_to_context(context, stream->codecpar);
  if (avcodec_open2(context, codec, nullptr) != 0) return fail("decoder not opened");

  DecodedVideo video;
  video.container = format->iformat->name;
  video.codec = codec->name;
  video.width = stream->codecpar->width;
  video.height = stream->codecpar->height;
  // The duration is in stream time-base units; it stays at its default when the container gives
  // none.
  if (stream->duration != AV_NOPTS_VALUE) video.durationSeconds = stream->duration * av_q2d(stream->time_base);

  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&] {
    // One packet can yield zero or more frames; receiving stops at the first non-zero result, such
    // as "needs more input" or end of stream.
    while (avcodec_receive_frame(context, frame) == 0) {
      // Only width bytes are copied from each row of plane 0, which drops linesize padding and
      // yields a tight luma plane.
      std::vector<std::uint8_t> luma(static_cast<std::size_t>(frame->width) * frame->height);
      for (int y = 0; y < frame->height; ++y)
        std::copy_n(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0], frame->width,
                    luma.begin() + static_cast<std::ptrdiff_t>(y) * frame->width);
      video.lumas.push_back(std::move(luma));
      const std::int64_t pts = frame->best_effort_timestamp;
      // A frame with no timestamp gets -1.0.
      video.frameTimes.push_back(pts == AV_NOPTS_VALUE ? -1.0 : pts * av_q2d(stream->time_base));
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    // Packets of other streams are ignored. A packet the decoder refuses is skipped without
    // draining.
    if (packet->stream_index == index && avcodec_send_packet(context, packet) == 0) drain();
    av_packet_unref(packet);
  }
  // A null packet puts the decoder in draining mode, so frames it still holds come out in the
  // final drain.
  avcodec_send_packet(context, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  return video;
}

std::optional<DecodedAudio> decodeAudio(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& text) -> std::optional<DecodedAudio> {
    if (error) *error = text;
    return std::nullopt;
  };
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return fail("not a readable file");
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatGuard(format, [](AVFormatContext* f) {
    avformat_close_input(&f);
  });
  if (avformat_find_stream_info(format, nullptr) < 0) return fail("no stream information");
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (index < 0 || !codec) return fail("no audio stream");
  AVCodecContext* context = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> contextGuard(context, [](AVCodecContext* c) {
    avcodec_free_context(&c);
  });
  avcodec_parameters_to_context(context, format->streams[index]->codecpar);
  if (avcodec_open2(context, codec, nullptr) != 0) return fail("decoder not opened");
  DecodedAudio audio;
  audio.codec = codec->name;
  std::int64_t samples = 0;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      samples += frame->nb_samples;
      if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT) {
        // Only data[0] is read: for planar float that is the first channel, for interleaved float
        // it is the first nb_samples values across channels.
        const float* s = reinterpret_cast<const float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) audio.peak = std::max(audio.peak, double(std::fabs(s[i])));
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(context, packet) == 0) drain();
    av_packet_unref(packet);
  }
  avcodec_send_packet(context, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  // For example, 48000 samples at 48000 Hz give 1.0 s. With no sample rate, the duration is left
  // at its default.
  if (context->sample_rate > 0) audio.durationSeconds = double(samples) / context->sample_rate;
  return audio;
}

}  // namespace ekyc::test
