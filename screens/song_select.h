#pragma once
// Song select: the wheel of collections and songs on which the players of a
// normal game choose the next stage's song, their difficulties and their
// modifiers. SongSelectScreen is the screen's whole state and input handling,
// driven one frame at a time with a button mask and a clock in ms, so that a
// test runs it without a window; song_select_view.h draws it; SelectSong runs
// it in the screen loop for the main flow.
#include "common/settings.h"
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "gameplay/player_choice.h"
#include "library/chart_index.h"
#include "library/collections.h"
#include "library/profiles.h"
#include "screens/menu_pieces.h"
#include "screens/screen_loop.h"

namespace kv {

struct GameLibrary;
class MenuMedia;

enum class WheelState { kIdle, kMovingNext, kMovingPrevious, kSortChanged, kRoulette, kChosen, kCancelled };
enum class RoulettePhase { kSpinning, kBraking, kStopped };

inline constexpr int kPlatePitch = 43;
inline constexpr double kNormalMovePeriod = 75.0;
inline constexpr double kRouletteSlowest = 150.0;
inline constexpr double kRouletteFastest = 5.0;
inline constexpr int kPreviewRestartDelay = 128;
inline constexpr std::int64_t kPlayCounterStep = 32;
// The roulette's two Starts, told on screen: one stops the spin, the next
// plays the song it stopped on.
inline constexpr const char* kRouletteStopHint = "Press START to stop the roulette";
inline constexpr const char* kRoulettePlayHint = "Press START to play this song";

// A place on the wheel: a collection and an item (-1 its folder plate).
struct WheelPosition {
  int collection = 0;
  int item = -1;
  friend bool operator==(const WheelPosition&, const WheelPosition&) = default;
};

// ---- Rules shared with other screens and the tests -------------------------
// Records style index: 0 (4 panels), 1 (8), 2 (6).
int RecordStyleIndex(int panels);
bool HasChart(const Song& song, int panels, int difficulty);
// Highest selectable difficulty: 2 or 3, or 4..6 when both play and battle
// charts exist.
int HighestDifficulty(const Song& song, int panels, bool bothActive);
// Highest value of a modifier slot in a style.
int ModifierLimit(int slot, int panels);
// One step of a modifier value (up = +1), wrapping; Turn skips LEFT outside
// the 4-panel style.
int StepModifier(int value, int slot, int panels, bool up);
// "1.5x,MIRROR,P.DROP"-style text of the active modifiers.
std::string ModifierText(const std::array<std::uint8_t, kModifierCount>& modifiers);
// Next / previous item in list order, skipping empty collections.
WheelPosition NextItem(const CollectionList& list, WheelPosition at);
WheelPosition PreviousItem(const CollectionList& list, WheelPosition at);
// Song table index at a position, or -1 on a plate (or a roulette entry).
int SongAt(const CollectionList& list, WheelPosition at);
// x of a plate on the wheel's curve at vertical position 0..476.
int WheelCurveX(int index);
// BPM shown c ms into the 8-second cycle, and its colour.
int ShownBpm(int minBpm, int maxBpm, std::uint32_t cycleMs);
std::uint32_t BpmColour(int bpm);
// Scroll bar thumb y.
int ScrollThumbY(int position, int total, bool courseMode);
// Alpha of the wheel's shading at plate x.
int ShadeAlpha(int x);
// Stage number beyond a limited stage count, else 0.
int ExtraStageNumber(int stage, int maxStage);
// The banner of a collection plate: a game-folder file, a skin file
// (skinImage set) or none (empty).
std::string CollectionBannerFile(int method, bool byFolder, const std::string& collectionName, bool* skinImage);

// The screen's state for one call of SelectSong.
struct SongSelectSetup {
  std::array<PlayerChoice, 2>* players = nullptr;
  int stage = 1;
  CollectionList* list = nullptr;
  CollectionContext* context = nullptr;  // table, settings, records
  std::vector<Profile>* profiles = nullptr;  // where the players' profile indexes point (null: none)
  MenuMedia* media = nullptr;            // sounds, preview and images (may be null)
  std::function<int()> random;           // 0..32767; the context's when empty
  int timeLimitSeconds = 60;
  int* musicSpeed = nullptr;             // F3/F4, 1..9; the keys do nothing when null
  // The roulette's phase from the previous run of the screen in this
  // SelectSong: a stopped roulette keeps the wheel locked.
  RoulettePhase phase = RoulettePhase::kSpinning;
  bool noShade = false;                  // "/noshade"
};

class SongSelectScreen {
 public:
  explicit SongSelectScreen(const SongSelectSetup& setup);

  // Screen set-up (images, limits, list build, positioning); now = screen clock.
  void Start(std::uint32_t now);
  // One frame: the move in progress, the time limit, the input, the preview.
  void Frame(std::uint32_t now, std::uint32_t buttons, std::uint32_t functionKeys = 0);
  // Leaving: on kChosen the players' setups and the play counter; both
  // ways the preview, the loop music and the song's images stop.
  void Finish();
  // The ReadMenuInput mode the next frame wants (2 idle, 0 in the roulette).
  int InputMode() const;
  bool Done() const { return state_ == WheelState::kChosen || state_ == WheelState::kCancelled; }

