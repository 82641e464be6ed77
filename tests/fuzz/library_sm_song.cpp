// Fuzzes the .sm/.ssc reader: tags, timing lists, charts and their note data.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/chart_index.h"
#include "library/sm_charts.h"
#include "library/sm_format.h"
#include "library/sm_notes.h"
#include "library/sm_song.h"
#include "library/sm_text.h"

// Reads the text twice with ReadSmSong, once per format, and checks the tags, the slot list (one
// entry per chart) and the notes, whose beats must be finite, in order and never end before they
// start. It then reads the text again through SmSongFile, with the parity of the input length
// choosing the format, and asks for the chart of each entry in kChartSlots.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool ssc : {false, true}) {
    const kv::SmSong song = kv::ReadSmSong(std::string(text), ssc);
    for (const kv::SmSongTag& tag : song.tags) {
      if (!kv::IsValidUtf8(tag.value)) __builtin_trap();
    }
    std::vector<std::string> notes;
    const std::vector<int> slots = kv::AssignSmChartSlots(song, notes);
    if (slots.size() != song.charts.size()) __builtin_trap();
    for (std::size_t i = 0; i < song.charts.size(); ++i) {
      const int style = kv::SmStyle(song.charts[i].stepsType);
      // A negative style has no column count of its own; four columns are assumed so that its note
      // data is still read.
      const kv::SmNotes read = kv::ReadSmNotes(song.charts[i].noteData, style < 0 ? 4 : kv::SmStyleColumns(style));
      double last = -1.0;
      for (const kv::SmNote& note : read.notes) {
        if (!std::isfinite(note.beat) || note.beat < last || note.endBeat < note.beat) __builtin_trap();
        last = note.beat;
      }
    }
  }
  // The same through the song-format seam: the header and every chart's events.
  const kv::SmSongFile file(std::string(text), size % 2 == 1);
  kv::SongHeader header;
  std::vector<std::string> log;
  file.ReadHeader(header, "fuzz.sm", &log);
  for (const kv::ChartSlot& slot : kv::kChartSlots) {
    const kv::ChartSteps steps = file.PlayChart(kv::ChartKey{kv::kStyleWords[slot.style], slot.difficulty, 1});
    // The two counts together may exceed the number of arrows but never fall below it.
    if (steps.found && steps.Counts(true).first + steps.Counts(true).second < steps.Arrows(true)) __builtin_trap();
  }
  return 0;
}
