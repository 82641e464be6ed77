/*
 * Decodes the video stream of a local file through FFmpeg into a buffer of 32-bit pixels,
 * addressed by frame number. Open finds the stream and works out its frame rate, time base and
 * frame count, which the conversions between milliseconds, frame numbers and timestamps rely on.
 * DecodeFrame then either decodes on from the present position or seeks first, takes frames until
 * the wanted one is held, and converts that one. Position, end flags and the held frame live in
 * Streams, and a seek resets them together.
 */
#include "backgrounds/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <limits>

namespace kv {
namespace {

// Frames this far ahead of the last one are reached by decoding on; further
// jumps (and every step back) seek to a key frame first.
constexpr int kDecodeAheadFrames = 48;
// Larger frames are refused: nothing shows more than a few screens.
constexpr int kMaxFrameSide = 8192;

// These deleters let unique_ptr own FFmpeg objects. The free functions take a pointer to the
// pointer in order to null it, so each passes the address of its own parameter.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// Members are destroyed in reverse order, so the codec goes before the format context it was set
// up from.
struct MovieDecoder::Streams {
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  std::unique_ptr<AVCodecContext, CodecFreer> codec;
  std::unique_ptr<SwsContext, ScalerFreer> scaler;
  std::unique_ptr<AVFrame, FrameFreer> frame;
  std::unique_ptr<AVFrame, FrameFreer> held;  // the last frame before the target
  std::unique_ptr<AVPacket, PacketFreer> packet;
  int stream = -1;
  AVRational timeBase{1, 25};
  AVRational frameRate{25, 1};
  std::int64_t startPts = 0;
  std::int64_t lastPts = AV_NOPTS_VALUE;
  int width = 0;
  int height = 0;
  int frameCount = 1;
  bool flushed = false;  // the file's end was sent to the decoder
  bool ended = false;    // the decoder gave its last frame
};

MovieDecoder::MovieDecoder() = default;
// Defined here, where Streams is a complete type and can be deleted.
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::IsOpen() const { return streams_ != nullptr; }
int MovieDecoder::Width() const { return streams_ ? streams_->width : 0; }
int MovieDecoder::Height() const { return streams_ ? streams_->height : 0; }
int MovieDecoder::FrameCount() const { return streams_ ? streams_->frameCount : 0; }

std::int64_t MovieDecoder::LengthMs() const {
  if (!streams_) return 0;
  const AVRational& r = streams_->frameRate;
  // At least 1, so that a caller can take a time modulo the length. 250 frames at 25 per second
  // give 10000.
  return std::max<std::int64_t>(1, av_rescale(streams_->frameCount, 1000LL * r.den, r.num));
}

int MovieDecoder::FrameAtTime(std::int64_t ms) const {
  if (!streams_ || ms <= 0) return 0;
  const AVRational& r = streams_->frameRate;
  // Rounds down so that a frame stays until the next one is due: at 25 per second, 79 ms is still
  // frame 1.
  const std::int64_t n = av_rescale_rnd(ms, r.num, 1000LL * r.den, AV_ROUND_DOWN);
  return static_cast<int>(std::clamp<std::int64_t>(n, 0, streams_->frameCount - 1));
}

// With 25 frames per second and a time base of 1/12800, frame 10 lies 5120 ticks after the start.
std::int64_t MovieDecoder::PtsOfFrame(int n) const {
  const AVRational frameTime{streams_->frameRate.den, streams_->frameRate.num};
  return streams_->startPts + av_rescale_q(n, frameTime, streams_->timeBase);
}

int MovieDecoder::FrameOfPts(std::int64_t pts) const {
  const AVRational frameTime{streams_->frameRate.den, streams_->frameRate.num};
  // Rounds to the nearest frame because timestamps are rounded themselves: at 30 frames per second
  // in milliseconds, frame 1 is stamped 33, which is 0.99 frames.
  const std::int64_t n = av_rescale_q_rnd(pts - streams_->startPts, streams_->timeBase, frameTime, AV_ROUND_NEAR_INF);
  return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool MovieDecoder::Open(const std::string& path, std::string& error) {
  streams_.reset();
  pixels_.clear();
  decodedFrame_ = -1;
  // Built up in a local object and moved to the member at the very end, so each failure on the way
  // frees what was made and leaves the decoder closed.
  auto s = std::make_unique<Streams>();
  AVFormatContext* raw = nullptr;
  // Names come from song files: only local files are read, also by the
  // playlist formats a file may pretend to be (no network, no pipes).
  AVDictionary* openOptions = nullptr;
  av_dict_set(&openOptions, "protocol_whitelist", "file", 0);
  const int opened = avformat_open_input(&raw, path.c_str(), nullptr, &openOptions);
  av_dict_free(&openOptions);
  if (const int code = opened; code < 0) {
    error = "cannot open the file (" + ErrorText(code) + ")";
    return false;
  }
  // Owned only from here on, as a failed avformat_open_input has already freed its context.
  s->format.reset(raw);
  if (const int code = avformat_find_stream_info(raw, nullptr); code < 0) {
    error = "cannot read its streams (" + ErrorText(code) + ")";
    return false;
  }
  for (unsigned i = 0; i < raw->nb_streams; ++i) {
    const AVStream* st = raw->streams[i];
    // Cover art is stored as a video stream too, and is passed over.
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      s->stream = static_cast<int>(i);
      break;
    }
  }
  if (s->stream < 0) {
    error = "it holds no video stream";
    return false;
  }
  AVStream* st = raw->streams[s->stream];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (codec == nullptr) {
    error = "no decoder for its video codec";
    return false;
  }
  s->codec.reset(avcodec_alloc_context3(codec));
  if (!s->codec || avcodec_parameters_to_context(s->codec.get(), st->codecpar) < 0) {
    error = "cannot set up its decoder";
    return false;
  }
  // One thread: the animation thread is the decoder's only user, and frame
  // threads would hold frames back.
  s->codec->thread_count = 1;
  if (const int code = avcodec_open2(s->codec.get(), codec, nullptr); code < 0) {
    error = "cannot open its decoder (" + ErrorText(code) + ")";
    return false;
  }
  s->width = s->codec->width;
  s->height = s->codec->height;
  if (s->width <= 0 || s->height <= 0 || s->width > kMaxFrameSide || s->height > kMaxFrameSide) {
    error = "its frame size is unusable";
    return false;
  }
  s->frame.reset(av_frame_alloc());
  s->held.reset(av_frame_alloc());
  s->packet.reset(av_packet_alloc());
  if (!s->frame || !s->held || !s->packet) {
    error = "out of memory";
    return false;
  }
  // A zero in the time base or frame rate would break the rescaling, so unusable values get a
  // default.
  s->timeBase = st->time_base.num > 0 && st->time_base.den > 0 ? st->time_base : AVRational{1, 25};
  const AVRational guessed = av_guess_frame_rate(raw, st, nullptr);
  s->frameRate = guessed.num > 0 && guessed.den > 0 ? guessed : AVRational{25, 1};
  s->startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  // The stream's own count comes first, then its duration, then the container's duration in
  // microseconds: 10000000 at 25 frames per second gives 250. If none is known the count is 1.
  std::int64_t frames = st->nb_frames;
  if (frames <= 0 && st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    frames = av_rescale_q(st->duration, s->timeBase, AVRational{s->frameRate.den, s->frameRate.num});
  }
  if (frames <= 0 && raw->duration > 0) {
    frames = av_rescale_q(raw->duration, AVRational{1, AV_TIME_BASE}, AVRational{s->frameRate.den, s->frameRate.num});
  }
  // Half the int range leaves room to add the decode-ahead distance to a frame number without
  // overflow.
  s->frameCount = static_cast<int>(std::clamp<std::int64_t>(frames, 1, std::numeric_limits<int>::max() / 2));
  // Opaque black, which stands until the first conversion.
  pixels_.assign(static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height), 0xFF000000u);
  streams_ = std::move(s);
  seeks_ = 0;
  return true;
}

bool MovieDecoder::SeekTo(std::int64_t targetPts) {
  Streams& s = *streams_;
  ++seeks_;
  // The target is also the upper limit, so the seek lands at or before it and the wanted frame can
  // be reached by decoding forwards. The fallbacks are a plain backward seek and then the stream's
  // start.
  int code = avformat_seek_file(s.format.get(), s.stream, std::numeric_limits<std::int64_t>::min(), targetPts,
                                targetPts, 0);
  if (code < 0) code = av_seek_frame(s.format.get(), s.stream, targetPts, AVSEEK_FLAG_BACKWARD);
  if (code < 0) code = av_seek_frame(s.format.get(), s.stream, s.startPts, AVSEEK_FLAG_BACKWARD);
  if (code < 0) return false;
  // The decoder still holds data from the old position. It has to be flushed, and the held frame,
  // last timestamp and end flags cleared with it, or old frames would be taken for new ones.
  avcodec_flush_buffers(s.codec.get());
  av_frame_unref(s.held.get());
  s.lastPts = AV_NOPTS_VALUE;
  s.flushed = false;
  s.ended = false;
  return true;
}

// Decodes until the frame at or after the target; a stream that ends
// before it leaves the last frame it gave.
bool MovieDecoder::ReceiveUpTo(std::int64_t targetPts) {
  Streams& s = *streams_;
  // Compared as frame numbers, so a timestamp a few ticks off the target still counts as the
  // wanted frame.
  const int wanted = FrameOfPts(targetPts);
  const std::int64_t frameStep =
      std::max<std::int64_t>(1, av_rescale_q(1, AVRational{s.frameRate.den, s.frameRate.num}, s.timeBase));
  for (;;) {
    const int received = avcodec_receive_frame(s.codec.get(), s.frame.get());
    if (received == 0) {
      std::int64_t pts = s.frame->best_effort_timestamp;
      // A frame without a timestamp is placed one frame after the last, or at the stream's start
      // if there is none.
      if (pts == AV_NOPTS_VALUE) pts = s.lastPts == AV_NOPTS_VALUE ? s.startPts : s.lastPts + frameStep;
      s.lastPts = pts;
      // av_frame_move_ref overwrites its destination, so the old frame must be released first or
      // it would leak.
      av_frame_unref(s.held.get());
      av_frame_move_ref(s.held.get(), s.frame.get());
      if (FrameOfPts(pts) >= wanted) return true;
      continue;
    }
    if (received == AVERROR_EOF) {
      s.ended = true;
      // A frame without data means that none arrived since the last seek or open.
      return s.held->data[0] != nullptr;
    }
    if (received != AVERROR(EAGAIN)) return false;
    if (s.flushed) return s.held->data[0] != nullptr;
    const int read = av_read_frame(s.format.get(), s.packet.get());
    if (read < 0) {
      // An empty packet puts the decoder into draining mode: it gives out the frames it still
      // holds and then reports the end.
      avcodec_send_packet(s.codec.get(), nullptr);
      s.flushed = true;
      continue;
    }
    if (s.packet->stream_index == s.stream) {
      // A damaged packet is skipped; the frames after it may still decode.
      avcodec_send_packet(s.codec.get(), s.packet.get());
    }
    // Done for packets of other streams as well, since each read fills the packet with a new
    // reference.
    av_packet_unref(s.packet.get());
  }
}

void MovieDecoder::Convert() {
  Streams& s = *streams_;
  const AVFrame& f = *s.held;
  // The call either returns the old context or frees it and makes a new one, so ownership is
  // released to it first. A frame whose size changes in mid-stream is still scaled to the size
  // found at opening.
  s.scaler.reset(sws_getCachedContext(s.scaler.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                      s.width, s.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  // Without a scaler the earlier pixels stay.
  if (!s.scaler) return;
  std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels_.data()), nullptr, nullptr, nullptr};
  int strides[4] = {s.width * 4, 0, 0, 0};
  sws_scale(s.scaler.get(), f.data, f.linesize, 0, f.height, planes, strides);
}

bool MovieDecoder::DecodeFrame(int n) {
  if (!streams_) return false;
  Streams& s = *streams_;
  n = std::clamp(n, 0, s.frameCount - 1);
  if (n == decodedFrame_) return true;
  // Past the stream's real end the last frame stays.
  if (s.ended && n > decodedFrame_) return true;
  // From frame 100, frames 101 to 148 are reached by decoding on, while 149 or 99 needs a seek.
  // With no frame decoded yet, decoding on is allowed only if nothing was received since the
  // opening or the last seek.
  const bool onward = decodedFrame_ >= 0 ? n > decodedFrame_ && n <= decodedFrame_ + kDecodeAheadFrames
                                         : n <= kDecodeAheadFrames && s.lastPts == AV_NOPTS_VALUE;
  const std::int64_t target = PtsOfFrame(n);
  if (!onward && !SeekTo(target)) return false;
  if (!ReceiveUpTo(target)) return false;
  if (s.held->width <= 0 || s.held->height <= 0) return false;
  Convert();
  // Records the number asked for, even if the stream ended before it, so repeating the request
  // returns at once.
  decodedFrame_ = n;
  return true;
}

}  // namespace kv
