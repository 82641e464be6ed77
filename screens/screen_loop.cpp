/*
 * Supplies what the menu screen loop runs on: a bundle of callbacks and pointers to the clock,
 * input, video, skin and sounds, plus fallbacks for devices that lack some of them.
 * GameScreenDevices fills the bundle, and its callbacks keep references to the caller's objects,
 * so those must outlive it. The sound set wrapper records a channel when an effect starts, and the
 * later playing and fade queries depend on that record.
 */
#include "screens/screen_loop.h"

#include <array>
#include <chrono>
#include <memory>
#include <thread>

#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "audio/sound_effects_variants.h"
#include "audio/sound_sets.h"
#include "common/keymap.h"
#include "common/log.h"
#include "common/settings.h"
#include "input/input_state.h"
#include "input/key_codes.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "platform/window_events.h"
#include "render/skin.h"
#include "render/video.h"

namespace kv {
namespace {

constexpr int kKeyF3 = 61;
constexpr int kKeyF4 = 62;

// Fresh presses of F3, F4 and F12 since the previous call.
class FunctionKeyEdges {
 public:
  // Keeps a reference, so the keyboard must outlive this object.
  explicit FunctionKeyEdges(const Keyboard& keyboard) : keyboard_(keyboard) {}
  std::uint32_t Read() {
    std::uint32_t keys = 0;
    const bool now[3] = {keyboard_.KeyDown(kKeyF3) != 0, keyboard_.KeyDown(kKeyF4) != 0,
                         keyboard_.KeyDown(kKeyF12) != 0};
    const std::uint32_t bits[3] = {kFunctionF3, kFunctionF4, kFunctionF12};
    for (int k = 0; k < 3; ++k) {
      // Only the change from up to down counts: F3 held over three reads gives 1, 0, 0, and F3
      // with F12 pressed together gives 1 | 4 = 5.
      if (now[k] && !held_[k]) keys |= bits[k];
      held_[k] = now[k];
    }
    return keys;
  }
  // A key must be seen up by one Read before its next press is reported.
  void Reset() { held_ = {true, true, true}; }  // a key already down on entry is no press

