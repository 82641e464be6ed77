// The stage's devices in the game: steady clock, FrameClock, the keyboard and
// joysticks through the key map, the audio engine and the sound sets.
#include "audio/audio_library.h"
#include "audio/sound_sets.h"
#include "common/keymap.h"
#include "gameplay/assist_tick.h"
#include "stage/game_stage_devices.h"
#include "stage/stage.h"
#include "input/input_state.h"
#include "input/key_codes.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "platform/window_events.h"
#include "render/video.h"

namespace kv {

// The keyboard is polled once per stage frame: each player's step read and
// the system keys ask for a poll, and a second poll in the same frame would
// end a short tap before the other reader saw it.
void GameStageDevices::FramePoll::Once() {
  // The wait functions made in Devices advance stageFrame, so the first request after a tick polls
  // and later ones in that frame use its state.
  if (polledFrame == stageFrame) return;
  polledFrame = stageFrame;
  input.keyboard.Poll();
}

void GameStageDevices::KeyMapSteps::Poll() { poll.Once(); }
// Goes past the once-a-frame guard and leaves polledFrame alone, so a Poll later in the frame
// still takes place if none has yet.
void GameStageDevices::KeyMapSteps::Peek() { poll.input.keyboard.Peek(); }
bool GameStageDevices::KeyMapSteps::HasFocus() const { return poll.input.windowEvents.WindowHasFocus(); }
bool GameStageDevices::KeyMapSteps::IsDown(int player, Control control) const {
  // The mask keeps the player index at 0 or 1 whatever number comes in.
  return poll.input.controls.Held(poll.keyMap.For(player & 1, control)) != 0;
}

void GameStageDevices::SystemKeys::Poll() { poll.Once(); }
bool GameStageDevices::SystemKeys::HasFocus() const { return poll.input.windowEvents.WindowHasFocus(); }
bool GameStageDevices::SystemKeys::QuitRequested() const { return poll.input.windowEvents.WindowQuitRequested(); }
bool GameStageDevices::SystemKeys::Pressed(int key) {
  // A closed window or quit signal reads as Escape, so a stage that only looks at this key also
  // hears of it. The range check below keeps other keys inside the bindings array.
  if (key == kSysEscape && QuitRequested()) return true;
  if (key < 0 || key >= static_cast<int>(kSystemBindings)) return false;
  return poll.input.controls.Pressed(poll.bindings[static_cast<std::size_t>(key)]) != 0;
}
// Unlike Pressed, this does not count a quit request as Escape.
bool GameStageDevices::SystemKeys::Repeated(int key, std::uint32_t ms) {
  if (key < 0 || key >= static_cast<int>(kSystemBindings)) return false;
  return poll.input.controls.PressOrRepeat(poll.bindings[static_cast<std::size_t>(key)], ms + 1) != 0;
}
std::uint32_t GameStageDevices::SystemKeys::MenuButtons(std::uint32_t ms) {
  return poll.input.menu.Read(kMenuModeBoth, ms, poll.keyMap, poll.bindings[kSysEscape]);
}

namespace {

// One piece of music held as one stream: Open, then Play, then Stop, which the destructor also
// calls. Channel lends a pointer that this object keeps owning, and it is null until an Open
// succeeds.
class EngineMusic final : public StageMusic {
 public:
  explicit EngineMusic(AudioLibrary& audio) : audio_(audio) {}
  ~EngineMusic() override { Stop(); }
  // Returns 1 on success and 0 when no stream could be made. The caller gives up its image and
  // should not read it afterwards.
  int Open(std::vector<std::uint8_t>&& image) override {
    stream_ = audio_.AudioStreamCreateMemory(std::move(image), 0);
    if (!stream_) return 0;
    channel_ = std::make_unique<AudioMusicChannel>(audio_, AudioStreamChannel(stream_));
    return 1;
  }
  MusicChannel* Channel() override { return channel_.get(); }
  int Play() override { return stream_ ? audio_.AudioStreamPlay(stream_, true) : 0; }
  void Stop() override {
    if (!stream_) return;
    const AudioChannel channel = AudioStreamChannel(stream_);
    if (audio_.AudioChannelIsActive(channel) != kAudioChannelStopped) audio_.AudioChannelStop(channel);
    audio_.AudioStreamFree(stream_);
    // Clearing the handle makes a further Stop, such as the destructor's, return at once instead
    // of freeing the stream twice.
    stream_ = AudioStream{};
  }
  bool Active() const override {
    return stream_ && audio_.AudioChannelIsActive(AudioStreamChannel(stream_)) != kAudioChannelStopped;
  }
  double LengthMs() const override {
    const std::int64_t bytes = audio_.AudioStreamGetLength(stream_);
    // A negative byte count means no length and gives 0. Otherwise seconds become milliseconds:
    // 2.5 gives 2500.
    return bytes < 0 ? 0.0 : audio_.AudioChannelBytesToSeconds(AudioStreamChannel(stream_), bytes) * 1000.0;
  }

