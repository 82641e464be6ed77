#pragma once
// The game options screen song select opens when Start is held after a
// song was chosen: each joined player sets the nine modifiers on rows of
// values while the song's preview plays. GameOptionsScreen is its state and
// input handling, one frame at a time (buttons and a clock in ms);
// game_options_view.h draws it; GameOptions runs it in the screen loop.
#include <array>
#include <cstdint>
#include <string>

#include "gameplay/player_choice.h"

namespace kv {

class MenuMedia;
struct ScreenDevices;
struct Settings;
struct RunTimeSettings;
struct Song;

inline constexpr int kOptionRows = 10;  // nine modifiers and EXIT
inline constexpr int kExitRow = 9;
inline constexpr const char* kOptionRowNames[kOptionRows] = {
    "Speed", "Boost", "Appearance", "Turn", "Other", "Dark", "Scroll", "Freeze Arrows", "Power", "EXIT"};
inline constexpr int kOptionsRestartDelay = 500;

// Number of values a row offers in a style (Turn: three outside 4 panels).
int OptionValueCount(int row, int panels);

struct GameOptionsSetup {
  std::array<PlayerChoice, 2>* players = nullptr;
  const Song* song = nullptr;        // its preview plays
  Settings* settings = nullptr;      // Time Limit
  RunTimeSettings* runTime = nullptr;  // the assist tick (F12)
  MenuMedia* media = nullptr;  // may be null
  int timeLimitSeconds = 30;
  int* musicSpeed = nullptr;         // F3/F4
};

class GameOptionsScreen {
 public:
  explicit GameOptionsScreen(const GameOptionsSetup& setup);
  void Start(std::uint32_t now);
  void Frame(std::uint32_t now, std::uint32_t buttons, std::uint32_t functionKeys = 0);
  // Stops and closes the preview.
  void Finish();
  bool Done() const { return done_; }
  int InputMode() const;  // joined players only
  // 0 finished (or timed out), 1 backed out.
  int Result() const { return result_; }

  int Row(int player) const { return row_[static_cast<std::size_t>(player)]; }
  bool PlayerFinished(int player) const { return finished_[static_cast<std::size_t>(player)]; }
  bool Active(int player) const;
  int Panels() const;
  const std::array<PlayerChoice, 2>& Players() const { return *setup_.players; }
  std::int64_t RemainingMs() const { return remaining_; }
  bool TimeLimitOn() const;
  int PreviewVolume() const { return volume_; }
  bool PreviewPlaying() const { return playing_; }
  const std::string& Message() const { return message_; }
  bool MessageShown(std::uint32_t now) const { return !message_.empty() && now < messageUntil_; }

 private:
  PlayerChoice& Player(int p) const { return (*setup_.players)[static_cast<std::size_t>(p)]; }
  void Play(int effect) const;
  void HandleInput(std::uint32_t buttons);
  void HandlePlayer(int p, std::uint32_t bits);
  void StepPreview(std::uint32_t now);
  void StartPreview(std::uint32_t now);
  void HandleFunctionKeys(std::uint32_t now, std::uint32_t keys);

  GameOptionsSetup setup_;
  std::array<int, 2> row_{};
  std::array<bool, 2> finished_{};
  std::int64_t remaining_ = 30000;
  std::uint32_t lastFrame_ = 0;
  bool open_ = false;
  bool playing_ = false;
  int volume_ = 0;
  std::uint32_t playStart_ = 0;
  std::uint32_t stoppedAt_ = 0;
  bool done_ = false;
  bool timedOut_ = false;
  int result_ = 0;
  std::string message_;
  std::uint32_t messageUntil_ = 0;
};

// The game's game options screen on the song just chosen, in the screen
// loop, over the game's settings; F3/F4 change musicSpeed (1..9). The same
// result codes.
int GameOptions(std::array<PlayerChoice, 2>& players, const Song& song, Settings& settings, RunTimeSettings& runTime,
                int& musicSpeed, ScreenDevices& devices);

}  // namespace kv
