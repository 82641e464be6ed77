// The stage's devices in the game: steady clock, FrameClock, the keyboard and
// joysticks through the key map, the audio engine and the sound sets.
#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "audio/sound_effects_queue.h"
#include "audio/sound_effects_variants.h"
#include "common/keymap.h"
#include "gameplay/assist_tick.h"
#include "stage/stage.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/menu_input.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "platform/window_events.h"
#include "render/video.h"

namespace kv {
namespace {

// The keyboard is polled once per stage frame: each player's step read and
// the system keys ask for a poll, and a second poll in the same frame would
// end a short tap before the other reader saw it.
unsigned g_stageFrame = 1;
unsigned g_polledFrame = 0;

void PollOncePerFrame() {
  if (g_polledFrame == g_stageFrame) return;
  g_polledFrame = g_stageFrame;
  PollKeyboard();
}

class KeyMapSteps final : public StepInputSource {
 public:
  const KeyMap* map = nullptr;
  void Poll() override { PollOncePerFrame(); }
  void Peek() override { PeekKeyboard(); }
  bool HasFocus() const override { return WindowHasFocus(); }
  bool IsDown(int player, Control control) const override {
    return ControlHeld(map->For(player & 1, control)) != 0;
  }
};

class SystemKeys final : public StageKeys {
 public:
  KeyMap* map = nullptr;
  SystemBindings* bindings = nullptr;
  void Poll() override { PollOncePerFrame(); }
  bool HasFocus() const override { return WindowHasFocus(); }
  bool Pressed(int key) override {
    if (key == kSysEscape && WindowQuitRequested()) return true;
    if (key < 0 || key >= static_cast<int>(kSystemBindings)) return false;
    return ControlPressed((*bindings)[static_cast<std::size_t>(key)]) != 0;
  }
  bool Repeated(int key, std::uint32_t ms) override {
    if (key < 0 || key >= static_cast<int>(kSystemBindings)) return false;
    return ControlPressOrRepeat((*bindings)[static_cast<std::size_t>(key)], ms + 1) != 0;
  }
  std::uint32_t MenuButtons(std::uint32_t ms) override {
    return ReadMenuInput(kMenuModeBoth, ms, *map, (*bindings)[kSysEscape]);
  }
};

class EngineMusic final : public StageMusic {
 public:
  ~EngineMusic() override { Stop(); }
  int Open(std::vector<std::uint8_t>&& image) override {
    stream_ = AudioStreamCreateMemory(std::move(image), 0);
    if (!stream_) return 0;
    channel_ = std::make_unique<AudioMusicChannel>(AudioStreamChannel(stream_));
    return 1;
  }
  MusicChannel* Channel() override { return channel_.get(); }
  int Play() override { return stream_ ? AudioStreamPlay(stream_, true) : 0; }
  void Stop() override {
    if (!stream_) return;
    const AudioChannel channel = AudioStreamChannel(stream_);
    if (AudioChannelIsActive(channel) != kAudioChannelStopped) AudioChannelStop(channel);
    AudioStreamFree(stream_);
    stream_ = AudioStream{};
  }
  bool Active() const override { return stream_ && AudioChannelIsActive(AudioStreamChannel(stream_)) != kAudioChannelStopped; }
  double LengthMs() const override {
    const std::int64_t bytes = AudioStreamGetLength(stream_);
    return bytes < 0 ? 0.0 : AudioChannelBytesToSeconds(AudioStreamChannel(stream_), bytes) * 1000.0;
  }

 private:
  AudioStream stream_{};
  std::unique_ptr<AudioMusicChannel> channel_;
};

class SoundSetSounds final : public StageSounds {
 public:
  void Effect(int id) override {
    // Effects go through the worker thread's queue, except the assist tick,
    // which must sound on its beat.
    if (id == kSfxClap) PlaySoundEffect(id);
    else QueueSample(SoundEffect(id));
  }
  void Announcer(int line) override { PlayAnnouncerLine(line, true); }
};

// The sound set's clap, asked of the mixer for an exact output frame.
class EngineTicks final : public TickOutput {
 public:
  int OutputRate() const override { return Info().frequency > 0 ? Info().frequency : 44100; }
  std::int64_t NextMixedFrame() const override { return AudioFramesHanded(); }
  std::int64_t LeadFrames() const override { return Info().bufferFrames + Info().latencyFrames; }
  void PlayAt(std::int64_t frame) override { AudioSamplePlayAt(SoundEffect(kSfxClap), frame); }
  void CancelPending() override { AudioSampleCancelPending(SoundEffect(kSfxClap)); }

 private:
  static AudioInfo Info() {
    AudioInfo info;
    AudioGetInfo(info);
    return info;
  }
};

}  // namespace

StageDevices GameStageDevices(KeyMap& keyMap, SystemBindings& systemBindings) {
  static KeyMapSteps steps;
  static SystemKeys keys;
  steps.map = &keyMap;
  keys.map = &keyMap;
  keys.bindings = &systemBindings;
  static SoundSetSounds sounds;
  static EngineTicks ticks;
  StageDevices d;
  d.clock = &SystemClock();
  d.waitForFrame = [] {
    GameFrameClock().WaitForTick();
    ++g_stageFrame;
  };
  d.waitForFrameSampling = [](const std::function<void()>& sample) {
    GameFrameClock().WaitForTick(sample);
    ++g_stageFrame;
  };
  d.present = [] { PresentFrame(); };
  d.steps = &steps;
  d.keys = &keys;
  d.openMusic = [] { return std::make_unique<EngineMusic>(); };
  d.sounds = &sounds;
  d.ticks = &ticks;
  return d;
}

}  // namespace kv
