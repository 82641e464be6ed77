#include "screens/screen_loop.h"

#include <array>
#include <chrono>
#include <memory>
#include <thread>

#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "audio/sound_effects_variants.h"
#include "common/log.h"
#include "common/settings.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "platform/window_events.h"
#include "render/video.h"

namespace kv {
namespace {

constexpr int kKeyF3 = 61;
constexpr int kKeyF4 = 62;

// Fresh presses of F3, F4 and F12 since the previous call.
class FunctionKeyEdges {
 public:
  std::uint32_t Read() {
    std::uint32_t keys = 0;
    const bool now[3] = {KeyDown(kKeyF3) != 0, KeyDown(kKeyF4) != 0, KeyDown(kKeyF12) != 0};
    const std::uint32_t bits[3] = {kFunctionF3, kFunctionF4, kFunctionF12};
    for (int k = 0; k < 3; ++k) {
      if (now[k] && !held_[k]) keys |= bits[k];
      held_[k] = now[k];
    }
    return keys;
  }
  void Reset() { held_ = {true, true, true}; }  // a key already down on entry is no press

 private:
  std::array<bool, 3> held_ = {true, true, true};
};

// The sound set, remembering the channel each effect last played on so that
// a screen can tell when it has ended or fade it out.
class SoundSetScreenSounds : public ScreenSounds {
 public:
  void Effect(int id) override {
    const AudioChannel channel = PlaySoundEffect(id);
    if (Known(id)) channels_[static_cast<std::size_t>(id)] = channel;
  }
  void StopEffect(int id) override { StopSoundEffect(id); }
  bool EffectPlaying(int id) override {
    return Known(id) && AudioChannelIsActive(channels_[static_cast<std::size_t>(id)]) == kAudioChannelPlaying;
  }
  // Volume 100 - elapsed / 10 over one second, then silence.
  void FadeOutEffect(int id, std::uint32_t fadeMs) override {
    const AudioChannel channel = Known(id) ? channels_[static_cast<std::size_t>(id)] : AudioChannel{};
    if (channel && fadeMs > 0) {
      const std::uint32_t start = SystemMilliseconds();
      for (;;) {
        const std::uint32_t elapsed = SystemMilliseconds() - start;
        if (elapsed >= fadeMs) break;
        AudioChannelSetAttributes(channel, kAudioKeepFrequency, 100 - static_cast<int>(elapsed * 100 / fadeMs),
                                  kAudioKeepPan);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      AudioChannelSetAttributes(channel, kAudioKeepFrequency, 0, kAudioKeepPan);
    }
    StopSoundEffect(id);
  }
  void Announcer(int line) override { PlayAnnouncerLine(line, false); }
  void StopAnnouncer() override { StopAnnouncerStream(); }

 private:
  static bool Known(int id) { return id >= 0 && id < kSoundEffectCount; }
  std::array<AudioChannel, kSoundEffectCount> channels_{};
};

}  // namespace

namespace screen_loop {
std::uint32_t Now(const ScreenDevices& devices) { return devices.clock ? devices.clock->Milliseconds() : 0; }

void NoteButtons(std::uint32_t buttons) {
  if (buttons != 0 && LogMode() == 1) LogPrintf("Menu buttons 0x%x\n", buttons);
}
}  // namespace screen_loop

ScreenSounds& SoundsOf(const ScreenDevices& devices) {
  static ScreenSounds silent;
  return devices.sounds ? *devices.sounds : silent;
}

ScreenDevices GameScreenDevices(const SettingsRecords& records) {
  static SoundSetScreenSounds sounds;
  auto functionKeys = std::make_shared<FunctionKeyEdges>();
  ScreenDevices d;
  d.clock = &SystemClock();
  d.waitForFrame = [] { GameFrameClock().WaitForTick(); };
  d.present = [] { PresentFrame(); };
  KeyMap* keyMap = &records.keyMap;
  KeyBinding* escape = &records.systemBindings[kSysEscape];
  d.readButtons = [keyMap, escape](int mode, std::uint32_t ms) { return ReadMenuInput(mode, ms, *keyMap, *escape); };
  d.readFunctionKeys = [functionKeys] { return functionKeys->Read(); };
  d.resetButtons = [functionKeys] {
    ResetMenuInput();
    functionKeys->Reset();
  };
  d.quitRequested = [] { return WindowQuitRequested(); };
  d.pause = [](std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  d.sounds = &sounds;
  d.showFrameRate = records.settings.ShowFpsOn();
  return d;
}

}  // namespace kv
