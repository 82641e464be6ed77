/*
 * Runs a real song select screen against in-memory data and logs the media calls it makes. Tests
 * add songs and players and adjust the public fields, then call Start, which builds the screen
 * from pointers to those fields. From then on Frame is the one place where the clock advances;
 * Press and Settle are built on it. Results are read back from the screen, from the run-time
 * settings and from the recorded media calls.
 */
#pragma once
// A song library held in memory, a recording stand-in for the sounds,
// preview and images, and a song select screen driven frame by frame on a
// simulated clock (16 ms a frame).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "common/settings.h"
#include "input/menu_input.h"
#include "library/collections.h"
#include "library/records.h"
#include "library/song_table.h"
#include "screens/song_select.h"
#include "screens/menu_media.h"

namespace kv::testing {

inline constexpr std::uint32_t kFrameMs = 16;
inline constexpr std::uint32_t P2 = kMenuPlayer2Shift;

// Effects and preview calls go to separate lists, so the order between an effect and a preview
// event is not kept. Of the volumes only the latest is held, with -1 until one is set.
class RecordingMedia final : public MenuMedia {
 public:
  void PlayEffect(int id) override { effects.push_back(id); }
  void StopEffect(int id) override { stopped.push_back(id); }
  // The attempt is logged before the result is returned, so failed opens are counted as well.
  bool OpenPreview(const Song& song) override {
    events.push_back("open " + song.title);
    return previewOpens;
  }
  void PlayPreview(int startMs) override { events.push_back("play " + std::to_string(startMs)); }
  void SetPreviewVolume(int volume) override { lastVolume = volume; }
  void StopPreview() override { events.push_back("stop"); }
  void ClosePreview() override { events.push_back("close"); }
  int Count(int id) const {
    int n = 0;
    for (int e : effects) n += e == id;
    return n;
  }
  int CountEvents(const std::string& prefix) const {
    int n = 0;
    // Searching from position 0 matches only at the start of the event: "play" counts "play 1500"
    // but not "open Replay".
    for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<int> effects;
  std::vector<int> stopped;
  std::vector<std::string> events;
  bool previewOpens = true;
  int lastVolume = -1;
};

// Feet ratings by chart index: 0..3 single, 4..7 double, 8..10 battle, 11..13 solo.
using Feet = std::array<std::int32_t, kFeetRatings>;
// The ratings not named here stay 0, which leaves the song without double, battle and solo charts.
inline Feet SingleFeet(int basic, int another, int maniac, int smaniac = 0) {
  Feet f{};
  f[0] = basic;
  f[1] = another;
  f[2] = maniac;
  f[3] = smaniac;
  return f;
}

// The context points at this object's own members and the random callbacks capture this, so a
// copied fixture would still refer to the original.
class SongSelectFixture {
 public:
  SongSelectFixture() {
    settings.timeLimit = 0;
    settings.sortBy = 1;  // FOLDER
    runTime.currentSortMethod = kSortAllMusic;
    settings.folderIndex = 0;
    settings.maxStage = 3;
    context.table = &table;
    context.settings = &settings;
    context.runTime = &runTime;
    context.systemRecords = &records;
    // The member is read at each call, so a test can change the random value even after Start.
    context.random = [this] { return random; };
    players[1].playerNumber = 2;
    for (PlayerChoice& p : players) p.difficulty = -2;
  }

  // The title doubles as the folder name, and the record's key is group, backslash, title, as in
  // Alpha\Apple. Use the returned reference before adding another song; SongNamed finds the song
  // again later.
  Song& AddSong(const std::string& group, const std::string& title, const Feet& feet) {
    Song song;
    song.group = group;
    song.folder = title;
    song.title = title;
    song.artist = "Artist " + title;
    song.feet = feet;
    song.minBpm = song.maxBpm = 120;
    song.bpm = 120;
    song.sampleStart = 1000;
    song.sampleLength = 2000;
    table.songs.push_back(song);
    addName(table.folders, group);
    addName(table.artists, song.artist);
    RecordEntry entry;
    entry.key = group + "\\" + title;
    records.entries.push_back(entry);
    return table.songs.back();
  }

  // The player index counts from 0, so Join(0) brings in player 1.
  void Join(int player, int panels = 4) {
    players[static_cast<std::size_t>(player)].joined = 1;
    players[static_cast<std::size_t>(player)].panels = static_cast<std::uint8_t>(panels);
  }

  // The time limit and the phase are copied here and must be set beforehand. A second call
  // replaces the screen and ends the life of the reference returned earlier, while the clock runs
  // on.
  SongSelectScreen& Start(int stage = 1) {
    SongSelectSetup setup;
    setup.players = &players;
    setup.stage = stage;
    setup.list = &list;
    setup.context = &context;
    setup.media = &media;
    setup.random = [this] { return random; };
    setup.timeLimitSeconds = timeLimitSeconds;
    setup.musicSpeed = &musicSpeed;
    setup.phase = phase;
    screen = std::make_unique<SongSelectScreen>(setup);
    screen->Start(now);
    return *screen;
  }

  void Frame(std::uint32_t buttons = 0, std::uint32_t keys = 0) {
    // The clock moves first, so the first frame after a Start at 1000 runs at 1016.
    now += kFrameMs;
    screen->Frame(now, buttons, keys);
  }
  // Runs idle frames until the wheel is at rest (or done).
  void Settle(int maxFrames = 2000) {
    // A running roulette is not idle, so this would play it out for up to 2000 frames, or 32 s of
    // simulated time.
    for (int i = 0; i < maxFrames && screen->State() != WheelState::kIdle && !screen->Done(); ++i) Frame();
  }
  // One press, then frames until the wheel rests.
  void Press(std::uint32_t buttons) {
    // The button is down for this one frame only; the settling frames pass no buttons.
    Frame(buttons);
    Settle();
  }
  // Title of the song under the cursor, or "<plate NAME>".
  std::string Current() const {
    if (const Song* s = screen->CurrentSong()) return s->title;
    const WheelPosition at = screen->Position();
    if (at.collection < 0 || at.collection >= list.Count()) return "<none>";
    const std::string& name = list.collections[static_cast<std::size_t>(at.collection)].name;
    // Only the first line of a plate's name is kept; a name without a line break is used whole.
    return "<plate " + name.substr(0, name.find('\n')) + ">";
  }
  // Returns the first match when titles repeat, and throws when there is none, which fails the
  // test.
  Song& SongNamed(const std::string& title) {
    for (Song& s : table.songs) {
      if (s.title == title) return s;
    }
    throw std::runtime_error("no song " + title);
  }

  SongTable table;
  Settings settings;
  RunTimeSettings runTime;
  RecordsSet records;
  CollectionContext context;
  CollectionList list;
  std::array<PlayerChoice, 2> players;
  RecordingMedia media;
  int random = 0;
  int musicSpeed = 5;
  int timeLimitSeconds = 60;
  RoulettePhase phase = RoulettePhase::kSpinning;
  std::uint32_t now = 1000;
  // Declared last so that it is destroyed first, while the players, list, context and media it was
  // given still exist.
  std::unique_ptr<SongSelectScreen> screen;
};

}  // namespace kv::testing