 private:
  const Keyboard& keyboard_;
  std::array<bool, 3> held_ = {true, true, true};
};

bool KnownEffect(int id) { return id >= 0 && id < kSoundEffectCount; }

}  // namespace

namespace screen_loop {
std::uint32_t Now(const ScreenDevices& devices) { return devices.clock ? devices.clock->Milliseconds() : 0; }

void NoteButtons(std::uint32_t buttons) {
  if (buttons != 0 && LogMode() == 1) LogPrintf("Menu buttons 0x%x\n", buttons);
}
}  // namespace screen_loop

// Storing the empty skin's address in devices.skin makes later calls return the same object, while
// the shared pointer keeps it alive, also for copies of the devices.
Skin& SkinOf(ScreenDevices& devices) {
  if (devices.skin == nullptr) {
    if (!devices.emptySkin) devices.emptySkin = std::make_shared<Skin>();
    devices.skin = devices.emptySkin.get();
  }
  return *devices.skin;
}

ScreenSounds& SoundsOf(const ScreenDevices& devices) {
  static ScreenSounds silent;
  return devices.sounds ? *devices.sounds : silent;
}

void SoundSetScreenSounds::Effect(int id) {
  const AudioChannel channel = sets_.PlayEffect(id);
  // The id is still passed to the sound set above; only remembering its channel is skipped, as it
  // would index outside the list.
  if (!KnownEffect(id)) return;
  channels_.resize(kSoundEffectCount);
  channels_[static_cast<std::size_t>(id)] = channel;
}

void SoundSetScreenSounds::StopEffect(int id) { sets_.StopEffect(id); }

bool SoundSetScreenSounds::EffectPlaying(int id) {
  // The list stays empty until the first known effect is played, hence the size check.
  if (!KnownEffect(id) || static_cast<std::size_t>(id) >= channels_.size()) return false;
  return sets_.Audio().AudioChannelIsActive(channels_[static_cast<std::size_t>(id)]) == kAudioChannelPlaying;
}

// Volume 100 - elapsed / 10 over one second, then silence.
void SoundSetScreenSounds::FadeOutEffect(int id, std::uint32_t fadeMs) {
  // Blocks the calling thread for the whole fade, so no frame is drawn meanwhile. Without a
  // remembered channel, or with fadeMs 0, it goes straight to the stop.
  const bool known = KnownEffect(id) && static_cast<std::size_t>(id) < channels_.size();
  const AudioChannel channel = known ? channels_[static_cast<std::size_t>(id)] : AudioChannel{};
  if (channel && fadeMs > 0) {
    const std::uint32_t start = SystemMilliseconds();
    for (;;) {
      // Unsigned subtraction keeps the elapsed time right even if the millisecond count wraps.
      const std::uint32_t elapsed = SystemMilliseconds() - start;
      if (elapsed >= fadeMs) break;
      // With fadeMs 500, 125 ms in gives 100 - 12500 / 500 = 75.
      sets_.Audio().AudioChannelSetAttributes(channel, kAudioKeepFrequency,
                                              100 - static_cast<int>(elapsed * 100 / fadeMs), kAudioKeepPan);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sets_.Audio().AudioChannelSetAttributes(channel, kAudioKeepFrequency, 0, kAudioKeepPan);
  }
  sets_.StopEffect(id);
}

void SoundSetScreenSounds::Announcer(int line) { sets_.PlayAnnouncerLine(line, false); }
void SoundSetScreenSounds::StopAnnouncer() { sets_.StopAnnouncerStream(); }

void ReadMenuButtonsFor(ScreenDevices& devices, const PlayerChoice& player1, const PlayerChoice& player2) {
  if (devices.menuPlayers == nullptr) return;
  // Built afresh and assigned whole, so nothing from an earlier choice of players remains.
  MenuPlayers menu;
  menu.player1Active = player1.joined != 0;
  menu.player2Active = player2.joined != 0;
  menu.player1EightPanels = player1.joined != 0 && player1.panels == 8;
  *devices.menuPlayers = menu;
}

ScreenDevices GameScreenDevices(const SettingsRecords& records, InputState& input, RandomSource& random,
                                AudioLibrary& audio, ScreenSounds& sounds, Skin& skin, Video& video) {
  // Shared by the read and reset callbacks below, so that a reset affects the same held-key state
  // the next read compares with.
  auto functionKeys = std::make_shared<FunctionKeyEdges>(input.keyboard);
  ScreenDevices d;
  d.clock = &SystemClock();
  d.waitForFrame = [] { GameFrameClock().WaitForTick(); };
  WindowEvents* events = &input.windowEvents;
  d.present = [&video, events] { PresentFrame(video, *events); };
  d.presentParts = [&video, events](std::span<const ScreenRect> rects) {
    PresentScreenRects(video, *events, rects);
  };
  // Held by pointer, so each read uses the key map's current contents.
  KeyMap* keyMap = &records.keyMap;
  KeyBinding* escape = &records.systemBindings[kSysEscape];
  d.readButtons = [&input, keyMap, escape](int mode, std::uint32_t ms) {
    return input.menu.Read(mode, ms, *keyMap, *escape);
  };
  d.readHeld = [&input, keyMap] { return input.menu.Held(*keyMap); };
  d.menuPlayers = &input.menu.Players();
  d.random = &random;
  d.readFunctionKeys = [functionKeys] { return functionKeys->Read(); };
  d.resetButtons = [&input, functionKeys] {
    input.menu.Reset();
    functionKeys->Reset();
  };
  d.quitRequested = [events] { return events->WindowQuitRequested(); };
  d.pause = [](std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  d.sounds = &sounds;
  d.audio = &audio;
  d.skin = &skin;
  // Copied once here; a later change of the setting needs new devices to show.
  d.showFrameRate = records.settings.ShowFpsOn();
  return d;
}

}  // namespace kv
