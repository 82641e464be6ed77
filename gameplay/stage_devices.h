#pragma once
// Everything the stage touches outside the program state: clock, frame
// pacing, presenting, panels, keys, music and sounds. The game passes its
// real devices (stage/game_stage_devices.h); tests and kvrtool pass simulated ones and
// play a whole song faster than real time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/music_channel.h"
#include "gameplay/step_input.h"

namespace kv {

struct Skin;

class Clock;
class RandomSource;
class TickOutput;

// Keys the stage reads besides the step panels.
class StageKeys {
 public:
  virtual ~StageKeys() = default;
  // Reads the devices once per frame.
  virtual void Poll() {}
  virtual bool HasFocus() const { return true; }
  // The window's close button or a quit signal asked the program to end
  // (read with or without the input focus).
  virtual bool QuitRequested() const { return false; }
  // Once per press of a system key (kSysEscape, kSysF1.., kSysPause).
  virtual bool Pressed(int systemKey) = 0;
  // Presses and key repeats (the tempo and GAP keys); ms since the stage began.
  virtual bool Repeated(int systemKey, std::uint32_t /*ms*/) { return Pressed(systemKey); }
  // The menu button set (error screens, the demo's Start).
  virtual std::uint32_t MenuButtons(std::uint32_t ms) = 0;
};

// The music stream of one stage.
class StageMusic {
 public:
  virtual ~StageMusic() = default;
  // Creates the stream from the whole file's bytes; 0 when it cannot be decoded.
  virtual int Open(std::vector<std::uint8_t>&& image) = 0;
  virtual MusicChannel* Channel() = 0;
  // Starts playback from the beginning; 0 on failure.
  virtual int Play() = 0;
  // Stops and frees the stream.
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
  virtual double LengthMs() const = 0;
};

// What the stage plays besides the music.
class StageSounds {
 public:
  virtual ~StageSounds() = default;
  // Before the music starts, with a view: decodes what plays during the
  // stage (a decode inside a stage frame would show as a hitch).
  virtual void Prepare() {}
  virtual void Effect(int /*soundEffectId*/) {}
  virtual void Announcer(int /*announcerLine*/) {}
};

struct StageDevices {
  const Clock* clock = nullptr;
  std::function<void()> waitForFrame;   // the FrameClock tick
  // The same wait in 1 ms steps, calling the function at each step (the
  // stage stamps presses there); waitForFrame when empty.
  std::function<void(const std::function<void()>&)> waitForFrameSampling;
  std::function<void()> present;        // shows the back buffer
  // A frame whose present was skipped (a background layer kept its lock):
  // sets the FrameClock event again so the next frame does not wait a
  // whole period.
  std::function<void()> presentSkipped;
  // The keys that leave the music error screen, as the player knows them.
  std::string errorScreenKeys = "Start or Escape";
  StepInputSource* steps = nullptr;
  StageKeys* keys = nullptr;
  std::function<std::unique_ptr<StageMusic>()> openMusic;
  // Reads the whole music file (1 read, 0 no memory, -1 cannot be opened);
  // ReadMusicImage when empty. A simulated music device may read nothing.
  std::function<int(const std::string& path, std::vector<std::uint8_t>& image)> readMusic;
  StageSounds* sounds = nullptr;
  TickOutput* ticks = nullptr;          // the assist tick, scheduled to the output frame
  // The game's random numbers, reseeded with the stage's start time; a
  // stage given none draws from a source of its own, seeded the same way.
  RandomSource* random = nullptr;
  // The skin the stage's view draws with; a stage without a view needs none.
  Skin* skin = nullptr;
  bool movieThread = true;              // start the movie and animation thread
  // Called after each frame, before it is presented; returning false ends
  // the stage at once (tools that take one picture).
  std::function<bool(std::uint32_t stageClock)> afterDraw;
};

}  // namespace kv
