/*
 * Encodes small test movies whose pictures carry their own frame number, and reads that number
 * back from decoded pixels. The number is drawn as eight vertical bars, one per bit with the
 * highest on the left, white for 1 and black for 0. The writer sends the frames through an MPEG-4
 * encoder into the container chosen by the path's extension, and the reader samples the middle of
 * each bar. Both sides must keep the same bar layout, and only numbers from 0 to 255 survive the
 * trip.
 */
#include "tests/backgrounds/movie_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace kv::test {
namespace {

// Owns the FFmpeg objects, so that each early return in WriteNumberedMovie releases what exists so
// far. The file is closed before the format context that points to it is freed.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool opened = false;
  ~Writer() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (opened) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

// Writes the packets the encoder has ready. EAGAIN means it wants another frame and EOF that it is
// flushed; both are a normal end.
bool Drain(Writer& w, AVStream* stream) {
  for (;;) {
    const int r = avcodec_receive_packet(w.codec, w.packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    w.packet->duration = 1;  // one frame: the container then knows the last frame's end
    // Writing the header may change the stream's time base, so the times are converted from the
    // encoder's.
    av_packet_rescale_ts(w.packet, w.codec->time_base, stream->time_base);
    w.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(w.format, w.packet) < 0) return false;
  }
}

void DrawNumber(AVFrame& f, int n, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // At width 64 a bar is 8 pixels wide: x = 0 to 7 gives bit 7 and x = 56 to 63 gives bit 0.
      const int bit = 7 - x * 8 / width;
      f.data[0][y * f.linesize[0] + x] = (n >> bit & 1) ? 235 : 16;
    }
  }
  for (int y = 0; y < height / 2; ++y) {
    for (int x = 0; x < width / 2; ++x) {
      // Neutral chroma keeps the picture grey, so the green channel follows the brightness.
      f.data[1][y * f.linesize[1] + x] = 128;
      f.data[2][y * f.linesize[2] + x] = 128;
    }
  }
}

}  // namespace

bool WriteNumberedMovie(const std::string& path, const MovieSpec& spec) {
  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, nullptr, path.c_str()) < 0) return false;
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (encoder == nullptr) return false;
  AVStream* stream = avformat_new_stream(w.format, nullptr);
  w.codec = avcodec_alloc_context3(encoder);
  if (stream == nullptr || w.codec == nullptr) return false;
  w.codec->width = spec.width;
  w.codec->height = spec.height;
  w.codec->time_base = AVRational{1, spec.fps};
  w.codec->framerate = AVRational{spec.fps, 1};
  w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  w.codec->gop_size = spec.keyFrameInterval;
  w.codec->max_b_frames = spec.bFrames;
  w.codec->flags |= AV_CODEC_FLAG_QSCALE;
  w.codec->global_quality = FF_QP2LAMBDA * 2;
  // Some containers keep the codec's setup data in the file header; the flag must be set before
  // the encoder is opened.
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.codec, encoder, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(stream->codecpar, w.codec) < 0) return false;
  stream->time_base = w.codec->time_base;
  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  w.opened = true;
  if (avformat_write_header(w.format, nullptr) < 0) return false;
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (w.frame == nullptr || w.packet == nullptr) return false;
  w.frame->format = AV_PIX_FMT_YUV420P;
  w.frame->width = spec.width;
  w.frame->height = spec.height;
  if (av_frame_get_buffer(w.frame, 0) < 0) return false;
  for (int n = 0; n < spec.frames; ++n) {
    // The encoder may still hold the previous frame's buffer, so it must not be drawn over.
    if (av_frame_make_writable(w.frame) < 0) return false;
    DrawNumber(*w.frame, n, spec.width, spec.height);
    w.frame->pts = n;
    w.frame->quality = w.codec->global_quality;
    if (avcodec_send_frame(w.codec, w.frame) < 0 || !Drain(w, stream)) return false;
  }
  // A null frame flushes the encoder, which holds frames back when B-frames are used.
  if (avcodec_send_frame(w.codec, nullptr) < 0 || !Drain(w, stream)) return false;
  return av_write_trailer(w.format) == 0;
}

int ReadFrameNumber(const std::uint32_t* pixels, int width, int height) {
  int n = 0;
  const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(height / 2) * width;
  for (int bar = 0; bar < 8; ++bar) {
    // The middle of the bar, away from edges blurred by compression or scaling: at width 64 these
    // are x = 4, 12 and so on.
    const std::uint32_t v = row[(bar * width + width / 2) / 8];
    const int green = static_cast<int>(v >> 8 & 0xFF);
    if (green > 160) {
      n = n << 1 | 1;
    } else if (green < 80) {
      n <<= 1;
    } else {
      // A value between the two limits is neither bar colour, so the picture counts as unreadable.
      return -1;
    }
  }
  return n;
}

}  // namespace kv::test
