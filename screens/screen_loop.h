#pragma once
// The one loop every menu screen runs in, over the same devices: the clock,
// the frame wait, presenting, the menu buttons and function keys, the sounds.
// The game's own devices come from GameScreenDevices(); a test puts a
// simulated clock and scripted buttons in their place and runs a whole
// screen without a window.
//
// A screen for RunScreenLoop has Frame(now, buttons) (or Frame(now, buttons,
// functionKeys)) and Done(); it may name its read mode with InputMode()
// (kMenuModeBoth otherwise), and a Frame that returns events with a `sounds`
// list has them played. A view has Draw(screen, now).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "audio/audio_library.h"
#include "common/settings_records.h"
#include "gameplay/player_choice.h"
#include "input/menu_input.h"
#include "render/video.h"
#include "render/widgets.h"
#include "screens/menu_pieces.h"

namespace kv {

class Clock;
class RandomSource;
class SoundSets;
struct Skin;
struct InputState;

// Function keys of a frame (fresh presses), besides the menu buttons.
inline constexpr std::uint32_t kFunctionF3 = 1;
inline constexpr std::uint32_t kFunctionF4 = 2;
inline constexpr std::uint32_t kFunctionF12 = 4;

// What the menu screens play: the sound set's effects and announcer lines.
class ScreenSounds {
 public:
  virtual ~ScreenSounds() = default;
  virtual void Effect(int /*soundEffectId*/) {}
  virtual void StopEffect(int /*soundEffectId*/) {}
  // Whether the effect last played with this id still sounds.
  virtual bool EffectPlaying(int /*soundEffectId*/) { return false; }
  // Lowers the effect's last channel from full volume to silence over ms
  // (real time), then stops it.
  virtual void FadeOutEffect(int soundEffectId, std::uint32_t /*ms*/) { StopEffect(soundEffectId); }
  virtual void Announcer(int /*announcerLine*/) {}
  virtual void StopAnnouncer() {}
};

struct ScreenDevices {
  const Clock* clock = nullptr;
  std::function<void()> waitForFrame;  // the FrameClock tick
  std::function<void()> present;       // shows the back buffer
  // Shows only these parts of the back buffer (null: present the whole).
  std::function<void(std::span<const ScreenRect>)> presentParts;
  // The menu buttons (ReadMenuInput with its mode) at ms since the screen began.
  std::function<std::uint32_t(int mode, std::uint32_t ms)> readButtons;
  // Fresh presses of F3, F4 and F12 (kFunction*) since the last read.
  std::function<std::uint32_t()> readFunctionKeys;
  // A fresh start: forgets held buttons and keys (each loop begins with it).
  std::function<void()> resetButtons;
  // The menu bits of the controls held right now (both players, after a
  // fresh poll; nothing fires): song select's Start held into the options.
  std::function<std::uint32_t()> readHeld;
  // Who the menu buttons are read for; the menus set it as players join
  // and pick a style. Null with scripted buttons.
  MenuPlayers* menuPlayers = nullptr;
  // The window's close button or a quit signal: read as Escape (with
  // kMenuQuitRequest).
  std::function<bool()> quitRequested;
  // Waits ms with the last frame still shown (the pause after a choice).
  std::function<void(std::uint32_t ms)> pause;
  ScreenSounds* sounds = nullptr;      // null: silent
  AudioLibrary* audio = nullptr;       // the engine music and previews play on; null: none
  RandomSource* random = nullptr;      // the game's random numbers; null: the screens' own choices
  Skin* skin = nullptr;                // what the views draw with; null only when nothing is drawn
  std::shared_ptr<Skin> emptySkin;     // made by SkinOf for devices that have no skin
  bool showFrameRate = false;          // "Show FPS" ON: the menu frames-per-second count
  bool songWheelShading = true;        // false with "/noshade": song select's wheel unshaded
  bool draw = true;                    // false: headless, the view is not called
  // Called after each frame is drawn, before it is presented; returning
  // false ends the loop at once (tools that take one picture, tests).
  std::function<bool(std::uint32_t now)> afterDraw;
};

// The sound set, remembering the channel each effect last played on so that
// a screen can tell when it has ended or fade it out.
class SoundSetScreenSounds : public ScreenSounds {
 public:
  explicit SoundSetScreenSounds(SoundSets& sets) : sets_(sets) {}
  void Effect(int id) override;
  void StopEffect(int id) override;
  bool EffectPlaying(int id) override;
  void FadeOutEffect(int id, std::uint32_t fadeMs) override;
  void Announcer(int line) override;
  void StopAnnouncer() override;

