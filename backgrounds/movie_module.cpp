// The movie module's entry: FFmpeg's messages, its version and the decoder,
// handed to the game as one table. This file and the decoder are all of the
// module; it links FFmpeg and nothing of the game (the game's log reaches it
// as a function, so there is one log state, the game's).
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "backgrounds/movie_decoder.h"
#include "backgrounds/movie_source.h"

namespace kv {
namespace {

// Set before FFmpeg's callback points here, read by whatever thread FFmpeg
// reports on.
std::atomic<MovieLogFunction> g_log{nullptr};

void ToLog(void* context, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  const MovieLogFunction log = g_log;
  if (log == nullptr) return;
  char line[1024];
  int prefix = 1;
  av_log_format_line(context, level, format, arguments, line, sizeof line, &prefix);
  char text[1100];
  std::snprintf(text, sizeof text, "Movie decoder: %s", line);
  log(text);
}

void Start(MovieLogFunction log) {
  g_log = log;
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(ToLog);
}

void Stop() { av_log_set_callback(av_log_default_callback); }

const char* LibraryVersion() {
  static const std::string text = [] {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "FFmpeg %s (libavformat %u.%u, libavcodec %u.%u)", av_version_info(),
                  avformat_version() >> 16, (avformat_version() >> 8) & 0xFF, avcodec_version() >> 16,
                  (avcodec_version() >> 8) & 0xFF);
    return std::string(buffer);
  }();
  return text.c_str();
}

std::unique_ptr<MovieSource> MakeSource() { return std::make_unique<MovieDecoder>(); }

const MovieModuleTable kTable{kMovieModuleInterface, Start, Stop, LibraryVersion, MakeSource};

}  // namespace
}  // namespace kv

extern "C" __attribute__((visibility("default"))) const kv::MovieModuleTable* KelvaraMovieModule() {
  return &kv::kTable;
}
