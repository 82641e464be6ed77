#pragma once
// The game's own stage devices: steady clock, GameFrameClock, PresentFrame,
// the keyboard and joysticks of the game's input through the key map and
// system bindings, the audio engine, the game's sound sets and the game's
// random numbers. app/ makes one and hands its Devices() to every stage; it
// keeps pointing at the key map and bindings it was made with.
#include <memory>

#include "common/keymap.h"
#include "gameplay/stage_devices.h"

namespace kv {

class AudioLibrary;
class RandomSource;
struct Skin;
class Video;
class SoundSets;
struct InputState;

class GameStageDevices {
 public:
  GameStageDevices(AudioLibrary& audio, InputState& input, RandomSource& random, SoundSets& sounds, KeyMap& keyMap,
                   SystemBindings& systemBindings, Skin& skin, Video& video);
  GameStageDevices(const GameStageDevices&) = delete;
  GameStageDevices& operator=(const GameStageDevices&) = delete;
  ~GameStageDevices();

  // The devices for one stage; they read and play through this object, which
  // must outlive them.
  StageDevices Devices();

 private:
  // The keyboard is polled once per stage frame by whichever reader asks first.
  struct FramePoll {
    InputState& input;
    KeyMap& keyMap;
    SystemBindings& bindings;
    unsigned stageFrame = 1;
    unsigned polledFrame = 0;
    void Once();
  };
  class KeyMapSteps final : public StepInputSource {
   public:
    explicit KeyMapSteps(FramePoll& framePoll) : poll(framePoll) {}
    void Poll() override;
    void Peek() override;
    bool HasFocus() const override;
    bool IsDown(int player, Control control) const override;
    FramePoll& poll;
  };
  class SystemKeys final : public StageKeys {
   public:
    explicit SystemKeys(FramePoll& framePoll) : poll(framePoll) {}
    void Poll() override;
    bool HasFocus() const override;
    bool QuitRequested() const override;
    bool Pressed(int key) override;
    bool Repeated(int key, std::uint32_t ms) override;
    std::uint32_t MenuButtons(std::uint32_t ms) override;
    FramePoll& poll;
  };
  struct Sounds;

  FramePoll poll_;
  KeyMapSteps steps_;
  SystemKeys keys_;
  AudioLibrary& audio_;
  std::unique_ptr<Sounds> sounds_;
  RandomSource& random_;
  Skin& skin_;
  Video& video_;
};

}  // namespace kv
