/*
 * Lets one or two players pick a song, a difficulty and modifiers from a wheel of collections,
 * which may be folders that open and close. The free functions hold the rules that need no screen
 * state, while SongSelectScreen applies them frame by frame. Start must run first, as Frame does
 * nothing before it, and Finish ends the visit by storing the choice and stopping the media. A
 * move goes from StartMove through AdvanceMove or RouletteFrame to CompleteStep. The cursor lives
 * in the shared settings and list, and currentSong_ follows it only when TakeCurrentSong runs, so
 * code that moves the cursor or rebuilds the list has to bring the two together again.
 */
#include "screens/song_select.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "audio/sound_effects.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"
#include "input/menu_input.h"
#include "library/profiles.h"
#include "library/records.h"
#include "render/skin.h"
#include "render/widgets.h"
#include "screens/menu_media.h"

namespace kv {
namespace {

// A refused move turns round here: up to this distance the plate moves out, beyond it AdvanceMove
// uses kPlatePitch - distance, which shrinks back to 0.
constexpr int kBounceTurn = 22;
// Top of the range Random() clamps to, and the divisor wherever a random number is scaled.
constexpr int kRandomMax = 32767;

// (index, x) knots of the wheel's curve; straight between them.
constexpr int kCurveKnots[][2] = {{0, 412},   {40, 381},  {120, 327}, {198, 300}, {234, 300},
                                  {280, 312}, {360, 357}, {440, 418}, {476, 445}};

// One row per modifier slot, with value 1 in the first column. Entries not listed are null, and
// ModifierText leaves those out.
constexpr const char* kModifierNames[kModifierCount][8] = {
    {"1.5x", "2x", "3x", "4x", "5x", "8x", ".5x", ".75x"},
    {"BOOST"},
    {},
    {"LEFT", "MIRROR", "RIGHT", "SHUFFLE"},
    {"LITTLE", "FLAT"},
    {},
    {},
    {"NO FREEZE"},
    {"P.DROP", "DEATH"},
};

// A negative first entry marks a roulette plate. The count is tested first because front() needs a
// non-empty list.
bool IsRoulette(const Collection& c) { return c.Count() > 0 && c.songs.front() < 0; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Without a line break find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Null for an index outside the list. The pointer leads into the list itself, so fetch it again
// after a Rebuild.
const Collection* CollectionAt(const CollectionList& list, int index) {
  if (index < 0 || index >= list.Count()) return nullptr;
  return &list.collections[static_cast<std::size_t>(index)];
}

// Next (step 1) or previous (step -1) non-empty collection from c, wrapping.
int NeighbourCollection(const CollectionList& list, int c, int step) {
  const int n = list.Count();
  // Counting up to n makes c itself the last candidate, so a lone non-empty collection is its own
  // neighbour.
  for (int k = 1; k <= n; ++k) {
    // The second modulo keeps the index from going negative: with n = 5, c = 0 and step -1 the
    // first try is (-1 + 5) % 5 = 4.
    const int ci = ((c + step * k) % n + n) % n;
    if (list.collections[static_cast<std::size_t>(ci)].Count() > 0) return ci;
  }
  return -1;
}

}  // namespace

// ---- Rules -------------------------------------------------------------------
int RecordStyleIndex(int panels) { return panels == 4 ? 0 : panels == 6 ? 2 : 1; }
// With a limit of 3 stages, stage 3 gives 0 and stage 4 gives 1. A limit of kUnlimitedStages or
// more has no extra stage.
int ExtraStageNumber(int stage, int maxStage) {
  return maxStage < kUnlimitedStages && stage > maxStage ? stage - maxStage : 0;
}

// A chart exists when its foot rating is at least 1. An index outside the ratings counts as no
// chart.
bool HasChart(const Song& song, int panels, int difficulty) {
  const int index = FeetIndex(panels, difficulty);
  return index >= 0 && index < kFeetRatings && song.feet[static_cast<std::size_t>(index)] >= 1;
}

// This is an upper bound, not a promise: kManiac is returned without looking for its chart, and
// battle levels below the one found may be missing. Callers therefore also ask HasChart.
int HighestDifficulty(const Song& song, int panels, bool bothActive) {
  int highest = (panels == 6 || !HasChart(song, panels, kSManiac)) ? kManiac : kSManiac;
  if (bothActive) {
    // Searches from the hardest battle level down, so the first rated one is the highest.
    for (int d = kLastBattleDifficulty; d >= kFirstBattleDifficulty; --d) {
      if (song.feet[static_cast<std::size_t>(FeetIndex(panels, d))] > 0) {
        highest = d;
        break;
      }
    }
  }
  return highest;
}

// Highest value a slot may take, with 0 meaning off. An unknown slot gets 0 and so can't be
// switched on.
int ModifierLimit(int slot, int panels) {
  static constexpr int kLimits[kModifierCount] = {8, 1, 3, 4, 4, 1, 1, 1, 2};
  if (slot < 0 || slot >= kModifierCount) return 0;
  if (slot == kModTurn && panels != 4) return 2;
  return kLimits[slot];
}

int StepModifier(int value, int slot, int panels, bool up) {
  const int limit = ModifierLimit(slot, panels);
  int v = value + (up ? 1 : -1);
  // Wraps at both ends: with a limit of 8, 8 goes up to 0 and 0 goes down to 8.
  if (v > limit) v = 0;
  if (v < 0) v = limit;
  // Outside 4 panels the left turn is stepped over in the direction of travel, so the player never
  // rests on it.
  if (slot == kModTurn && panels != 4 && v == kTurnLeft) v = up ? kTurnMirror : kTurnOff;
  return v;
}

// Slot 0 at 2 and slot 1 at 1 give "2x,BOOST"; slots that are off or have no name add nothing.
std::string ModifierText(const std::array<std::uint8_t, kModifierCount>& modifiers) {
  std::string text;
  for (int slot = 0; slot < kModifierCount; ++slot) {
    const int v = modifiers[static_cast<std::size_t>(slot)];
    // Keeps v - 1 inside the eight columns of the name table.
    if (v < 1 || v > 8) continue;
    const char* name = kModifierNames[slot][v - 1];
    if (name == nullptr) continue;
    text += name;
    text += ',';
  }
  if (!text.empty()) text.pop_back();
  // Cuts to 63 characters after the last comma is gone, even in the middle of a name.
  if (text.size() > 63) text.resize(63);
  return text;
}

// Gives -1 for a folder's own plate (item -1) and for positions outside the list. Roulette entries
// are negative too, so callers test for < 0.
int SongAt(const CollectionList& list, WheelPosition at) {
  const Collection* c = CollectionAt(list, at.collection);
  if (c == nullptr || at.item < 0 || at.item >= c->Count()) return -1;
  return c->songs[static_cast<std::size_t>(at.item)];
}

// An open folder with three songs is walked as -1, 0, 1, 2 and then the next non-empty collection;
// a closed one is left at once from its plate.
WheelPosition NextItem(const CollectionList& list, WheelPosition at) {
  const Collection* c = CollectionAt(list, at.collection);
  if (c != nullptr && c->folderState != kFolderClosed && at.item + 1 < c->Count() &&
      (at.item >= 0 || c->folderState == kFolderOpen)) {
    return {at.collection, at.item + 1};
  }
  // With no valid collection under the cursor the search starts from collection 0.
  const int next = NeighbourCollection(list, c ? at.collection : 0, 1);
  if (next < 0) return at;
  const Collection& n = list.collections[static_cast<std::size_t>(next)];
  // Folders are entered from above on their own plate, plain collections on their first song.
  return {next, n.folderState != kNotFolder ? -1 : 0};
}

WheelPosition PreviousItem(const CollectionList& list, WheelPosition at) {
  const Collection* c = CollectionAt(list, at.collection);
  if (c != nullptr && c->folderState != kFolderClosed) {
    if (at.item > 0) return {at.collection, at.item - 1};
    // Only an open folder has a plate above its first song; a plain collection goes straight to
    // the one before.
    if (at.item == 0 && c->folderState == kFolderOpen) return {at.collection, -1};
  }
  const int previous = NeighbourCollection(list, c ? at.collection : 0, -1);
  if (previous < 0) return at;
  const Collection& p = list.collections[static_cast<std::size_t>(previous)];
  // Entered from below, a collection starts at its last song, except a closed folder, which shows
  // just its plate.
  return {previous, p.folderState == kFolderClosed ? -1 : p.Count() - 1};
}

int WheelCurveX(int index) {
  const int last = static_cast<int>(std::size(kCurveKnots)) - 1;
  // Indexes outside the curve take the x of the nearest end.
  index = std::clamp(index, 0, kCurveKnots[last][0]);
  for (int k = 0; k < last; ++k) {
    const int i0 = kCurveKnots[k][0], i1 = kCurveKnots[k + 1][0];
    if (index <= i1) {
      const int x0 = kCurveKnots[k][1], x1 = kCurveKnots[k + 1][1];
      // Integer division drops the fraction: index 20 lies between (0, 412) and (40, 381), so x =
      // 412 + (-31 * 20) / 40 = 412 - 15 = 397.
      return x0 + (x1 - x0) * (index - i0) / (i1 - i0);
    }
  }
  return kCurveKnots[last][1];
}

// An eight-second cycle: two seconds at the maximum, two falling, two at the minimum, two rising.
// For 100 to 200 BPM, 3000 ms shows 200 - 100 * 1000 / 2000 = 150.
int ShownBpm(int minBpm, int maxBpm, std::uint32_t cycleMs) {
  maxBpm = std::min(maxBpm, 9999);
  // Comes after the cap on the maximum, so that the span can't be negative.
  minBpm = std::min(minBpm, maxBpm);
  const int c = static_cast<int>(cycleMs % 8000);
  const int span = maxBpm - minBpm;
  if (c < 2000) return maxBpm;
  if (c < 4000) return maxBpm - span * (c - 2000) / 2000;
  if (c < 6000) return minBpm;
  return minBpm + span * (c - 6000) / 2000;
}

std::uint32_t BpmColour(int bpm) {
  if (bpm >= 300) return 0xFF0000;
  // Green fades as the tempo rises: 45 gives green 254, 150 gives 149 (0xFF9500), and 299 gives 0,
  // which meets the plain red from 300 on.
  if (bpm >= 45) return 0xFF0000u + static_cast<std::uint32_t>(299 - bpm) * 256u;
  return 0xFFFF00;
}

// The thumb travels 329 pixels from y = 65. Song 50 of 101 sits at 65 + 329 * 50 / 100 = 229; in
// course mode position 5 is the top and total - 6 the bottom. The checks on total keep the divisor
// above 0.
int ScrollThumbY(int position, int total, bool courseMode) {
  if (courseMode) return total > 11 ? 65 + 329 * (position - 5) / (total - 11) : 65;
  return total > 1 ? 65 + 329 * position / (total - 1) : 65;
}

// Up to x = 308 the alpha is 0, at 358 it is 85, and from 458 on it stays at 255.
int ShadeAlpha(int x) { return std::clamp(static_cast<int>((x - 308) * 1.7), 0, 255); }

// ---- The screen ----------------------------------------------------------------
SongSelectScreen::SongSelectScreen(const SongSelectSetup& setup) : setup_(setup), phase_(setup.phase) {}

// These accessors are const but hand out writable references: the objects belong to the context,
// so changes reach whatever else uses it.
Settings& SongSelectScreen::Settings_() const { return *setup_.context->settings; }
RunTimeSettings& SongSelectScreen::RunTime() const { return *setup_.context->runTime; }
SongTable& SongSelectScreen::Table() const { return *setup_.context->table; }
bool SongSelectScreen::Active(int player) const { return Player(player).joined != 0; }
int SongSelectScreen::MaxStage() const { return Settings_().maxStage; }
bool SongSelectScreen::TimeLimitOn() const { return Settings_().timeLimit != 0; }
int SongSelectScreen::SortMethod() const { return RunTime().currentSortMethod; }

// The position isn't a member: its collection is stored in the settings and its item in the list,
// where the list building can reach both.
WheelPosition SongSelectScreen::Position() const {
  return {Settings_().folderIndex, setup_.list->currentItem};
}

// Null on folder and roulette plates, so callers must test it.
const Song* SongSelectScreen::CurrentSong() const {
  if (currentSong_ < 0 || currentSong_ >= Table().Count()) return nullptr;
  return &Table().songs[static_cast<std::size_t>(currentSong_)];
}

bool SongSelectScreen::MovingOrSpinning() const {
  return state_ == WheelState::kMovingNext || state_ == WheelState::kMovingPrevious || state_ == WheelState::kRoulette;
}

bool SongSelectScreen::OnRoulettePlate() const {
  const Collection* c = CollectionAt(*setup_.list, Position().collection);
  return c != nullptr && IsRoulette(*c);
}

// Counts the songs before the cursor: after a collection of 10, item 2 of the next gives 12. A
// folder plate counts like its first song.
int SongSelectScreen::ScrollPosition() const {
  const WheelPosition at = Position();
  int p = 0;
  for (int ci = 0; ci < at.collection && ci < setup_.list->Count(); ++ci) {
    p += setup_.list->collections[static_cast<std::size_t>(ci)].Count();
  }
  return p + std::max(at.item, 0);
}

int SongSelectScreen::InputMode() const {
  return state_ == WheelState::kRoulette ? kMenuModeJoined : kMenuModeFreshUpDown;
}

// The setup's source goes before the context's, and without either the result is 0. The clamp
// keeps the callers' scaling in range.
int SongSelectScreen::Random() const {
  int r = 0;
  if (setup_.random) r = setup_.random();
  else if (setup_.context->random) r = setup_.context->random();
  return std::clamp(r, 0, kRandomMax);
}

// Media is optional; without it the screen works silently.
void SongSelectScreen::Play(int effect) const {
  if (setup_.media) setup_.media->PlayEffect(effect);
}

// Copies what the list depends on from the screen and the players into the context before
// building. currentSong_ isn't touched, so callers take the song under the cursor afterwards.
void SongSelectScreen::Rebuild(int mode, const std::string& openFolder, bool folderOperation) {
  CollectionContext& context = *setup_.context;
  context.player1Panels = panels_;
  context.player1Collection = Player(0).collectionName;
  for (int p = 0; p < 2; ++p) {
    Profile* profile = setup_.profiles ? ProfileAt(*setup_.profiles, Player(p).profileIndex) : nullptr;
    // The builder gets a pointer to the profile's own records, or null for a player who hasn't
    // joined or has no profile.
    context.profileRecords[static_cast<std::size_t>(p)] = Active(p) && profile ? &profile->records : nullptr;
  }
  BuildRequest request;
  request.mode = mode;
  request.openFolder = openFolder;
  request.folderOperation = folderOperation;
  request.stage = setup_.stage;
  BuildCollections(*setup_.list, context, request);
}

// Moves the cursor alone; currentSong_ still names the old song until it is taken anew.
void SongSelectScreen::SetPosition(WheelPosition at) {
  Settings_().folderIndex = at.collection;
  setup_.list->currentItem = at.item;
}

// Works on currentSong_, so it has to run before that changes, or the old song's images stay
// loaded.
void SongSelectScreen::ReleaseCurrentImages() {
  if (currentSong_ >= 0 && setup_.media) setup_.media->ReleaseSongImages(Table().songs[static_cast<std::size_t>(currentSong_)]);
}

// The song under the cursor becomes current: forced choices of the extra
// stage, images, remembered difficulties, the difficulty fix, the radars.
void SongSelectScreen::TakeCurrentSong(std::uint32_t now) {
  (void)now;
  const WheelPosition at = Position();
  currentSong_ = SongAt(*setup_.list, at);
  // On a plate without a song the difficulties and the remembered choices stay as they are.
  if (currentSong_ < 0) return;
  Song& song = Table().songs[static_cast<std::size_t>(currentSong_)];
  if (extraStage_ > 0) {
    const Collection& c = setup_.list->collections[static_cast<std::size_t>(at.collection)];
    // The forced choices may be fewer than the songs; a song beyond them keeps the players' own
    // choices.
    if (at.item < static_cast<int>(c.forced.size())) {
      const ForcedChoice& forced = c.forced[static_cast<std::size_t>(at.item)];
      for (int p = 0; p < 2; ++p) {
        if (!Active(p)) continue;
        // Element 0 is the difficulty and the rest are the modifiers in slot order.
        Player(p).difficulty = forced[0];
        std::copy(forced.begin() + 1, forced.end(), Player(p).modifiers.begin());
      }
    }
  }
  if (setup_.media) setup_.media->LoadSongImages(song);
  // Needed before RestoreRemembered, which compares against highest_. Restoring in turn comes
  // before the fix, so a player's own difficulty returns before a substitute is looked for.
  highest_ = HighestDifficulty(song, panels_, BothActive());
  RestoreRemembered();
  FixDifficulties();
  ++radarVersion_;
}

void SongSelectScreen::RestoreRemembered() {
  const Song* song = CurrentSong();
  if (song == nullptr) return;
  for (int p = 0; p < 2; ++p) {
    int& remembered = remembered_[static_cast<std::size_t>(p)];
    if (!Active(p) || remembered < 0) continue;
    // A remembered difficulty is kept until a song offers it again, then applied once and
    // forgotten.
    if (remembered <= highest_ && HasChart(*song, panels_, remembered)) {
      Player(p).difficulty = remembered;
      remembered = -1;
    }
  }
}

void SongSelectScreen::FixDifficulties() {
  const Song* song = CurrentSong();
  if (song == nullptr) return;
  highest_ = HighestDifficulty(*song, panels_, BothActive());
  for (int p = 0; p < 2; ++p) {
    if (!Active(p)) continue;
    int d = Player(p).difficulty;
    if (d <= highest_ && HasChart(*song, panels_, d)) continue;
    // Stores only the first difficulty that had to be replaced, so passing several songs without
    // that chart doesn't overwrite the player's own choice with a substitute.
    if (remembered_[static_cast<std::size_t>(p)] < 0) remembered_[static_cast<std::size_t>(p)] = d;
    // Starts one level easier: 2 tries 1 first, while 0 would give -1 and so starts at 1 instead.
    // The loop below then goes upwards and wraps to 0.
    d = (panels_ == 6 ? d % 3 : d % 4) - 1;
    if (d < 0) d = 1;
    // Enough tries to pass each level from 0 to highest_ once; the bound ends the search for a
    // song with no chart for these panels.
    for (int tries = 0; tries <= highest_ + 1; ++tries) {
      if (d > highest_) d = 0;
      if (HasChart(*song, panels_, d)) break;
      ++d;
    }
    Player(p).difficulty = d;
  }
}

void SongSelectScreen::ChangeDifficulty(int player, int step) {
  const Song* song = CurrentSong();
  if (song == nullptr) return;
  const int old = Player(player).difficulty;
  int d = old;
  // Levels without a chart are stepped over: with charts at 0, 1 and 3, going up from 1 lands on
  // 3.
  for (int tries = 0; tries <= highest_; ++tries) {
    d += step;
    if (d < 0) d = highest_;
    if (d > highest_) d = 0;
    if (HasChart(*song, panels_, d)) break;
  }
  if (!HasChart(*song, panels_, d)) d = old;
  Player(player).difficulty = d;
  // A choice made by hand replaces the one waiting to be restored.
  remembered_[static_cast<std::size_t>(player)] = -1;
  // Battle levels are shared: when one player enters or leaves one, the other active player goes
  // along.
  if (d >= kFirstBattleDifficulty || old >= kFirstBattleDifficulty) {
    const int other = 1 - player;
    if (Active(other)) Player(other).difficulty = d;
  }
  Play(kSfxSelect);
  ++radarVersion_;
}

void SongSelectScreen::ShowMessage(std::uint32_t now, std::string text) {
  message_ = std::move(text);
  messageUntil_ = now + kMessageMs;
}

void SongSelectScreen::Start(std::uint32_t now) {
  Settings& s = Settings_();
  CollectionList& list = *setup_.list;
  started_ = true;
  lastFrame_ = now;
  RunTimeSettings& run = RunTime();
  // With sortBy 0 the separated form stands in for the all-music sort; ChangeSort applies the same
  // swap.
  if (run.currentSortMethod == kSortAllMusic && s.sortBy == 0) run.currentSortMethod = kSortAllMusicSeparated;

  // The first song select of a game: nobody has a difficulty yet.
  bool first = list.currentItem == -2;
  for (int p = 0; p < 2; ++p) {
    // Has to look before the next loop fills in the defaults, which would hide that no difficulty
    // was chosen.
    if (Active(p) && Player(p).difficulty < 0) first = true;
  }
  for (int p = 0; p < 2; ++p) {
    if (Player(p).difficulty < 0) Player(p).difficulty = std::clamp<int>(s.defaultDifficulty, 0, 2);
  }
  // Otherwise the cursor returns to the item Choose stored for the first active player.
  if (first) list.currentItem = -2;
  else list.currentItem = Player(Active(0) ? 0 : 1).songIndex;
  // Must be set before Rebuild, which hands the panel count to the list builder.
  panels_ = Active(1) ? Player(1).panels : Player(0).panels;
  extraStage_ = ExtraStageNumber(setup_.stage, s.maxStage);

  LogWrite("Setting up songs...\n");
  Rebuild(1, "", false);
  cursor_ = {0, 0};

  LogWrite("Move collection...?\n");
  WheelPosition at = Position();
  if (list.Count() > 0) {
    // The stored collection index may not fit the newly built list, and an empty collection is
    // passed over for the next one with songs.
    at.collection = std::clamp(at.collection, 0, list.Count() - 1);
    if (list.collections[static_cast<std::size_t>(at.collection)].Count() == 0) {
      const int next = NeighbourCollection(list, at.collection, 1);
      at.collection = next < 0 ? 0 : next;
    }
    const Collection& c = list.collections[static_cast<std::size_t>(at.collection)];
    // A closed folder has only its plate, and a plain collection has no plate at all, so its item
    // starts at 0.
    if (c.folderState == kFolderClosed) at.item = -1;
    else if (c.folderState == kNotFolder && at.item < 0) at.item = 0;
    at.item = std::min(at.item, c.Count() - 1);
    SetPosition(at);
  }
  remembered_ = {-1, -1};

  LogWrite("Load song images...\n");
  TakeCurrentSong(now);
  if (run.currentSortMethod > kSortDifficulty || currentSong_ < 0) LoadCollectionBanner();

  LogWrite("Starting Song Select\n");
  // Widened before multiplying; 60 seconds become 60000 ms.
  remaining_ = static_cast<std::int64_t>(setup_.timeLimitSeconds) * 1000;
  lastStop_ = now;
  bpmCycleStart_ = now;
}

void SongSelectScreen::Frame(std::uint32_t now, std::uint32_t buttons, std::uint32_t functionKeys) {
  if (Done() || !started_) return;
  // After a time-out Start counts as pressed for both players in each frame. The modifier cursors
  // are closed because Start is ignored from an open one.
  if (forced_) {
    buttons |= kMenuStart | (kMenuStart << kMenuPlayer2Shift);
    cursor_ = {0, 0};
  }
  // Lasts a single frame, in which the old song's preview is stopped and no input is read.
  if (state_ == WheelState::kSortChanged) {
    StopPreview(now);
    state_ = WheelState::kIdle;
    StepTimeLimit(now);
    lastFrame_ = now;
    return;
  }
  // Runs before the input, so a move that ends in this frame can be followed by the next without a
  // gap.
  if (state_ == WheelState::kMovingNext || state_ == WheelState::kMovingPrevious) AdvanceMove(now);
  StepTimeLimit(now);
  if (state_ == WheelState::kIdle) {
    HandleFunctionKeys(now, functionKeys);
    HandleIdleInput(now, buttons);
  } else if (state_ == WheelState::kRoulette) {
    RouletteFrame(now, buttons);
  }
  // Tested again because the input above may have started a move or ended the screen.
  if (state_ == WheelState::kIdle) StepPreview(now);
  // Written last: the countdown and the roulette measure their elapsed time from the previous
  // frame.
  lastFrame_ = now;
}

void SongSelectScreen::HandleFunctionKeys(std::uint32_t now, std::uint32_t keys) {
  if ((keys & (kFunctionF3 | kFunctionF4)) && setup_.musicSpeed) {
    int& speed = *setup_.musicSpeed;
    // The speed stays between 1 and 9 and is shown in fifths, so 5 reads "5/5".
    if (keys & kFunctionF3) speed = std::max(1, speed - 1);
    if (keys & kFunctionF4) speed = std::min(9, speed + 1);
    ShowMessage(now, Format("Speed = %d/5", speed));
  }
  if (keys & kFunctionF12) {
    RunTimeSettings& run = RunTime();
    run.assistTick = run.assistTick ? 0 : 1;
    ShowMessage(now, run.assistTick ? "Assist Ticks ON" : "Assist Ticks OFF");
  }
}

void SongSelectScreen::HandleIdleInput(std::uint32_t now, std::uint32_t buttons) {
  std::array<std::uint32_t, 2> m{buttons & 0xFFu, (buttons >> kMenuPlayer2Shift) & 0xFFu};
  if (!BothActive()) {
    const std::uint32_t merged = m[0] | m[1];
    // With one player joined, both pads are merged and steer that player.
    m = Active(1) && !Active(0) ? std::array<std::uint32_t, 2>{0, merged} : std::array<std::uint32_t, 2>{merged, 0};
  }
  auto pressed = [&](int p, std::uint32_t bit) { return Active(p) && (m[static_cast<std::size_t>(p)] & bit) != 0; };
  auto any = [&](std::uint32_t bit) { return pressed(0, bit) || pressed(1, bit); };
  auto open = [&](int p) { return cursor_[static_cast<std::size_t>(p)] != 0; };
  const bool extra = extraStage_ > 0;

  if (any(kMenuLeft) || any(kMenuRight)) {
    // Left wins when both directions are pressed.
    const bool right = !any(kMenuLeft);
    const std::uint32_t bit = right ? kMenuRight : kMenuLeft;
    // Only one open modifier cursor moves per frame, player 2's first. It runs from 1 to 9 and
    // wraps, since 0 means closed. If neither applies, the wheel moves.
    for (int p : {1, 0}) {
      if (pressed(p, bit) && open(p)) {
        int& c = cursor_[static_cast<std::size_t>(p)];
        c = right ? (c == 9 ? 1 : c + 1) : (c == 1 ? 9 : c - 1);
        return;
      }
    }
    StartMove(now, right);
    return;
  }
  if (any(kMenuUp) || any(kMenuDown)) {
    // The extra stage sets difficulty and modifiers itself, so they can't be changed here.
    if (extra) return;
    const bool up = any(kMenuUp);
    const std::uint32_t bit = up ? kMenuUp : kMenuDown;
    for (int p = 0; p < 2; ++p) {
      if (!pressed(p, bit)) continue;
      if (open(p)) {
        // Cursor 1 to 9 stands for slot 0 to 8.
        const int slot = cursor_[static_cast<std::size_t>(p)] - 1;
        std::uint8_t& v = Player(p).modifiers[static_cast<std::size_t>(slot)];
        v = static_cast<std::uint8_t>(StepModifier(v, slot, panels_, up));
      } else {
        ChangeDifficulty(p, up ? -1 : 1);
      }
    }
    return;
  }
  if (any(kMenuUpLeft)) {
    // The sort is locked in the extra stage and once the roulette has settled on a song.
    if (extra || phase_ == RoulettePhase::kStopped) return;
    if ((pressed(0, kMenuUpLeft) && !open(0)) || (pressed(1, kMenuUpLeft) && !open(1))) ChangeSort(now);
    return;
  }
  if (any(kMenuStart) || any(kMenuUpRight)) {
    bool closedPress = false;
    for (int p = 0; p < 2; ++p) {
      if ((pressed(p, kMenuStart) || pressed(p, kMenuUpRight)) && !open(p)) closedPress = true;
    }
    if (!closedPress) return;
    // A folder or roulette plate reacts to one player with a closed cursor. Choosing a song also
    // needs the other cursor closed and a selectable song.
    if (currentSong_ < 0) {
      FolderAction(now);
    } else if (!open(0) && !open(1) && CurrentSong()->selectable) {
      Play(kSfxStart);
      state_ = WheelState::kChosen;
    }
    return;
  }
  if (any(kMenuSelect)) {
    if (extra) return;
    // If both players press Select, only player 1's cursor is toggled.
    const int p = pressed(0, kMenuSelect) ? 0 : 1;
    cursor_[static_cast<std::size_t>(p)] = open(p) ? 0 : 1;
    return;
  }
  // Read from the unsplit buttons, and reached only when none of the menu buttons above was
  // pressed.
  if (buttons & kMenuEscape) state_ = WheelState::kCancelled;
}

void SongSelectScreen::StartMove(std::uint32_t now, bool next) {
  const WheelPosition from = Position();
  target_ = next ? NextItem(*setup_.list, from) : PreviousItem(*setup_.list, from);
  Play(kSfxSwitch);
  moveStart_ = now;
  bpmCycleStart_ = now;
  // A spinning roulette keeps its own state and period.
  if (state_ != WheelState::kRoulette) {
    state_ = next ? WheelState::kMovingNext : WheelState::kMovingPrevious;
    movePeriod_ = kNormalMovePeriod;
  }
  const int song = SongAt(*setup_.list, target_);
  const bool unselectable = song >= 0 && !Table().songs[static_cast<std::size_t>(song)].selectable;
  // The plate only nudges and comes back if the roulette has already settled or the target can't
  // be selected. The cursor then stays, and so do the CD title and the preview.
  bounce_ = phase_ == RoulettePhase::kStopped || unselectable;
  if (phase_ != RoulettePhase::kStopped && !unselectable && currentSong_ >= 0 && setup_.media) {
    setup_.media->ReleaseCdTitle(Table().songs[static_cast<std::size_t>(currentSong_)]);
  }
  if (!bounce_) StopPreview(now);
}

void SongSelectScreen::AdvanceMove(std::uint32_t now) {
  const bool next = state_ != WheelState::kMovingPrevious;
  const double period = next ? movePeriod_ : kNormalMovePeriod;
  // Taken from the time since the move began, not summed per frame, so uneven frames don't change
  // its speed: half a period gives half a plate pitch.
  const int distance = static_cast<int>((now - moveStart_) * static_cast<double>(kPlatePitch) / period);
  const int sign = next ? -1 : 1;
  if (bounce_) {
    if (distance > kPlatePitch) {
      offset_ = 0;
      bounce_ = false;
      if (state_ != WheelState::kRoulette) state_ = WheelState::kIdle;
      return;
    }
    offset_ = sign * (distance <= kBounceTurn ? distance : kPlatePitch - distance);
    return;
  }
  if (distance > kPlatePitch) {
    CompleteStep(now, target_);
    return;
  }
  offset_ = sign * distance;
}

void SongSelectScreen::CompleteStep(std::uint32_t now, WheelPosition to) {
  // The order matters: the old images are released while currentSong_ still names the old song,
  // then the cursor moves, then the new song is taken.
  ReleaseCurrentImages();
  SetPosition(to);
  offset_ = 0;
  TakeCurrentSong(now);
  lastStop_ = now;
  // 255 means the style loop is playing. It ends on reaching a song, whose preview can then start
  // after the usual delay.
  if (currentSong_ >= 0 && previewState_ == 255) {
    if (setup_.media) setup_.media->StopEffect(kSfxStyleLoop);
    previewState_ = 0;
  }
  if (currentSong_ < 0 || SortMethod() > kSortDifficulty) LoadCollectionBanner();
  if (state_ != WheelState::kRoulette) state_ = WheelState::kIdle;
}

void SongSelectScreen::ChangeSort(std::uint32_t now) {
  int method = RunTime().currentSortMethod + 1;
  if (method > kSortPlayersBest) method = kSortAllMusic;
  if (method == kSortAllMusic && Settings_().sortBy == 0) method = kSortAllMusicSeparated;
  RunTime().currentSortMethod = static_cast<std::uint8_t>(method);
  const int old = currentSong_;
  ReleaseCurrentImages();
  const Collection* c = CollectionAt(*setup_.list, Position().collection);
  // Rebuild passes this name on to the builder, so the collection under the cursor is known across
  // the change of sort.
  Player(0).collectionName = c ? c->name : std::string();
  Rebuild(2, "", false);
  TakeCurrentSong(now);
  // Only a different song needs the extra frame that stops the preview; the same song plays on.
  if (currentSong_ != old) state_ = WheelState::kSortChanged;
  if (method > kSortDifficulty || currentSong_ < 0) LoadCollectionBanner();
}

void SongSelectScreen::FolderAction(std::uint32_t now) {
  const Collection* c = CollectionAt(*setup_.list, Position().collection);
  if (c == nullptr) return;
  if (IsRoulette(*c) && Contains(c->name, "ROULETTE")) {
    StartRoulette(now, false, Contains(c->name, "(Folder)"));
    return;
  }
  if (c->folderState == kFolderClosed) {
    // Copied because c points into the list that Rebuild is about to build anew.
    const std::string name = c->name;
    Player(0).collectionName = name;
    Rebuild(2, name, true);
  } else if (c->folderState == kFolderOpen) {
    // The closed folder stays the current collection, so the cursor stays
    // on its plate (an empty name would reopen the first folder).
    Player(0).collectionName = FirstLine(c->name);
    Rebuild(2, "", false);
  } else {
    return;
  }
  TakeCurrentSong(now);
  lastStop_ = now;
  LoadCollectionBanner();
}

bool SongSelectScreen::StartRoulette(std::uint32_t now, bool timedOut, bool currentListOnly) {
  CollectionList& list = *setup_.list;
  // The folder roulette spins over the list as it stands and needs a song outside closed folders:
  // a spin stops only on a song, so without one it would go on forever.
  if (currentListOnly) {
    bool any = false;
    for (const Collection& c : list.collections) {
      if (!IsRoulette(c) && c.Count() > 0 && c.folderState != kFolderClosed) any = true;
    }
    if (!any) return false;
  } else {
    bool any = false;
    for (const Collection& c : list.collections) {
      if (!IsRoulette(c) && c.Count() > 0) any = true;
    }
    if (!any) return false;
    // The full roulette switches to the all-music sort and starts from a random song.
    RunTime().currentSortMethod = kSortAllMusic;
    Rebuild(2, "", false);
    JumpToRandomSong();
  }
  // Set before StartMove, which would otherwise treat this as a normal move and overwrite the
  // period. The phase is also set first, so an earlier stopped roulette doesn't make the first
  // step bounce.
  state_ = WheelState::kRoulette;
  movePeriod_ = kRouletteSlowest;
  phase_ = RoulettePhase::kSpinning;
  // Milliseconds taken off the period per elapsed millisecond, from 5 * 0.01 = 0.05 to 35 * 0.01 =
  // 0.35.
  rouletteRate_ = (Random() * 30 / kRandomMax + 5) * 0.01;
  // After a time-out there is no free spin: it brakes from the start, at the slowest period.
  if (timedOut) {
    phase_ = RoulettePhase::kBraking;
    rouletteRate_ = (Random() * 40 / kRandomMax + 10) * 0.005;
  }
  Play(kSfxStart);
  StartMove(now, true);
  return true;
}

void SongSelectScreen::JumpToRandomSong() {
  CollectionList& list = *setup_.list;
  std::vector<int> candidates;
  for (int ci = 0; ci < list.Count(); ++ci) {
    const Collection& c = list.collections[static_cast<std::size_t>(ci)];
    if (!IsRoulette(c) && c.Count() > 0) candidates.push_back(ci);
  }
  if (candidates.empty()) return;
  // Scales to 0 to n - 1: with n = 10, 16384 gives 5, and 32767 would give 10 but is held at 9.
  auto pick = [&](int n) { return std::min(n - 1, Random() * n / kRandomMax); };
  const int ci = candidates[static_cast<std::size_t>(pick(static_cast<int>(candidates.size())))];
  const Collection& c = list.collections[static_cast<std::size_t>(ci)];
  const int item = pick(c.Count());
  ReleaseCurrentImages();
  SetPosition({ci, item});
  // A song in a closed folder can't be reached by the wheel, so its folder is opened by a second
  // build.
  if (c.folderState == kFolderClosed) {
    Player(0).collectionName = c.name;
    Rebuild(2, c.name, false);
  }
  // Set without loading images or fixing difficulties; the first completed step of the spin does
  // that.
  currentSong_ = SongAt(list, Position());
}

std::string SongSelectScreen::RouletteHint() const {
  if (state_ == WheelState::kRoulette && phase_ == RoulettePhase::kSpinning) return kRouletteStopHint;
  if (state_ == WheelState::kIdle && phase_ == RoulettePhase::kStopped) return kRoulettePlayHint;
  return {};
}

void SongSelectScreen::RouletteFrame(std::uint32_t now, std::uint32_t buttons) {
  const double elapsed = static_cast<double>(now - lastFrame_);
  // Spinning shortens the time per plate down to kRouletteFastest, braking lengthens it up to
  // kRouletteSlowest.
  if (phase_ == RoulettePhase::kSpinning) movePeriod_ = std::max(kRouletteFastest, movePeriod_ - elapsed * rouletteRate_);
  else if (phase_ == RoulettePhase::kBraking) movePeriod_ = std::min(kRouletteSlowest, movePeriod_ + elapsed * rouletteRate_);

  const std::uint32_t go = kMenuStart | kMenuUpRight;
  const bool p1 = Active(0) && (buttons & go);
  const bool p2 = Active(1) && ((buttons >> kMenuPlayer2Shift) & go);
  // A lone player may stop the wheel from either pad.
  const bool single = !BothActive() && ((buttons | (buttons >> kMenuPlayer2Shift)) & go);
  if (phase_ == RoulettePhase::kSpinning && (p1 || p2 || single)) {
    Play(kSfxStart);
    phase_ = RoulettePhase::kBraking;
    // Braking adds between 10 * 0.005 = 0.05 and 50 * 0.005 = 0.25 ms per elapsed millisecond, so
    // the stopping place varies.
    rouletteRate_ = (Random() * 40 / kRandomMax + 10) * 0.005;
  }
  if (buttons & kMenuEscape) {
    state_ = WheelState::kCancelled;
    return;
  }
  const int distance = static_cast<int>((now - moveStart_) * static_cast<double>(kPlatePitch) / movePeriod_);
  if (distance <= kPlatePitch) {
    offset_ = -distance;
    return;
  }
  CompleteStep(now, target_);
  Play(kSfxSwitch);
  // Stops only when slow enough and on a song; on a folder plate the wheel rolls on to the next
  // one.
  if (phase_ == RoulettePhase::kBraking && movePeriod_ > 149.0 && currentSong_ >= 0) {
    phase_ = RoulettePhase::kStopped;
    // Idle again, but the stopped phase remains, so moves bounce and the sort is locked while the
    // song waits for Start.
    state_ = WheelState::kIdle;
    offset_ = 0;
    lastStop_ = now;
    return;
  }
  // The next plate follows directly, without StartMove, which would look at the target and play
  // the sound a second time.
  moveStart_ = now;
  target_ = NextItem(*setup_.list, Position());
}

void SongSelectScreen::StepTimeLimit(std::uint32_t now) {
  if (!TimeLimitOn()) return;
  const CountdownStep step = StepMenuCountdown(remaining_, static_cast<std::int64_t>(now - lastFrame_), MovingOrSpinning());
  if (step.playTimer) Play(kSfxTimer);
  // timedOut_ lets the expiry act once, although the countdown is still stepped in later frames.
  if (!step.expired || timedOut_) return;
  timedOut_ = true;
  // With a song current or the roulette coming to rest, pressing Start from the next frame on is
  // enough to finish.
  if (currentSong_ >= 0 || phase_ == RoulettePhase::kBraking || phase_ == RoulettePhase::kStopped) {
    forced_ = true;
    cursor_ = {0, 0};
  } else if (state_ == WheelState::kIdle) {
    // On a folder plate there is no song to take, so a roulette finds one and the forced Start
    // then chooses it.
    forced_ = true;
    cursor_ = {0, 0};
    // Nothing to spin over (no songs at all): the time-out leaves the screen.
    if (!StartRoulette(now, true, false)) state_ = WheelState::kCancelled;
  }
}

void SongSelectScreen::StepPreview(std::uint32_t now) {
  // Time since the wheel came to rest or, while a preview plays, since it began.
  const std::uint32_t d = now - lastStop_;
  const Song* song = CurrentSong();
  if ((previewState_ == 0 || previewState_ == 255) && d > kPreviewRestartDelay) {
    if (song != nullptr) {
      if (previewState_ == 255 && setup_.media) setup_.media->StopEffect(kSfxStyleLoop);
      previewState_ = 0;
      if (!previewOpen_ && setup_.media && !previewFailed_) {
        previewOpen_ = setup_.media->OpenPreview(*song);
        // Remembers the failure, so that the file isn't tried again each frame; StopPreview clears
        // it.
        previewFailed_ = !previewOpen_;
      }
      if (!previewOpen_) return;
      Song& own = Table().songs[static_cast<std::size_t>(currentSong_)];
      setup_.media->LoadSongImages(own);
      setup_.media->PlayPreview(song->sampleStart);
      previewVolume_ = 100;
      // From here lastStop_ marks the start of the sound, which the sample length below is
      // measured against.
      lastStop_ = now;
      previewState_ = 1;
    } else {
      LoadCollectionBanner();
      // The loop is started once; state 255 keeps later frames from starting it again.
      if (previewState_ == 0) {
        Play(kSfxStyleLoop);
        previewState_ = 255;
      }
    }
    return;
  }
  if (previewState_ == 1 && song != nullptr && static_cast<std::int64_t>(d) > song->sampleLength) {
    // After the sample length the volume falls by 1 per kPreviewFadeMsPerStep, so ten such steps
    // later it is 90. Below 0 the sound stops, the file stays open, and it plays again after the
    // restart delay.
    const int volume = 100 - static_cast<int>((static_cast<std::int64_t>(d) - song->sampleLength) / kPreviewFadeMsPerStep);
    if (volume < 0) {
      if (setup_.media) setup_.media->StopPreview();
      previewState_ = 0;
      previewVolume_ = 0;
      lastStop_ = now;
    } else if (volume != previewVolume_) {
      previewVolume_ = volume;
      if (setup_.media) setup_.media->SetPreviewVolume(volume);
    }
  }
}

void SongSelectScreen::StopPreview(std::uint32_t now) {
  if (previewState_ == 1 && setup_.media) setup_.media->StopPreview();
  if (previewOpen_ && setup_.media) setup_.media->ClosePreview();
  previewOpen_ = false;
  previewFailed_ = false;
  // A style loop (255) is left playing here; CompleteStep, StepPreview and Finish stop it.
  if (previewState_ == 1) previewState_ = 0;
  previewVolume_ = 0;
  lastStop_ = now;
}

std::string CollectionBannerFile(int method, bool byFolder, const std::string& collectionName, bool* skinImage) {
  *skinImage = false;
  if (method == kSortTitle || method == kSortArtist) {
    *skinImage = true;
    return method == kSortTitle ? "banner-title.png" : "banner-artist.png";
  }
  // Sorts beyond the artist sort have no banner file, and the empty name makes the caller release
  // the old one.
  if (method > kSortArtist) return {};
  const std::string name = FirstLine(collectionName);
  // Names come from folders and song files: never let one leave its folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return {};
  // Only the first line of the name is used: "Pack\n12" sorted by folder gives "Songs/Pack.png".
  return (byFolder ? "Songs/" : "Genres/") + name + ".png";
}

void SongSelectScreen::LoadCollectionBanner() {
  if (setup_.media == nullptr) return;
  const Collection* c = CollectionAt(*setup_.list, Position().collection);
  // On a roulette plate the previous banner stays.
  if (c == nullptr || IsRoulette(*c)) return;
  bool skin = false;
  const std::string file = CollectionBannerFile(SortMethod(), Settings_().sortBy == 1, c->name, &skin);
  if (file.empty()) setup_.media->ReleaseCollectionBanner();
  else setup_.media->LoadCollectionBanner(file, skin);
}

void SongSelectScreen::Choose() {
  const Song* song = CurrentSong();
  if (song == nullptr) return;
  const WheelPosition at = Position();
  const Collection* c = CollectionAt(*setup_.list, at.collection);
  for (int p = 0; p < 2; ++p) {
    if (!Active(p)) continue;
    PlayerChoice& player = Player(p);
    // The foot rating is looked up before a battle difficulty is rebased below, as FeetIndex needs
    // the original number.
    const int index = FeetIndex(panels_, player.difficulty);
    const int rating = index >= 0 ? song->feet[static_cast<std::size_t>(index)] : 0;
    player.footRating = static_cast<std::uint8_t>(std::clamp(rating, 0, 255));
    if (player.difficulty >= kFirstBattleDifficulty) {
      // Stored counting from 0, with the style name telling it from a normal difficulty.
      player.difficulty -= kFirstBattleDifficulty;
      player.styleName = "BATTLE";
    } else if (panels_ == 4) {
      player.styleName = "SINGLE";
    }
    // Start reads this item back on the next visit.
    player.songIndex = at.item;
    player.collectionName = c ? c->name : std::string();
  }
  if (song->systemRecord) RaisePlayCounter(*song->systemRecord, RecordStyleIndex(panels_));
}

void SongSelectScreen::Finish() {
  // A second call does nothing, so the play counter isn't raised twice.
  if (finished_) return;
  finished_ = true;
  // A cancelled screen skips this and leaves the players' stored song and the play counter alone.
  if (state_ == WheelState::kChosen) Choose();
  StopPreview(lastFrame_);
  // StopPreview doesn't end the style loop, so it is stopped separately.
  if (previewState_ == 255 && setup_.media) setup_.media->StopEffect(kSfxStyleLoop);
  previewState_ = 0;
  ReleaseCurrentImages();
  if (setup_.media) setup_.media->ReleaseCollectionBanner();
}

}  // namespace kv
