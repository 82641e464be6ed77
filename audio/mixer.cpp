/*
 * Mixes sample playbacks and streams into blocks of float output and keeps enough history to tell
 * which source position is being heard. Samples, streams and channels take their ids from one
 * counter, and a stream shares its id with its channel. Render starts from leftover fade-outs,
 * lets RenderChannel add the playing channels, applies the master gain and ends in the limiter.
 * Rendered blocks leave spans and ring samples behind, which Position and RecentFrames read
 * against the heard frame. Collect removes what has been heard to its end. Nothing here locks, so
 * calls must not overlap Render.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr int kSpans = 64;          // blocks of history: over a second at 1024 frames
// Length of volume ramps and fade-outs, long enough to avoid a click: 220 frames at 44100 Hz.
constexpr double kRampSeconds = 0.005;

// Pan only lowers the far side: at pan 50 the left gain is 0.5 and the right stays 1, and in the
// centre both are 1.
float PanLeft(int pan) { return pan > 0 ? static_cast<float>(100 - pan) / 100.0f : 1.0f; }
float PanRight(int pan) { return pan < 0 ? static_cast<float>(100 + pan) / 100.0f : 1.0f; }

// One block of output and where in the source it played from: how a heard
// output frame maps back to a source position.
struct Span {
  std::int64_t outStart = 0;
  int frames = 0;
  double sourceStart = 0;
  double step = 1;
};

}  // namespace

struct AudioMixer::Channel {
  bool isStream = false;
  std::uint32_t owner = 0;
  std::shared_ptr<const PcmData> pcm;  // sample playback
  StreamSource* stream = nullptr;      // owned by streams_
  int nativeRate = 0;
  int sourceChannels = 1;
  bool loop = false;
  std::int64_t startFrame = -1;  // output frame of its first frame; -1 once sounding

  int rate = 0;
  int volume = 100;
  int pan = 0;
  float gain = 1.0f;
  float targetGain = 1.0f;
  float gainStep = 0.0f;
  int rampLeft = 0;

  double pos = 0;          // source frame of the next output frame
  bool playing = false;
  bool finished = false;   // played to the end
  // Output frame at which the source ran out; meaningful only while finished is set.
  std::int64_t endOutputFrame = 0;

  std::array<Span, kSpans> spans{};
  int spanCount = 0;
  int spanNext = 0;
  double restPosition = 0;  // reported until the first span is heard
  std::int64_t lastReported = -1;

  std::vector<float> ringLeft = std::vector<float>(kRingFrames);
  std::vector<float> ringRight = std::vector<float>(kRingFrames);
  // -1 until the channel has been rendered for the first time, which FadeOut uses to tell that
  // there is nothing to fade.
  std::int64_t ringEnd = -1;  // output frame after the last one written

  std::int64_t TotalFrames() const { return isStream ? stream->EndFrame() : pcm->Frames(); }

  // Every jump in the source goes through here. Old spans would map heard frames to the place
  // before the jump, and an old lastReported would keep Position from going back, so both are
  // dropped.
  void Rest(double at) {
    pos = at;
    restPosition = at;
    spanCount = 0;
    spanNext = 0;
    lastReported = -1;
  }

  void AddSpan(const Span& span) {
    spans[spanNext] = span;
    spanNext = (spanNext + 1) % kSpans;
    spanCount = std::min(spanCount + 1, kSpans);
  }

  // Searches from the newest span back to the first one that has begun to be heard. A span from
  // output frame 2048 with source start 500 and step 0.5 puts heard frame 2148 at source frame
  // 550. Past a span's end the position stands still.
  double HeardSourcePosition(std::int64_t heard) const {
    for (int i = 0; i < spanCount; ++i) {
      const Span& s = spans[(spanNext - 1 - i + kSpans) % kSpans];
      if (s.outStart <= heard) {
        const std::int64_t into = std::min<std::int64_t>(heard - s.outStart, s.frames);
        return s.sourceStart + static_cast<double>(into) * s.step;
      }
    }
    return restPosition;
  }
};

AudioMixer::AudioMixer(int outputRate, int outputChannels)
    : outputRate_(outputRate),
      outputChannels_(outputChannels),
      rampFrames_(std::max(1, static_cast<int>(outputRate * kRampSeconds))),
      limiter_(outputRate) {}

AudioMixer::~AudioMixer() = default;

// ---- Samples ----------------------------------------------------------------

std::uint32_t AudioMixer::AddSample(std::shared_ptr<const PcmData> pcm, int maxPlaybacks, bool loop) {
  if (!pcm || pcm->Frames() == 0) return 0;
  const std::uint32_t id = nextId_++;
  SampleEntry& entry = samples_[id];
  entry.pcm = std::move(pcm);
  entry.maxPlaybacks = std::max(maxPlaybacks, 1);
  entry.loop = loop;
  return id;
}

std::uint32_t AudioMixer::PlaySample(std::uint32_t sample) {
  const auto it = samples_.find(sample);
  if (it == samples_.end()) return 0;
  SampleEntry& entry = it->second;
  // Playbacks that have ended lose their channel elsewhere, so stale ids are dropped first and do
  // not count against the limit.
  std::erase_if(entry.playbacks, [this](std::uint32_t c) { return channels_.count(c) == 0; });
  while (static_cast<int>(entry.playbacks.size()) >= entry.maxPlaybacks) {
    // The oldest playback gives way.
    const auto oldest = channels_.find(entry.playbacks.front());
    if (oldest != channels_.end()) FadeOut(*oldest->second);
    channels_.erase(entry.playbacks.front());
    entry.playbacks.erase(entry.playbacks.begin());
  }
  auto channel = std::make_unique<Channel>();
  channel->owner = sample;
  channel->pcm = entry.pcm;
  channel->nativeRate = entry.pcm->rate;
  channel->rate = entry.pcm->rate;
  channel->sourceChannels = entry.pcm->channels;
  channel->loop = entry.loop;
  channel->playing = true;
  const std::uint32_t id = nextId_++;
  channels_[id] = std::move(channel);
  entry.playbacks.push_back(id);
  return id;
}

std::uint32_t AudioMixer::PlaySampleAt(std::uint32_t sample, std::int64_t outputFrame) {
  const std::uint32_t id = PlaySample(sample);
  // A negative startFrame means the playback is already sounding, so an earlier request is raised
  // to 0 and still counts as scheduled.
  if (id != 0) channels_.at(id)->startFrame = std::max<std::int64_t>(outputFrame, 0);
  return id;
}

int AudioMixer::CancelPending(std::uint32_t sample) {
  const auto it = samples_.find(sample);
  if (it == samples_.end()) return 0;
  int cancelled = 0;
  std::erase_if(it->second.playbacks, [&](std::uint32_t c) {
    const auto found = channels_.find(c);
    // RenderChannel resets startFrame when the playback begins to sound, so playbacks under way
    // are left alone.
    if (found == channels_.end() || found->second->startFrame < 0) return false;
    channels_.erase(found);
    ++cancelled;
    return true;
  });
  return cancelled;
}

bool AudioMixer::StopSample(std::uint32_t sample) {
  const auto it = samples_.find(sample);
  if (it == samples_.end()) return false;
  for (std::uint32_t c : it->second.playbacks) {
    const auto found = channels_.find(c);
    if (found == channels_.end()) continue;
    FadeOut(*found->second);
    channels_.erase(found);
  }
  it->second.playbacks.clear();
  return true;
}

bool AudioMixer::FreeSample(std::uint32_t sample) {
  if (!StopSample(sample)) return false;
  samples_.erase(sample);
  return true;
}

bool AudioMixer::HasSample(std::uint32_t sample) const { return samples_.count(sample) != 0; }

// ---- Streams ----------------------------------------------------------------

std::uint32_t AudioMixer::AddStream(std::unique_ptr<StreamSource> source, bool autoFree) {
  if (!source) return 0;
  const std::uint32_t id = nextId_++;
  auto channel = std::make_unique<Channel>();
  channel->isStream = true;
  channel->owner = id;
  // The channel only borrows the source. Moving the owning pointer into streams_ below does not
  // move the source itself, so this pointer stays valid.
  channel->stream = source.get();
  channel->nativeRate = source->Rate();
  channel->rate = source->Rate();
  channel->sourceChannels = source->Channels();
  channels_[id] = std::move(channel);
  streams_[id] = StreamEntry{std::move(source), autoFree};
  return id;
}

bool AudioMixer::PlayStream(std::uint32_t stream, bool flush, std::int64_t heard) {
  if (streams_.count(stream) == 0) return false;
  Channel& c = *channels_.at(stream);
  if (c.finished) {
    c.Rest(0);  // played to the end: again from the start
  } else if (!c.playing) {
    // Goes on from where a seek or a stop left it, without the spans of the earlier run.
    c.Rest(c.pos);
  } else if (flush) {
    // Nothing is decoded ahead of the device beyond the current block, so
    // a flush of a playing stream goes on from what is being heard.
    const double at = std::floor(c.HeardSourcePosition(heard));
    FadeOut(c);
    c.Rest(at);
  } else {
    return true;
  }
  c.finished = false;
  c.playing = true;
  return true;
}

bool AudioMixer::FreeStream(std::uint32_t stream) {
  if (streams_.count(stream) == 0) return false;
  // The fade-out still reads from the source, and the channel points into it, so the source goes
  // last.
  FadeOut(*channels_.at(stream));
  channels_.erase(stream);
  streams_.erase(stream);
  return true;
}

std::int64_t AudioMixer::StreamFrames(std::uint32_t stream) const {
  const auto it = streams_.find(stream);
  return it == streams_.end() ? -1 : it->second.source->Frames();
}

// ---- Channels ---------------------------------------------------------------

AudioMixer::Channel* AudioMixer::Find(std::uint32_t channel) {
  const auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : it->second.get();
}

const AudioMixer::Channel* AudioMixer::Find(std::uint32_t channel) const {
  const auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : it->second.get();
}

bool AudioMixer::HasChannel(std::uint32_t channel) const { return Find(channel) != nullptr; }

int AudioMixer::NativeRate(std::uint32_t channel) const {
  const Channel* c = Find(channel);
  return c ? c->nativeRate : 0;
}

int AudioMixer::SourceChannels(std::uint32_t channel) const {
  const Channel* c = Find(channel);
  return c ? c->sourceChannels : 0;
}

std::int64_t AudioMixer::Position(std::uint32_t channel, std::int64_t heard) {
  Channel* c = Find(channel);
  if (!c) return -1;
  const std::int64_t total = c->TotalFrames();
  double p = c->HeardSourcePosition(heard);
  // Spans of a looping sample count on past the end within a block: in a 1000-frame loop, 1003
  // reads as 3.
  if (c->loop && total > 0) p = std::fmod(p, static_cast<double>(total));
  if (c->finished && heard >= c->endOutputFrame) p = static_cast<double>(total);
  // The small addend absorbs rounding in the fractional steps, so 999.99999999 reports frame 1000
  // and not 999.
  std::int64_t frame = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(p + 1e-7)), 0, total);
  // Keeps a playing channel from reporting a step back. A loop is exempt, since it does jump back
  // to its start.
  if (!c->loop && frame < c->lastReported) frame = c->lastReported;
  c->lastReported = frame;
  return frame;
}

double AudioMixer::OutputFrameOfSource(std::uint32_t channel, double sourceFrame,
                                       std::int64_t nextOutputFrame) const {
  const Channel* c = Find(channel);
  if (!c || !c->playing || c->rate <= 0) return -1;
  const double step = static_cast<double>(c->rate) / outputRate_;
  // At half speed (step 0.5), a source frame 500 ahead of pos is reached 1000 output frames after
  // the next one. A source frame already passed gives an earlier output frame.
  return static_cast<double>(nextOutputFrame) + (sourceFrame - c->pos) / step;
}

bool AudioMixer::SetPosition(std::uint32_t channel, std::int64_t frame) {
  Channel* c = Find(channel);
  if (!c || frame < 0 || frame > c->TotalFrames()) return false;
  c->Rest(static_cast<double>(frame));
  if (c->finished) {
    c->finished = false;
    c->playing = true;  // a seek back into a stream that had ended plays on
  }
  return true;
}

int AudioMixer::IsActive(std::uint32_t channel, std::int64_t heard) const {
  const Channel* c = Find(channel);
  if (!c) return 0;
  if (c->playing) return 1;
  // The mixer runs ahead of the ear, so a channel that has run out of data stays active until its
  // last frame has been heard.
  return c->finished && heard < c->endOutputFrame ? 1 : 0;
}

bool AudioMixer::GetAttributes(std::uint32_t channel, int* frequency, int* volume, int* pan) const {
  const Channel* c = Find(channel);
  if (!c) return false;
  if (frequency) *frequency = c->rate;
  if (volume) *volume = c->volume;
  if (pan) *pan = c->pan;
  return true;
}

bool AudioMixer::SetAttributes(std::uint32_t channel, int frequency, int volume, int pan) {
  Channel* c = Find(channel);
  if (!c) return false;
  // Negative values leave the rate as it is, while 0 to 99 become 100, so the rate cannot become
  // zero.
  if (frequency >= 0) c->rate = std::clamp(frequency, 100, 176400);
  if (volume >= 0) {
    c->volume = std::min(volume, 100);
    c->targetGain = static_cast<float>(c->volume) / 100.0f;
    // Only a playing channel needs a ramp, and only rendering moves it on. A resting channel takes
    // the new gain at once and starts with it.
    if (c->playing) {
      c->rampLeft = rampFrames_;
      c->gainStep = (c->targetGain - c->gain) / static_cast<float>(rampFrames_);
    } else {
      c->gain = c->targetGain;
      c->rampLeft = 0;
    }
  }
  if (pan >= -100) c->pan = std::min(pan, 100);
  return true;
}

bool AudioMixer::StopChannel(std::uint32_t channel, std::int64_t heard) {
  Channel* c = Find(channel);
  if (!c) return false;
  if (!c->isStream) {
    FadeOut(*c);
    EraseChannel(channel);
    return true;
  }
  // A stopped stream rests where it was heard, so a later play goes on from
  // there rather than from the decoder's read-ahead.
  if (c->playing) {
    const double at = std::floor(c->HeardSourcePosition(heard));
    FadeOut(*c);
    c->Rest(at);
  }
  c->playing = false;
  c->finished = false;
  return true;
}

void AudioMixer::EraseChannel(std::uint32_t channel) {
  const auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  if (!it->second->isStream) {
    // The sample's playback list must lose the id too, or it would keep a dead entry.
    const auto sample = samples_.find(it->second->owner);
    if (sample != samples_.end()) std::erase(sample->second.playbacks, channel);
  }
  channels_.erase(it);
}

bool AudioMixer::RecentFrames(std::uint32_t channel, std::int64_t heard, int count, float* left,
                              float* right) const {
  const Channel* c = Find(channel);
  if (!c) return false;
  count = std::min(count, kRingFrames);
  // The window ends just before the heard frame, or at the last frame written if the channel
  // stopped earlier. Frames never written or already overwritten come back as silence.
  const std::int64_t end = std::min(heard, c->ringEnd);
  for (int i = 0; i < count; ++i) {
    const std::int64_t frame = end - count + i;
    if (c->ringEnd < 0 || frame < 0 || frame < c->ringEnd - kRingFrames) {
      left[i] = right[i] = 0.0f;
    } else {
      const std::size_t slot = static_cast<std::size_t>(frame % kRingFrames);
      left[i] = c->ringLeft[slot];
      right[i] = c->ringRight[slot];
    }
  }
  return true;
}

void AudioMixer::StopAll(std::int64_t heard) {
  // StopChannel erases sample playbacks from channels_, so the ids are copied before the loop
  // changes the map.
  std::vector<std::uint32_t> ids;
  for (const auto& [id, c] : channels_) ids.push_back(id);
  for (std::uint32_t id : ids) StopChannel(id, heard);
}

void AudioMixer::SetMasterVolume(int volume) { masterVolume_ = std::clamp(volume, 0, 100); }

// ---- Mixing -----------------------------------------------------------------

void AudioMixer::RenderChannel(Channel& c, int frames, std::int64_t firstFrame, int mixOffset) {
  if (c.startFrame >= 0) {
    // A scheduled playback sounds from its own frame, wherever in the block.
    const std::int64_t wait = c.startFrame - firstFrame;
    if (wait >= frames) return;
    const int skip = static_cast<int>(std::max<std::int64_t>(wait, 0));
    // Cleared before the nested call, which would otherwise come back into this branch without
    // end.
    c.startFrame = -1;
    RenderChannel(c, frames - skip, firstFrame + skip, mixOffset + skip);
    return;
  }
  const double step = static_cast<double>(c.rate) / outputRate_;
  const float panL = PanLeft(c.pan);
  const float panR = PanRight(c.pan);
  const int channels = c.sourceChannels;

  // Where the source data for this block lies.
  const std::int16_t* data = nullptr;
  std::int64_t base = 0;
  std::int64_t end = 0;  // frame after the last readable one
  if (c.isStream) {
    const std::int64_t first = static_cast<std::int64_t>(std::floor(c.pos));
    // The extra frames cover a fractional start and the neighbour used for interpolation. A 48000
    // Hz file on a 44100 Hz output needs 1115 frames for a block of 1024, so 1118 are asked for.
    const std::int64_t count = static_cast<std::int64_t>(std::ceil(step * frames)) + 3;
    std::int64_t available = 0;
    data = c.stream->Window(first, count, available);
    base = first;
    end = first + available;
  } else {
    data = c.pcm->samples.data();
    end = c.pcm->Frames();
  }
  const std::int64_t total = c.isStream ? c.stream->EndFrame() : end;
  const bool loop = c.loop && !c.isStream && total > 0;

  // The block does not follow the last one written, so the ring is emptied; otherwise old audio
  // would show up in the gap.
  if (c.ringEnd != firstFrame) {
    std::fill(c.ringLeft.begin(), c.ringLeft.end(), 0.0f);
    std::fill(c.ringRight.begin(), c.ringRight.end(), 0.0f);
  }

  const double sourceStart = c.pos;
  constexpr float kScale = 1.0f / 32768.0f;
  int done = 0;
  for (; done < frames; ++done) {
    std::int64_t index = static_cast<std::int64_t>(c.pos);
    if (index >= end) {
      if (!loop) break;
      // Keeps the overshoot so the loop stays in time: 1000.5 in a 1000-frame sample continues at
      // 0.5.
      c.pos = std::fmod(c.pos, static_cast<double>(total));
      index = static_cast<std::int64_t>(c.pos);
    }
    const float frac = static_cast<float>(c.pos - static_cast<double>(index));
    std::int64_t next = index + 1;
    // The last frame of a loop blends into the first one. Without a loop it is its own neighbour,
    // so nothing past the end is read.
    if (next >= end) next = loop ? 0 : index;
    const std::int16_t* a = data + (index - base) * channels;
    const std::int16_t* b = data + (next - base) * channels;
    float left = static_cast<float>(a[0]);
    float right = channels == 2 ? static_cast<float>(a[1]) : left;
    // At whole positions the sample passes unblended, so playback at the output rate stays exact.
    // Between 1000 and 2000, a fraction of 0.25 gives 1250.
    if (frac != 0.0f) {
      const float bl = static_cast<float>(b[0]);
      const float br = channels == 2 ? static_cast<float>(b[1]) : bl;
      left += (bl - left) * frac;
      right += (br - right) * frac;
    }
    left *= kScale;
    right *= kScale;
    if (c.rampLeft > 0) {
      // The last step takes the target itself, so rounding in the added steps leaves no remainder.
      c.gain = --c.rampLeft == 0 ? c.targetGain : c.gain + c.gainStep;
    }
    const std::size_t slot = static_cast<std::size_t>((firstFrame + done) % kRingFrames);
    // Stored before gain and pan, so the recent frames do not change with the volume.
    c.ringLeft[slot] = left;
    c.ringRight[slot] = right;
    mixLeft_[static_cast<std::size_t>(mixOffset + done)] += left * c.gain * panL;
    mixRight_[static_cast<std::size_t>(mixOffset + done)] += right * c.gain * panR;
    c.pos += step;
  }
  c.ringEnd = firstFrame + done;
  if (done > 0) c.AddSpan(Span{firstFrame, done, sourceStart, step});
  // The source ran out inside the block. If 300 of 1024 frames were filled, the end lies 300
  // frames after the block's first, and the rest stays silent for this channel.
  if (done < frames) {
    c.playing = false;
    c.finished = true;
    c.endOutputFrame = firstFrame + done;
    c.pos = static_cast<double>(total);
  }
}

// Renders one more ramp of the channel right away, falling to zero, and keeps it in the tail
// buffers for the next Render. The caller can then erase or move the channel without a click.
void AudioMixer::FadeOut(Channel& c) {
  if (!c.playing || c.ringEnd < 0) return;  // nothing of it was heard yet
  c.targetGain = 0.0f;
  c.rampLeft = rampFrames_;
  c.gainStep = -c.gain / static_cast<float>(rampFrames_);
  std::vector<float> left(static_cast<std::size_t>(rampFrames_), 0.0f);
  std::vector<float> right(left.size(), 0.0f);
  // RenderChannel adds into mixLeft_ and mixRight_, so empty buffers take their place for this one
  // call. After the second swap, left and right hold the faded audio and the mix buffers are back.
  std::swap(left, mixLeft_);
  std::swap(right, mixRight_);
  RenderChannel(c, rampFrames_, std::max<std::int64_t>(c.ringEnd, 0));
  std::swap(left, mixLeft_);
  std::swap(right, mixRight_);
  if (tailLeft_.size() < left.size()) {
    tailLeft_.resize(left.size(), 0.0f);
    tailRight_.resize(left.size(), 0.0f);
  }
  // Added rather than copied, so several channels stopped between two blocks fade out together.
  for (std::size_t i = 0; i < left.size(); ++i) {
    tailLeft_[i] += left[i];
    tailRight_[i] += right[i];
  }
  c.playing = false;
  // A stream stopped this way plays again at its own volume.
  c.gain = c.targetGain = static_cast<float>(c.volume) / 100.0f;
  c.rampLeft = 0;
}

void AudioMixer::Render(float* out, int frames, std::int64_t firstFrame) {
  mixLeft_.assign(static_cast<std::size_t>(frames), 0.0f);
  mixRight_.assign(static_cast<std::size_t>(frames), 0.0f);
  // Fade-outs of channels stopped since the last block.
  const std::size_t tail = std::min(tailLeft_.size(), static_cast<std::size_t>(frames));
  if (tail > 0) {
    std::copy_n(tailLeft_.begin(), tail, mixLeft_.begin());
    std::copy_n(tailRight_.begin(), tail, mixRight_.begin());
    // A tail longer than the block keeps its remainder for the next one.
    tailLeft_.erase(tailLeft_.begin(), tailLeft_.begin() + static_cast<std::ptrdiff_t>(tail));
    tailRight_.erase(tailRight_.begin(), tailRight_.begin() + static_cast<std::ptrdiff_t>(tail));
  }
  for (auto& [id, channel] : channels_) {
    if (channel->playing) RenderChannel(*channel, frames, firstFrame);
  }
  const float target = static_cast<float>(masterVolume_) / 100.0f;
  // Taken anew for each block from the gain still to go. At 44100 Hz a change from 1.0 to 0.5
  // moves about 0.0023 per frame, and the check below stops it at the target.
  const float masterStep = (target - masterGain_) / static_cast<float>(rampFrames_);
  for (int f = 0; f < frames; ++f) {
    if (masterGain_ != target) {
      masterGain_ += masterStep;
      if ((masterStep > 0 && masterGain_ >= target) || (masterStep < 0 && masterGain_ <= target)) {
        masterGain_ = target;
      }
    }
    float left = mixLeft_[static_cast<std::size_t>(f)];
    float right = mixRight_[static_cast<std::size_t>(f)];
    if (masterGain_ != 1.0f) {
      left *= masterGain_;
      right *= masterGain_;
    }
    if (outputChannels_ == 2) {
      out[2 * f] = left;
      out[2 * f + 1] = right;
    } else {
      // Averaging keeps two full-scale sides within full scale.
      out[f] = (left + right) * 0.5f;
    }
  }
  // Comes last, so it judges the level after the master volume.
  limiter_.Process(out, frames, outputChannels_);
}

void AudioMixer::Collect(std::int64_t heard) {
  std::vector<std::uint32_t> gone;
  for (const auto& [id, c] : channels_) {
    // A finished channel is kept until its end is heard, so its position can still be asked for.
    // Streams without autoFree stay even then and can be played again.
    if (c->finished && heard >= c->endOutputFrame) {
      if (!c->isStream) {
        gone.push_back(id);
      } else if (streams_.at(id).autoFree) {
        gone.push_back(id);
      }
    }
  }
  for (std::uint32_t id : gone) {
    // A stream's channel has the stream's id, so this lookup tells the two kinds apart; a stream
    // must release its source as well.
    if (streams_.count(id) != 0) {
      FreeStream(id);
    } else {
      EraseChannel(id);
    }
  }
}

void ConvertMixToOutput(const float* mix, int samples, int bits, void* out) {
  if (bits == 8) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    for (int i = 0; i < samples; ++i) {
      // Unsigned 8-bit audio has silence at 128: 0.5 becomes 192, and 1.0 would be 256 and is held
      // at 255.
      const long v = std::lrint(mix[i] * 128.0f) + 128;
      bytes[i] = static_cast<std::uint8_t>(std::clamp<long>(v, 0, 255));
    }
    return;
  }
  auto* words = static_cast<std::int16_t*>(out);
  for (int i = 0; i < samples; ++i) {
    // The same factor as in RenderChannel, so an unchanged 16-bit sample returns to its exact
    // value. Only +1.0, which gives 32768, needs the clamp within full scale.
    const long v = std::lrint(mix[i] * 32768.0f);
    words[i] = static_cast<std::int16_t>(std::clamp<long>(v, -32768, 32767));
  }
}

}  // namespace kv
