// Fuzzes the background section reader over arbitrary song file text, with
// a loader that accepts every picture, so that every keyword path runs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backgrounds/background_script.h"

namespace {

// Hands the input to ReadBackgroundScript with a loader that opens no files: it answers 1 to each
// request, gives pictures and strips a fixed tile size and lists the same three movies for any
// folder. The loader traps on arguments the reader must never pass, such as a strip without
// durations or a movie quality outside 10 to 100. Once the read is over, the entry point checks
// the finished script: events in time order, and layers, strip lengths and the random slot count
// within their limits.
class AcceptingLoader final : public kv::BackgroundImageLoader {
 public:
  int LoadPicture(const std::string&, bool, int, kv::PictureContent&, kv::BackgroundSlot& slot) override {
    slot.tileWidth = 32;
    slot.tileHeight = 16;
    return 1;
  }
  int LoadStrip(const std::string&, bool, int, kv::StripContent& content, kv::BackgroundSlot& slot) override {
    if (content.strip.durations.empty()) __builtin_trap();
    slot.tileWidth = 16;
    slot.tileHeight = 16;
    return 1;
  }
  int LoadMovie(const std::string& path, int quality, std::int64_t startOffset, int, kv::MovieContent&,
                kv::BackgroundSlot&) override {
    if (path.empty() || quality < 10 || quality > 100 || startOffset < 0) __builtin_trap();
    return 1;
  }
  std::vector<std::string> ListMovies(const std::string&) override { return {"a.avi", "b.avi", "c.avi"}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AcceptingLoader loader;
  kv::BackgroundOptions options;
  options.songFolder = "Songs/G/S";
  options.lastNotePosition = 400;
  options.pluginCount = 2;
  kv::BackgroundScript script;
  kv::ReadBackgroundScript(text, options, loader, script);
  for (std::size_t i = 1; i < script.events.size(); ++i) {
    if (script.events[i].time < script.events[i - 1].time) __builtin_trap();
  }
  for (const kv::BackgroundSlot& d : script.definitions) {
    if (d.layer > 3) __builtin_trap();
    // The cast gives null for other content and for a slot that holds none, so only strips have
    // their length checked.
    const auto* strip = dynamic_cast<const kv::StripContent*>(d.content.get());
    if (strip != nullptr && strip->strip.durations.size() > kv::kMaxStripFrames) __builtin_trap();
  }
  if (script.random.slots > kv::kBackgroundDefinitions - 1) __builtin_trap();
  return 0;
}
