/*
 * Gives the timing model one view of the music, backed either by a real audio channel or by
 * arithmetic on a clock. The audio version forwards to the library with its channel handle. The
 * simulated one keeps a base, a frame count with the clock time it was taken at, and extrapolates
 * from it at the current rate. Whatever changes the rate or the pause state must therefore move
 * the base first.
 */
#include "gameplay/music_channel.h"

#include <cmath>

#include "platform/clock.h"

namespace kv {

// ---- AudioMusicChannel ------------------------------------------------------

std::int64_t AudioMusicChannel::PositionBytes() const { return audio_.AudioChannelGetPosition(channel_); }
int AudioMusicChannel::SetPositionBytes(std::int64_t bytes) {
  return audio_.AudioChannelSetPosition(channel_, bytes < 0 ? 0 : bytes);
}
double AudioMusicChannel::BytesToSeconds(std::int64_t bytes) const {
  return audio_.AudioChannelBytesToSeconds(channel_, bytes);
}
std::int64_t AudioMusicChannel::SecondsToBytes(double seconds) const {
  return audio_.AudioChannelSecondsToBytes(channel_, seconds);
}
bool AudioMusicChannel::IsPlaying() const {
  // Paused output still counts as playing: the song is paused, not over.
  int state = audio_.AudioChannelIsActive(channel_);
  return state == kAudioChannelPlaying || state == kAudioChannelPaused;
}
int AudioMusicChannel::NativeRate() const { return audio_.AudioChannelGetNativeRate(channel_); }
int AudioMusicChannel::SetRate(int hertz) {
  return audio_.AudioChannelSetAttributes(channel_, hertz, kAudioKeepVolume, kAudioKeepPan);
}
int AudioMusicChannel::SetVolume(int volume) {
  return audio_.AudioChannelSetAttributes(channel_, kAudioKeepFrequency, volume, kAudioKeepPan);
}
double AudioMusicChannel::OutputFrameAt(double seconds) const {
  return audio_.AudioChannelOutputFrameAt(channel_, seconds);
}
void AudioMusicChannel::PauseOutput(bool pause) {
  if (pause) {
    audio_.AudioPause();
  } else {
    audio_.AudioStart();
  }
}

// ---- SimulatedMusicChannel --------------------------------------------------

SimulatedMusicChannel::SimulatedMusicChannel(const Clock& clock, int nativeRate, double lengthMs)
    : clock_(clock),
      nativeRate_(nativeRate > 0 ? nativeRate : 48000),
      rate_(nativeRate_),
      lengthFrames_(lengthMs < 0 ? -1.0 : lengthMs * nativeRate_ / 1000.0),
      baseClock_(clock.Milliseconds()) {}

// Adds the time since the base at the playback rate: 500 ms at 24000 Hz is 12000 frames. While
// paused only the base counts, and a finite song stops at its length.
double SimulatedMusicChannel::FramesNow() const {
  double frames = baseFrames_;
  if (!paused_) frames += static_cast<double>(clock_.Milliseconds() - baseClock_) * rate_ / 1000.0;
  if (lengthFrames_ >= 0 && frames > lengthFrames_) frames = lengthFrames_;
  return frames;
}

void SimulatedMusicChannel::Rebase() {
  // The frames must be read before baseClock_ moves, or the time since the old base would be lost.
  baseFrames_ = FramesNow();
  baseClock_ = clock_.Milliseconds();
}

std::int64_t SimulatedMusicChannel::PositionBytes() const {
  return static_cast<std::int64_t>(std::floor(FramesNow())) * kBytesPerFrame;
}

int SimulatedMusicChannel::SetPositionBytes(std::int64_t bytes) {
  baseFrames_ = static_cast<double>((bytes < 0 ? 0 : bytes) / kBytesPerFrame);
  baseClock_ = clock_.Milliseconds();
  return 1;
}

double SimulatedMusicChannel::BytesToSeconds(std::int64_t bytes) const {
  // Uses the native rate, since a place in the data does not depend on how fast it is played. A
  // partial frame is dropped.
  return static_cast<double>(bytes / kBytesPerFrame) / nativeRate_;
}

std::int64_t SimulatedMusicChannel::SecondsToBytes(double seconds) const {
  // The small addition keeps a product that lands a hair below a whole frame from losing that
  // frame.
  return static_cast<std::int64_t>(std::floor(seconds * nativeRate_ + 1e-9)) * kBytesPerFrame;
}

bool SimulatedMusicChannel::IsPlaying() const { return lengthFrames_ < 0 || FramesNow() < lengthFrames_; }

int SimulatedMusicChannel::SetRate(int hertz) {
  if (hertz <= 0) return 0;
  // Without this, time already played would be recounted at the new rate: after 1000 ms at 48000
  // Hz, a change to 24000 would jump back from frame 48000 to 24000.
  Rebase();
  rate_ = hertz;
  return 1;
}

int SimulatedMusicChannel::SetVolume(int volume) {
  volume_ = volume;
  return 1;
}

void SimulatedMusicChannel::PauseOutput(bool pause) {
  if (pause == paused_) return;
  // Runs under the old pause state: pausing banks the time played, resuming skips the time spent
  // paused.
  Rebase();
  paused_ = pause;
}

}  // namespace kv

namespace kv {

double SimulatedMusicChannel::OutputFrameAt(double seconds) const {
  if (paused_ || seconds < 0) return -1.0;
  // Solves the FramesNow formula for the clock. With native rate 48000, rate 24000 and a base of
  // zero, second 1 is frame 48000, heard at 2000 ms, which is output frame 96000.
  const double clockMs = static_cast<double>(baseClock_) + (seconds * nativeRate_ - baseFrames_) * 1000.0 / rate_;
  return clockMs * nativeRate_ / 1000.0;
}

}  // namespace kv
