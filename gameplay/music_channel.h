#pragma once
// The stage's view of the music: a channel whose position is read every
// frame, with the few controls the timing model needs. The stage backs it
// with the audio layer (AudioMusicChannel); tests and kvrtool back it with
// SimulatedMusicChannel, which follows a simulated clock.
#include <cstdint>

#include "audio/audio_library.h"

namespace kv {

class Clock;

class MusicChannel {
 public:
  virtual ~MusicChannel() = default;
  // Position being heard, in bytes of decoded data; negative when unknown.
  virtual std::int64_t PositionBytes() const = 0;
  virtual int SetPositionBytes(std::int64_t bytes) = 0;
  virtual double BytesToSeconds(std::int64_t bytes) const = 0;
  virtual std::int64_t SecondsToBytes(double seconds) const = 0;
  virtual bool IsPlaying() const = 0;
  virtual int NativeRate() const = 0;
  virtual int SetRate(int hertz) = 0;
  virtual int SetVolume(int volume) = 0;
  // Pauses or resumes all sound output (the pause key).
  virtual void PauseOutput(bool pause) = 0;
  // Output frame (fractional) at which the channel will play `seconds` of
  // its data at its current rate; negative when not known (not playing).
  virtual double OutputFrameAt(double /*seconds*/) const { return -1.0; }
  // The engine's channel behind it (its waveform and spectrum feed the
  // visualization plug-ins); none for a channel without sound.
  virtual AudioChannel Audio() const { return AudioChannel{}; }
};

// A stream channel of the audio engine (which must outlive it).
class AudioMusicChannel final : public MusicChannel {
 public:
  AudioMusicChannel(AudioLibrary& audio, AudioChannel channel) : audio_(audio), channel_(channel) {}
  std::int64_t PositionBytes() const override;
  int SetPositionBytes(std::int64_t bytes) override;
  double BytesToSeconds(std::int64_t bytes) const override;
  std::int64_t SecondsToBytes(double seconds) const override;
  bool IsPlaying() const override;
  int NativeRate() const override;
  int SetRate(int hertz) override;
  int SetVolume(int volume) override;
  void PauseOutput(bool pause) override;
  double OutputFrameAt(double seconds) const override;
  AudioChannel Audio() const override { return channel_; }

 private:
  AudioLibrary& audio_;
  AudioChannel channel_;
};

// A music channel without sound: 16-bit stereo data at `nativeRate`, whose
// position advances with `clock` at the channel's rate while it plays.
// It starts playing when it is created (as the stage starts its stream) and
// stops once `lengthMs` of music have played (a negative length never ends).
// Its output runs at the native rate from clock 0: output frame = clock ms
// x native rate / 1000.
class SimulatedMusicChannel final : public MusicChannel {
 public:
  static constexpr int kBytesPerFrame = 4;
  SimulatedMusicChannel(const Clock& clock, int nativeRate, double lengthMs);

  std::int64_t PositionBytes() const override;
  int SetPositionBytes(std::int64_t bytes) override;
  double BytesToSeconds(std::int64_t bytes) const override;
  std::int64_t SecondsToBytes(double seconds) const override;
  bool IsPlaying() const override;
  int NativeRate() const override { return nativeRate_; }
  int SetRate(int hertz) override;
  int SetVolume(int volume) override;
  void PauseOutput(bool pause) override;
  double OutputFrameAt(double seconds) const override;

  int Rate() const { return rate_; }
  int Volume() const { return volume_; }

 private:
  // Frames played at the clock's current time.
  double FramesNow() const;
  void Rebase();  // banks the frames played so far at the current time

  const Clock& clock_;
  int nativeRate_;
  int rate_;
  int volume_ = 100;
  double lengthFrames_;
  bool paused_ = false;
  double baseFrames_ = 0.0;     // frames played up to baseClock_
  std::uint32_t baseClock_ = 0;
};

}  // namespace kv
