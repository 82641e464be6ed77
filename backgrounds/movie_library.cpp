#include "backgrounds/movie_library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/log.h"

namespace kv {
namespace {

void ToLog(void* context, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  int prefix = 1;
  av_log_format_line(context, level, format, arguments, line, sizeof line, &prefix);
  LogPrintf("Movie decoder: %s", line);
}

}  // namespace

void InitMovieLibrary() {
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(ToLog);
  LogPrintf("%s\n", MovieLibraryVersion());
}

void ReleaseMovieLibrary() { av_log_set_callback(av_log_default_callback); }

const char* MovieLibraryVersion() {
  static const std::string text = [] {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "FFmpeg %s (libavformat %u.%u, libavcodec %u.%u)", av_version_info(),
                  avformat_version() >> 16, (avformat_version() >> 8) & 0xFF, avcodec_version() >> 16,
                  (avcodec_version() >> 8) & 0xFF);
    return std::string(buffer);
  }();
  return text.c_str();
}

}  // namespace kv
