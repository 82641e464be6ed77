// Fuzzes the chart loader: the first bytes choose the style and modifiers,
// the rest is the song file text. Every link must stay inside the chart.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gameplay/chart_loader.h"

// Builds two players from four control bytes, passes the remaining bytes to LoadChartText and then
// walks both charts, trapping on a link or column outside its bounds. The result of the load is
// not looked at, so whatever a refused load leaves behind is checked too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const char* const kStyles[4] = {"SINGLE", "DOUBLE", "SOLO", "BATTLE"};
  const int style = data[0] & 3;
  kv::PlayerPlay players[2];
  for (int i = 0; i < 2; ++i) {
    kv::PlayerPlay& p = players[i];
    p.playerNumber = static_cast<std::uint8_t>(i + 1);
    p.joined = (i == 0 || (data[0] & 4)) ? 1 : 0;
    p.styleName = kStyles[style];
    p.panels = style == 1 ? 8 : style == 2 ? 6 : 4;
    p.difficulty = (data[0] >> 3) & 3;
    p.footRating = data[1] % 10;
    p.modifiers[kv::kModTurn] = static_cast<std::uint8_t>(data[2] % 5);
    // One byte carries two choices: 13 gives turn 3 (13 % 5) and other 2 (13 / 5).
    p.modifiers[kv::kModOther] = static_cast<std::uint8_t>((data[2] / 5) % 5);
    p.modifiers[kv::kModScroll] = static_cast<std::uint8_t>(data[3] & 1);
    p.modifiers[kv::kModFreeze] = static_cast<std::uint8_t>((data[3] >> 1) & 1);
    p.modifiers[kv::kModSpeed] = static_cast<std::uint8_t>((data[3] >> 2) % 12);
  }
  kv::LoadChartOptions options;
  options.noteArrowSet = (data[1] >> 6) % 3 == 0;
  unsigned state = data[1];
  // Returns the top 15 bits of the state, 0 to 32767. The seed comes from the input, so the same
  // bytes repeat the same shuffle.
  options.random = [&state]() { return static_cast<int>((state = state * 1103515245u + 12345u) >> 17) & 0x7FFF; };
  kv::TempoLists tempo;
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  kv::LoadChartText(text, "fuzz.kvr", players, 2, tempo, options);
  for (const kv::PlayerPlay& p : players) {
    const int count = p.chart.Count();
    for (const kv::Note& n : p.chart.notes) {
      if (n.freezeLink >= count || n.jumpLink >= count || n.column >= kv::kMaxColumns) __builtin_trap();
    }
  }
  return 0;
}