 private:
  AudioLibrary& audio_;
  AudioStream stream_{};
  std::unique_ptr<AudioMusicChannel> channel_;
};

class SoundSetSounds final : public StageSounds {
 public:
  explicit SoundSetSounds(SoundSets& sets) : sets_(sets) {}
  void Prepare() override { sets_.DecodeAnnouncerSamples(); }
  void Effect(int id) override {
    // Effects go through the worker thread's queue, except the assist tick,
    // which must sound on its beat.
    if (id == kSfxClap) sets_.PlayEffect(id);
    else sets_.Queue().Push(sets_.Effect(id));
  }
  void Announcer(int line) override { sets_.PlayAnnouncerLine(line, true); }

 private:
  SoundSets& sets_;
};

// The sound set's clap, asked of the mixer for an exact output frame.
class EngineTicks final : public TickOutput {
 public:
  EngineTicks(AudioLibrary& audio, SoundSets& sets) : audio_(audio), sets_(sets) {}
  // Falls back to 44100 when the engine reports no positive rate, so callers can work with the
  // result as a rate.
  int OutputRate() const override { return Info().frequency > 0 ? Info().frequency : 44100; }
  std::int64_t NextMixedFrame() const override { return audio_.AudioFramesHanded(); }
  // A buffer of 512 frames and a latency of 1024 give a lead of 1536.
  std::int64_t LeadFrames() const override { return Info().bufferFrames + Info().latencyFrames; }
  void PlayAt(std::int64_t frame) override { audio_.AudioSamplePlayAt(sets_.Effect(kSfxClap), frame); }
  // Has to name the same sample as PlayAt, or the claps asked for there would stay pending.
  void CancelPending() override { audio_.AudioSampleCancelPending(sets_.Effect(kSfxClap)); }

 private:
  AudioLibrary& audio_;
  SoundSets& sets_;
  // Asks the engine at each call and keeps no copy, so the rate and the lead follow its current
  // state.
  AudioInfo Info() const {
    AudioInfo info;
    audio_.AudioGetInfo(info);
    return info;
  }
};

// A key's name for a sentence: the key configuration page's, without its
// brackets ("(space)"), and Enter for the return key.
std::string PlainKeyName(std::string name) {
  // Tested before the brackets come off, since the steps below would turn this name into "Ret.".
  if (name == "(ret.)") return "Enter";
  // The size test leaves "()" whole rather than making it empty. "(space)" becomes "space" here
  // and "Space" on the next line.
  if (name.size() > 2 && name.front() == '(' && name.back() == ')') name = name.substr(1, name.size() - 2);
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

// "Start (Space, Enter) or Escape": the Start keys of the key map.
std::string ErrorScreenKeys(const KeyMap& keyMap) {
  std::string names;
  for (int player = 0; player < 2; ++player) {
    // Only the first key bound to Start is named. A player without a code of at least 1, or with
    // one that KeyName does not know, is left out; if that goes for both, the text is "Start or
    // Escape".
    const int code = keyMap.For(player, kStart).key1;
    std::string name;
    if (code < 1 || !KeyName(code, name)) continue;
    name = PlainKeyName(name);
    if (names.find(name) != std::string::npos) continue;
    names += (names.empty() ? "" : ", ") + name;
  }
  return names.empty() ? "Start or Escape" : "Start (" + names + ") or Escape";
}

}  // namespace

// Keeps the two adapters together behind a pointer, so their types can stay private to this source
// file.
struct GameStageDevices::Sounds {
  Sounds(AudioLibrary& audio, SoundSets& sets) : sounds(sets), ticks(audio, sets) {}
  SoundSetSounds sounds;
  EngineTicks ticks;
};

GameStageDevices::GameStageDevices(AudioLibrary& audio, InputState& input, RandomSource& random, SoundSets& sounds,
                                   KeyMap& keyMap, SystemBindings& systemBindings, Skin& skin, Video& video)
    : poll_{input, keyMap, systemBindings},
      steps_{poll_},
      keys_{poll_},
      audio_(audio),
      sounds_(std::make_unique<Sounds>(audio, sounds)),
      random_(random),
      skin_(skin),
      video_(video) {}

// Defaulted here, where Sounds is a complete type, because the unique_ptr has to be able to delete
// it.
GameStageDevices::~GameStageDevices() = default;

// The result points into this object and its functions capture this, so the object must stay in
// place and outlive every use of it. Each openMusic call makes a new EngineMusic that belongs to
// the caller.
StageDevices GameStageDevices::Devices() {
  StageDevices d;
  d.clock = &SystemClock();
  d.waitForFrame = [this] {
    GameFrameClock().WaitForTick();
    // Counted after the wait, so that the next Poll reads the keyboard anew for the frame that
    // begins.
    ++poll_.stageFrame;
  };
  d.waitForFrameSampling = [this](const std::function<void()>& sample) {
    GameFrameClock().WaitForTick(sample);
    ++poll_.stageFrame;
  };
  d.present = [this] { PresentFrame(video_, poll_.input.windowEvents); };
  d.presentSkipped = [] { GameFrameClock().SignalTick(); };
  // Built once, at this call: a later change of the key map does not alter the text already handed
  // out.
  d.errorScreenKeys = ErrorScreenKeys(poll_.keyMap);
  d.steps = &steps_;
  d.keys = &keys_;
  d.openMusic = [this] { return std::make_unique<EngineMusic>(audio_); };
  d.sounds = &sounds_->sounds;
  d.ticks = &sounds_->ticks;
  d.random = &random_;
  d.skin = &skin_;
  return d;
}

}  // namespace kv
