/*
 * Runs the modifier menu as a state machine stepped by a clock and button bits. Frame handles the
 * function keys, the song preview, the players' input and the countdown in that order, and stops
 * doing anything once done_ is set. Edits go straight into the caller's players, settings and
 * speed through the pointers in GameOptionsSetup, so backing out does not undo them. GameOptions
 * builds the setup, calls Start before the loop and Finish after it, and returns the result code.
 */
#include "screens/game_options.h"

#include <algorithm>
#include <memory>

#include "audio/sound_effects.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "common/text.h"
#include "input/menu_input.h"
#include "library/song.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/widgets.h"
#include "screens/game_options_view.h"
#include "screens/menu_media.h"
#include "screens/menu_pieces.h"
#include "screens/screen_loop.h"

namespace kv {

int OptionValueCount(int row, int panels) {
  if (row < 0 || row >= kModifierCount) return 0;
  // Turn depends on the style: with 4 panels it has its full table count, otherwise 3.
  // HandlePlayer uses this count as its upper limit.
  if (row == kModTurn && panels != 4) return 3;
  return kModifierValueCounts[row];
}

GameOptionsScreen::GameOptionsScreen(const GameOptionsSetup& setup) : setup_(setup) {}

bool GameOptionsScreen::Active(int player) const { return Player(player).joined != 0; }
// Player 1's style counts when that player has joined; otherwise player 0's is used, even if
// neither has joined.
int GameOptionsScreen::Panels() const { return Active(1) ? Player(1).panels : Player(0).panels; }

void GameOptionsScreen::Play(int effect) const {
  if (setup_.media) setup_.media->PlayEffect(effect);
}

// Leaves done_, timedOut_ and result_ alone, so a screen object serves for one run. open_ becomes
// true only through a non-null media and song, which is why the preview code may use both once
// open_ is set.
void GameOptionsScreen::Start(std::uint32_t now) {
  lastFrame_ = now;
  row_ = {0, 0};
  finished_ = {false, false};
  remaining_ = static_cast<std::int64_t>(setup_.timeLimitSeconds) * 1000;
  if (setup_.media && setup_.song) open_ = setup_.media->OpenPreview(*setup_.song);
  if (open_) StartPreview(now);
}

void GameOptionsScreen::StartPreview(std::uint32_t now) {
  setup_.media->PlayPreview(setup_.song->sampleStart);
  playing_ = true;
  volume_ = 100;
  playStart_ = now;
}

void GameOptionsScreen::Frame(std::uint32_t now, std::uint32_t buttons, std::uint32_t functionKeys) {
  if (done_) return;
  HandleFunctionKeys(now, functionKeys);
  StepPreview(now);
  HandleInput(buttons);
  // Input comes first, so a player who finishes or backs out in the frame where time runs out
  // keeps that result. The unsigned difference of the clocks stays right when the ms counter
  // wraps.
  if (!done_ && setup_.settings && setup_.settings->timeLimit) {
    const CountdownStep step = StepMenuCountdown(remaining_, static_cast<std::int64_t>(now - lastFrame_), false);
    if (step.playTimer) Play(kSfxTimer);
    if (step.expired && !timedOut_) {
      timedOut_ = true;
      Play(kSfxStart);
      done_ = true;
      result_ = 0;
    }
  }
  lastFrame_ = now;
}

void GameOptionsScreen::HandleFunctionKeys(std::uint32_t now, std::uint32_t keys) {
  // The speed stays within 1..9. Both keys in one frame cancel out, except at 1, where the lower
  // limit holds and F4 then gives 2.
  if ((keys & (kFunctionF3 | kFunctionF4)) && setup_.musicSpeed) {
    int& speed = *setup_.musicSpeed;
    if (keys & kFunctionF3) speed = std::max(1, speed - 1);
    if (keys & kFunctionF4) speed = std::min(9, speed + 1);
    message_ = Format("Speed = %d/5", speed);
    messageUntil_ = now + kMessageMs;
  }
  if ((keys & kFunctionF12) && setup_.runTime) {
    setup_.runTime->assistTick = setup_.runTime->assistTick ? 0 : 1;
    message_ = setup_.runTime->assistTick ? "Assist Ticks ON" : "Assist Ticks OFF";
    messageUntil_ = now + kMessageMs;
  }
}

// Loops the preview: full volume for sampleLength ms, then one volume step down per
// kPreviewFadeMsPerStep, a stop at 0, and a fresh start kOptionsRestartDelay (500 ms) later. The
// volume is sent on only when it changes.
void GameOptionsScreen::StepPreview(std::uint32_t now) {
  if (!open_ || setup_.song == nullptr) return;
  if (!playing_) {
    if (now - stoppedAt_ >= kOptionsRestartDelay) StartPreview(now);
    return;
  }
  const std::int64_t d = static_cast<std::int64_t>(now - playStart_);
  if (d <= setup_.song->sampleLength) return;
  const int volume = 100 - static_cast<int>((d - setup_.song->sampleLength) / kPreviewFadeMsPerStep);
  if (volume <= 0) {
    setup_.media->StopPreview();
    playing_ = false;
    volume_ = 0;
    stoppedAt_ = now;
  } else if (volume != volume_) {
    volume_ = volume;
    setup_.media->SetPreviewVolume(volume);
  }
}

void GameOptionsScreen::HandleInput(std::uint32_t buttons) {
  if (buttons & kMenuEscape) {
    done_ = true;
    result_ = 1;
    return;
  }
  std::array<std::uint32_t, 2> m{buttons & 0xFFu, (buttons >> kMenuPlayer2Shift) & 0xFFu};
  // With one player joined, both halves of the button word are merged for that player, so either
  // side's controls work. With two, each gets their own byte.
  if (!(Active(0) && Active(1))) {
    const std::uint32_t merged = m[0] | m[1];
    m = Active(1) && !Active(0) ? std::array<std::uint32_t, 2>{0, merged} : std::array<std::uint32_t, 2>{merged, 0};
  }
  for (int p = 0; p < 2; ++p) {
    if (Active(p)) HandlePlayer(p, m[static_cast<std::size_t>(p)]);
  }
  // Starts false when nobody has joined; otherwise an empty game would count as finished at once.
  bool all = Active(0) || Active(1);
  for (int p = 0; p < 2; ++p) {
    if (Active(p) && !finished_[static_cast<std::size_t>(p)]) all = false;
  }
  if (all) {
    Play(kSfxStart);
    done_ = true;
    result_ = 0;
  }
}

// The steps act on the same row variable in turn: a move comes first, so Left or Right in the same
// frame changes the row just reached. Down wins over Up when both are set.
void GameOptionsScreen::HandlePlayer(int p, std::uint32_t bits) {
  int& row = row_[static_cast<std::size_t>(p)];
  if (bits & (kMenuDown | kMenuUp)) {
    row = std::clamp(row + ((bits & kMenuDown) ? 1 : -1), 0, kExitRow);
    // Moving off EXIT withdraws the player's READY; pressing Down while on EXIT stays there and
    // keeps it.
    if (row != kExitRow) finished_[static_cast<std::size_t>(p)] = false;
  }
  if ((bits & (kMenuLeft | kMenuRight)) && row < kExitRow) {
    std::uint8_t& value = Player(p).modifiers[static_cast<std::size_t>(row)];
    // The sum is an int, so 0 - 1 gives -1 and clamps to 0 instead of wrapping. A value too high
    // for the style is pulled in as well: Turn at 5 with three values becomes 2 on Right.
    const int changed = std::clamp(value + ((bits & kMenuRight) ? 1 : -1), 0, OptionValueCount(row, Panels()) - 1);
    if (changed != value) {
      value = static_cast<std::uint8_t>(changed);
      Play(kSfxSwitch);
    }
  }
  if (bits & (kMenuStart | kMenuUpRight)) {
    if (row < kExitRow) {
      Play(kSfxStart);
      // Start on the last modifier only moves to EXIT; a further press is needed to finish.
      ++row;
    } else {
      finished_[static_cast<std::size_t>(p)] = true;
    }
  }
}

int GameOptionsScreen::InputMode() const { return kMenuModeJoined; }

// Stops the stream before closing it. Clearing open_ makes a second call do nothing.
void GameOptionsScreen::Finish() {
  if (setup_.media && open_) {
    setup_.media->StopPreview();
    setup_.media->ClosePreview();
  }
  open_ = false;
  playing_ = false;
}

bool GameOptionsScreen::TimeLimitOn() const { return setup_.settings != nullptr && setup_.settings->timeLimit != 0; }

// ---- In the screen loop --------------------------------------------------------

int GameOptions(std::array<PlayerChoice, 2>& players, const Song& song, Settings& settings, RunTimeSettings& runTime,
                int& musicSpeed, ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  // Declared before the screen so that it outlives it: the setup holds a bare pointer to this
  // object.
  std::unique_ptr<MenuMedia> media = MakeGameMenuMedia(devices.audio, SoundsOf(devices), skin);
  GameOptionsSetup setup;
  setup.players = &players;
  setup.song = &song;
  setup.settings = &settings;
  setup.runTime = &runTime;
  setup.musicSpeed = &musicSpeed;
  setup.media = media.get();
  setup.timeLimitSeconds = skin.record.optionsTimeLimit;
  GameOptionsScreen screen(setup);
  {
    GameOptionsView view(skin);
    screen.Start(0);
    RunScreenLoop(screen, view, devices);
  }
  screen.Finish();
  return screen.Result();
}

}  // namespace kv