 private:
  SoundSets& sets_;
  std::vector<AudioChannel> channels_;
};

// The game's: steady clock, GameFrameClock, PresentFrame on the video, the input's menu
// buttons on the records' key map and the keyboard's function keys, the
// window's quit request, the sounds, the random numbers, the skin and the
// Show FPS setting. The devices keep pointing at the records' key map and at
// the input, random source, engine, sounds and skin.
ScreenDevices GameScreenDevices(const SettingsRecords& records, InputState& input, RandomSource& random,
                                AudioLibrary& audio, ScreenSounds& sounds, Skin& skin, Video& video);

// Tells the devices who the menu buttons are read for: the joined players
// (player 2's controls too when player 1 plays on eight panels).
void ReadMenuButtonsFor(ScreenDevices& devices, const PlayerChoice& player1, const PlayerChoice& player2);

// The devices' sounds, or a silent set when they have none.
ScreenSounds& SoundsOf(const ScreenDevices& devices);
// The skin the views are made with: the devices' own, or for headless
// devices without one an empty skin they keep (nothing is loaded into it
// unless something draws).
Skin& SkinOf(ScreenDevices& devices);

namespace screen_loop {

// The verbose log lists the menu buttons of every frame that has some, so
// that a script driving the game can wait for each press to be taken before
// it sends the next.
void NoteButtons(std::uint32_t buttons);

template <typename Screen>
int InputModeOf(const Screen& screen) {
  if constexpr (requires { screen.InputMode(); }) {
    return screen.InputMode();
  } else {
    return kMenuModeBoth;
  }
}

template <typename Screen>
auto RunFrame(Screen& screen, std::uint32_t now, std::uint32_t buttons, std::uint32_t keys) {
  if constexpr (requires { screen.Frame(now, buttons, keys); }) {
    return screen.Frame(now, buttons, keys);
  } else {
    return screen.Frame(now, buttons);
  }
}

template <typename Events>
void PlayEvents(const Events& events, ScreenDevices& devices) {
  if constexpr (requires { events.menuPlayers; }) {
    if (events.menuPlayers && devices.menuPlayers) *devices.menuPlayers = *events.menuPlayers;
  }
  if constexpr (requires { events.sounds; }) {
    if (devices.sounds == nullptr) return;
    for (int id : events.sounds) devices.sounds->Effect(id);
  }
}

std::uint32_t Now(const ScreenDevices& devices);

}  // namespace screen_loop

// Runs frames until the screen is done: Frame(now, buttons[, keys]), Draw,
// the frame rate, wait for the tick, present, read the buttons for the next
// frame. now is ms since the loop began.
template <typename Screen, typename View>
void RunScreenLoop(Screen& screen, View& view, ScreenDevices& devices) {
  const std::uint32_t start = screen_loop::Now(devices);
  MenuFrameRate frameRate;
  std::uint32_t buttons = 0, keys = 0;
  if (devices.resetButtons) devices.resetButtons();
  for (;;) {
    const std::uint32_t now = screen_loop::Now(devices) - start;
    if constexpr (std::is_void_v<decltype(screen_loop::RunFrame(screen, now, buttons, keys))>) {
      screen_loop::RunFrame(screen, now, buttons, keys);
    } else {
      screen_loop::PlayEvents(screen_loop::RunFrame(screen, now, buttons, keys), devices);
    }
    if (screen.Done()) break;
    if (devices.draw) {
      view.Draw(screen, now);
      const bool timerShown = devices.skin != nullptr && TakeMenuTimerShown(*devices.skin);
      if (devices.showFrameRate && devices.skin != nullptr) {
        frameRate.Count(now);
        DrawMenuFrameRate(*devices.skin, frameRate, timerShown);
      }
    }
    if (devices.afterDraw && !devices.afterDraw(now)) break;
    if (devices.waitForFrame) devices.waitForFrame();
    if (devices.present) devices.present();
    if (devices.quitRequested && devices.quitRequested()) {
      buttons = kMenuEscape | kMenuQuitRequest;
      keys = 0;
      continue;
    }
    buttons = devices.readButtons ? devices.readButtons(screen_loop::InputModeOf(screen), now) : 0;
    screen_loop::NoteButtons(buttons);
    keys = devices.readFunctionKeys ? devices.readFunctionKeys() : 0;
  }
}

}  // namespace kv
