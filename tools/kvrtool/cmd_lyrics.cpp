// kvrtool lyrics FILE: the lyric lines the stage would show, with their
// times (ms of music time) and colour lists, as JSON.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backgrounds/lyrics.h"
#include "platform/content_reach.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"

namespace kvrtool {
namespace {

// Reads a lyric file whole, lets kv::Lyrics parse it at the given brightness, and prints the
// resulting lines as JSON. A file that cannot be opened ends with 1 and no document, while an
// empty one prints its document and then exits with 1.
int RunLyrics(const std::vector<std::string>& args) {
  if (args.empty() || (args.size() != 1 && !(args.size() == 3 && args[1] == "--brightness"))) {
    std::fprintf(stderr, "usage: kvrtool lyrics FILE [--brightness PERCENT]\n");
    return 2;
  }
  const std::string& path = args[0];
  const int brightness = args.size() == 3 ? std::atoi(args[2].c_str()) : 100;
  // Asked before the stream is opened, because a failed stream gives no reason to print.
  if (const std::string why = kv::FileKindRefusal(path, kv::ContentKind::kFile); !why.empty()) {
    std::fprintf(stderr, "%s: cannot be opened: %s\n", path.c_str(), why.c_str());
    return 1;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be opened\n", path.c_str());
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  kv::Lyrics lyrics;
  lyrics.Read(text, brightness);
  Json j;
  j.BeginObject();
  j.Value("file", path);
  j.Value("brightness", brightness);
  j.BeginArray("lines");
  for (const kv::LyricLine& l : lyrics.Lines()) {
    j.BeginObject();
    j.Value("ms", static_cast<int>(l.time));
    j.Value("lineCount", static_cast<int>(l.lineCount));
    j.Value("text", l.text);
    j.BeginArray("colours");
    for (std::uint32_t c : l.colours) {
      // Room for "0x", at most eight digits and the closing zero, 11 bytes in all; 255 prints as
      // 0x0000FF.
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%06X", c);
      // Array elements carry no key, hence the empty first argument.
      j.Value({}, std::string(hex));
    }
    j.End();
    j.End();
  }
  j.End();
  j.End();
  j.Print();
  return text.empty() ? 1 : 0;
}

}  // namespace

KVRTOOL_COMMAND(lyrics, "lyrics FILE [--brightness PERCENT]", RunLyrics);

}  // namespace kvrtool