  // ---- Read by the view and the tests ----
  WheelState State() const { return state_; }
  RoulettePhase Phase() const { return phase_; }
  const CollectionList& List() const { return *setup_.list; }
  WheelPosition Position() const;
  int CurrentSongIndex() const { return currentSong_; }
  const Song* CurrentSong() const;
  int ScrollOffset() const { return offset_; }
  double MovePeriod() const { return movePeriod_; }
  const std::array<PlayerChoice, 2>& Players() const { return *setup_.players; }
  const std::vector<Profile>* Profiles() const { return setup_.profiles; }
  bool Active(int player) const;
  bool BothActive() const { return Active(0) && Active(1); }
  int Panels() const { return panels_; }
  int Base() const { return StyleBase(panels_); }
  int Stage() const { return setup_.stage; }
  int ExtraStage() const { return extraStage_; }
  int ModifierCursor(int player) const { return cursor_[static_cast<std::size_t>(player)]; }
  int RememberedDifficulty(int player) const { return remembered_[static_cast<std::size_t>(player)]; }
  int Highest() const { return highest_; }
  std::int64_t RemainingMs() const { return remaining_; }
  bool TimeLimitOn() const;
  bool ForcedConfirm() const { return forced_; }
  int PreviewState() const { return previewState_; }
  int PreviewVolume() const { return previewVolume_; }
  std::uint32_t BpmCycleStart() const { return bpmCycleStart_; }
  const std::string& Message() const { return message_; }
  bool MessageShown(std::uint32_t now) const { return !message_.empty() && now < messageUntil_; }
  // What Start does now in the roulette (kRouletteStopHint or
  // kRoulettePlayHint), or empty while it brakes and outside it.
  std::string RouletteHint() const;
  int SortMethod() const;
  bool MovingOrSpinning() const;
  // Raised whenever the players' radars need drawing again.
  int RadarVersion() const { return radarVersion_; }
  // The roulette entry's plate is under the cursor.
  bool OnRoulettePlate() const;
  bool OnPlate() const { return currentSong_ < 0; }
  // Position p of the scroll bar (songs before the current collection plus the item).
  int ScrollPosition() const;
  const SongTable& Songs() const { return Table(); }
  bool NoShading() const { return setup_.noShade; }
  // The settings' "Max Stage" (the stage header).
  int MaxStage() const;

 private:
  Settings& Settings_() const;
  RunTimeSettings& RunTime() const;
  SongTable& Table() const;
  PlayerChoice& Player(int p) const { return (*setup_.players)[static_cast<std::size_t>(p)]; }
  int Random() const;
  void Play(int effect) const;
  void Rebuild(int mode, const std::string& openFolder, bool folderOperation);
  void SetPosition(WheelPosition at);
  void TakeCurrentSong(std::uint32_t now);
  void ReleaseCurrentImages();
  void FixDifficulties();
  void RestoreRemembered();
  void ChangeDifficulty(int player, int step);
  void HandleIdleInput(std::uint32_t now, std::uint32_t buttons);
  void HandleFunctionKeys(std::uint32_t now, std::uint32_t keys);
  void StartMove(std::uint32_t now, bool next);
  void AdvanceMove(std::uint32_t now);
  void CompleteStep(std::uint32_t now, WheelPosition to);
  void ChangeSort(std::uint32_t now);
  void FolderAction(std::uint32_t now);
  bool StartRoulette(std::uint32_t now, bool timedOut, bool currentListOnly);
  void RouletteFrame(std::uint32_t now, std::uint32_t buttons);
  void JumpToRandomSong();
  void StepTimeLimit(std::uint32_t now);
  void StepPreview(std::uint32_t now);
  void StopPreview(std::uint32_t now);
  void LoadCollectionBanner();
  void Choose();
  void ShowMessage(std::uint32_t now, std::string text);

  SongSelectSetup setup_;
  WheelState state_ = WheelState::kIdle;
  RoulettePhase phase_ = RoulettePhase::kSpinning;
  int currentSong_ = -1;
  int panels_ = 4;
  int extraStage_ = 0;
  int highest_ = 2;
  std::array<int, 2> cursor_{};
  std::array<int, 2> remembered_{-1, -1};
  std::uint32_t moveStart_ = 0;
  double movePeriod_ = kNormalMovePeriod;
  int offset_ = 0;
  WheelPosition target_;
  bool bounce_ = false;
  double rouletteRate_ = 0.0;
  std::uint32_t lastFrame_ = 0;
  bool started_ = false;
  int previewState_ = 0;
  int previewVolume_ = 0;
  bool previewOpen_ = false;
  bool previewFailed_ = false;
  std::uint32_t lastStop_ = 0;
  std::uint32_t bpmCycleStart_ = 0;
  std::int64_t remaining_ = 60000;
  bool timedOut_ = false;
  bool forced_ = false;
  std::string message_;
  std::uint32_t messageUntil_ = 0;
  int radarVersion_ = 0;
  bool finished_ = false;
};

// The screen the players reach by holding Start as they choose a song (the
// game options): 1 when they backed out to the wheel.
using SongOptionsScreen = std::function<int(std::array<PlayerChoice, 2>& players, const Song& song)>;

// The game's song select for the main flow: runs the screen, and the
// options screen when Start is held after the choice (not on an extra
// stage); F3/F4 change musicSpeed (1..9). 1 when a song was chosen, 0 when
// the players backed out. Start is read through the devices.
int SelectSong(std::array<PlayerChoice, 2>& players, int stage, GameLibrary& library,
               const SongOptionsScreen& optionsScreen, int& musicSpeed, const SettingsRecords& records,
               ScreenDevices& devices);
// The song the last SelectSong chose (the library's collection list and the
// settings' folder with its cursor), or null.
Song* SelectedSong(GameLibrary& library, const Settings& settings);
}  // namespace kv
