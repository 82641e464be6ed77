#pragma once
// The mixer: every sample playback and stream, resampled to the output
// rate with linear interpolation, volume ramps, pan, master volume and the
// soft limiter. Not thread-safe by itself: the engine holds its lock around
// every call. Positions are in source frames; "heard" arguments are output
// frame indexes from HeardPosition.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "audio/limiter.h"
#include "audio/pcm_data.h"
#include "audio/stream_source.h"

namespace kv {

class AudioMixer {
 public:
  AudioMixer(int outputRate, int outputChannels);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int OutputRate() const { return outputRate_; }
  int OutputChannels() const { return outputChannels_; }

  // Samples. Ids are never 0 and never reused.
  std::uint32_t AddSample(std::shared_ptr<const PcmData> pcm, int maxPlaybacks, bool loop);
  std::uint32_t PlaySample(std::uint32_t sample);  // a new channel id, or 0
  // A playback whose first frame is output frame `outputFrame`, even when
  // that falls inside a block; a frame before the next block mixed starts
  // with that block. A new channel id, or 0.
  std::uint32_t PlaySampleAt(std::uint32_t sample, std::int64_t outputFrame);
  // Drops the sample's playbacks that have not started sounding; returns
  // how many.
  int CancelPending(std::uint32_t sample);
  bool StopSample(std::uint32_t sample);
  bool FreeSample(std::uint32_t sample);
  bool HasSample(std::uint32_t sample) const;

  // Streams: the stream id is also its channel id.
  std::uint32_t AddStream(std::unique_ptr<StreamSource> source, bool autoFree);
  bool PlayStream(std::uint32_t stream, bool flush, std::int64_t heard);
  bool FreeStream(std::uint32_t stream);
  std::int64_t StreamFrames(std::uint32_t stream) const;  // -1 when none

  // Channels.
  bool HasChannel(std::uint32_t channel) const;
  int NativeRate(std::uint32_t channel) const;      // 0 when none
  int SourceChannels(std::uint32_t channel) const;  // 0 when none
  std::int64_t Position(std::uint32_t channel, std::int64_t heard);  // -1 when none
  bool SetPosition(std::uint32_t channel, std::int64_t frame);
  // Output frame (fractional) at which the playing channel reaches source
  // frame `sourceFrame` at its current rate, when its next source frame is
  // mixed at output frame `nextOutputFrame`; -1 when it is not playing.
  double OutputFrameOfSource(std::uint32_t channel, double sourceFrame, std::int64_t nextOutputFrame) const;
  // 0 stopped, 1 playing (or still being heard).
  int IsActive(std::uint32_t channel, std::int64_t heard) const;
  bool GetAttributes(std::uint32_t channel, int* frequency, int* volume, int* pan) const;
  bool SetAttributes(std::uint32_t channel, int frequency, int volume, int pan);
  bool StopChannel(std::uint32_t channel, std::int64_t heard);
  // Stopping a playing channel fades it out over a few milliseconds (no
  // click); it is gone at once for every query.
  // The `count` (at most kRingFrames) output-rate frames up to the heard one,
  // before volume and pan, as floats in -1..1. False when none.
  bool RecentFrames(std::uint32_t channel, std::int64_t heard, int count, float* left, float* right) const;

  void StopAll(std::int64_t heard);
  void SetMasterVolume(int volume);
  int MasterVolume() const { return masterVolume_; }

  // Mixes `frames` output frames (interleaved, output channel count) whose
  // first is output frame `firstFrame`.
  void Render(float* out, int frames, std::int64_t firstFrame);
  // Drops finished sample playbacks and auto-free streams once heard out.
  void Collect(std::int64_t heard);

  static constexpr int kRingFrames = 4096;

 private:
  struct Channel;
  struct SampleEntry {
    std::shared_ptr<const PcmData> pcm;
    int maxPlaybacks = 1;
    bool loop = false;
    std::vector<std::uint32_t> playbacks;  // oldest first
  };
  struct StreamEntry {
    std::unique_ptr<StreamSource> source;
    bool autoFree = false;
  };

  Channel* Find(std::uint32_t channel);
  const Channel* Find(std::uint32_t channel) const;
  // `mixOffset`: the block's frame into which the first frame is mixed.
  void RenderChannel(Channel& channel, int frames, std::int64_t firstFrame, int mixOffset = 0);
  void EraseChannel(std::uint32_t channel);
  // Stops a playing channel through a short fade instead of a click: its
  // next few milliseconds are mixed into the tail the next blocks start with.
  void FadeOut(Channel& channel);

  int outputRate_;
  int outputChannels_;
  int rampFrames_;
  std::uint32_t nextId_ = 1;
  std::map<std::uint32_t, SampleEntry> samples_;
  std::map<std::uint32_t, StreamEntry> streams_;
  std::map<std::uint32_t, std::unique_ptr<Channel>> channels_;
  int masterVolume_ = 100;
  float masterGain_ = 1.0f;
  std::vector<float> mixLeft_, mixRight_;
  std::vector<float> tailLeft_, tailRight_;
  SoftLimiter limiter_;
};

// Float mix (-1..1) to the output format: 16-bit signed or 8-bit unsigned.
void ConvertMixToOutput(const float* mix, int samples, int bits, void* out);

}  // namespace kv
