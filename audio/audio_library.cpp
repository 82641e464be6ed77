// The engine behind audio_library.h: one mixer, one SDL output, one lock.
#include "audio/audio_library.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "audio/fft.h"
#include "audio/heard_position.h"
#include "audio/mixer.h"
#include "audio/pcm_data.h"
#include "audio/stream_source.h"
#include "common/log.h"
#include "common/settings.h"

namespace kv {
namespace {

// Takes a context only to fit AudioClockFunction and ignores it. A steady clock cannot jump when
// the system time is changed, which a count of elapsed playing time depends on.
std::int64_t SteadyMicroseconds(void*) {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// One mixer, its SDL output and the lock they share with the device callback.
struct AudioEngine {
  // Held by the device callback while it mixes, and by the calls below that use the mixer, the
  // heard position or the frame count. It is not recursive, so code that holds it must not call
  // another method that locks it.
  std::mutex mutex;
  bool initialised = false;
  bool deviceOpen = false;
  bool started = false;
  bool paused = false;
  // Holds the requested format at first. OpenSdlDevice overwrites it when the device settles on
  // another, and buffer sizes and sample conversion then follow the new values.
  AudioConfig config;
  AudioInfo info;
  std::unique_ptr<AudioMixer> mixer;
  std::unique_ptr<HeardPosition> heard;
  // Output frames rendered since AudioInit, silent ones included, which makes it the number of the
  // next frame to be mixed. startFrame and the frame given to AudioSamplePlayAt are on this same
  // scale.
  std::int64_t handed = 0;
  std::int64_t startFrame = -1;  // output frame from which the last AudioStart took effect
  std::vector<float> mix;
  // The clock and its context are left alone by AudioInit and AudioFree, so a clock installed
  // before start-up stays in use.
  AudioClockFunction clock = SteadyMicroseconds;
  void* clockContext = nullptr;

  // Runs the installed clock function, often with the mutex held, so that function must not call
  // back into a locking method of the same engine.
  std::int64_t Now() const { return clock(clockContext); }
  // Caller holds the mutex.
  std::int64_t Heard() { return heard ? heard->Heard(Now()) : 0; }

  // While output is stopped or paused the device still plays (silence), so
  // our frame count stays the device's; the channels simply do not move.
  void RenderLocked(void* out, int frames, std::int64_t nowUs) {
    const int samples = frames * config.channels;
    // Zeroing first is what makes stopped or paused output silent, because the mixer is then not
    // called at all. For 1024 stereo frames this is 2048 floats, and the storage is reused from
    // one buffer to the next.
    mix.assign(static_cast<std::size_t>(samples), 0.0f);
    // Here handed is still the number of this buffer's first frame. Mixing and OnBuffer both need
    // that value, so it may only be advanced after them.
    if (started) mixer->Render(mix.data(), frames, handed);
    ConvertMixToOutput(mix.data(), samples, config.bits, out);
    heard->OnBuffer(handed, frames, nowUs);
    handed += frames;
    // Comes after OnBuffer so that the heard frame already takes this buffer into account. The
    // mixer is given what has been heard, not what has been mixed, which can be further ahead.
    mixer->Collect(heard->Heard(nowUs));
  }
};

namespace {

// Runs on SDL's audio thread. It turns SDL's byte count into frames and leaves mixing and frame
// counting to RenderLocked, the same path AudioRenderFrames takes.
void DeviceCallback(void* user, Uint8* stream, int length) {
  AudioEngine& e = *static_cast<AudioEngine*>(user);
  // Read before the lock is taken, so time spent waiting for another thread does not shift this
  // buffer's timestamp.
  const std::int64_t now = e.Now();
  std::lock_guard lock(e.mutex);
  // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes, so a request for 4096 bytes is 1024 frames.
  const int frameBytes = e.config.channels * e.config.bits / 8;
  if (!e.mixer || frameBytes <= 0) {
    // Silence in unsigned 8-bit audio is the midpoint 0x80, while in signed 16-bit it is zero.
    std::fill(stream, stream + length, static_cast<Uint8>(e.config.bits == 8 ? 0x80 : 0));
    return;
  }
  e.RenderLocked(stream, length / frameBytes, now);
}

// Checks only what the caller asks for. What the device answers is judged separately in
// OpenSdlDevice, by looser rules on the buffer size.
bool ValidConfig(const AudioConfig& c) {
  // A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1000 & 999 is
  // 992 and is refused.
  const bool powerOfTwo = c.bufferFrames >= 256 && c.bufferFrames <= 2048 &&
                          (c.bufferFrames & (c.bufferFrames - 1)) == 0;
  return (c.device == -1 || c.device == 0) && c.frequency >= 8000 && c.frequency <= 192000 &&
         (c.channels == 1 || c.channels == 2) && (c.bits == 8 || c.bits == 16) && powerOfTwo;
}

// SDL returns null when no audio driver is initialised, so this is asked only after the device has
// opened.
std::string DriverName() {
  char name[64] = {};
  if (SDL_AudioDriverName(name, sizeof name) == nullptr) return "unknown";
  return name;
}

// Each failure path undoes SDL_InitSubSystem, which lets AudioInit call this again with another
// driver. On success the subsystem stays up until AudioFree. The device opens paused, so the
// callback does not run before AudioInit unpauses it.
bool OpenSdlDevice(AudioEngine& e) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec desired{};
  desired.freq = e.config.frequency;
  desired.format = e.config.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  desired.channels = static_cast<Uint8>(e.config.channels);
  desired.samples = static_cast<Uint16>(e.config.bufferFrames);
  desired.callback = DeviceCallback;
  desired.userdata = &e;
  // With an "obtained" record SDL hands the device the format we mix in;
  // without one it would resample and buffer behind our back (and our frame
  // count would no longer be the device's).
  SDL_AudioSpec obtained{};
  if (SDL_OpenAudio(&desired, &obtained) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // These are the formats ConvertMixToOutput is used for here, 8-bit unsigned and native-endian
  // 16-bit, in mono or stereo. The buffer size need not be a power of two, only at least 64
  // frames.
  const bool usable = (obtained.format == AUDIO_U8 || obtained.format == AUDIO_S16SYS) &&
                      (obtained.channels == 1 || obtained.channels == 2) && obtained.freq >= 8000 &&
                      obtained.freq <= 192000 && obtained.samples >= 64;
  if (!usable) {
    // A format the mixer does not write: let SDL convert from ours.
    SDL_CloseAudio();
    // With no obtained record SDL converts from the desired format, so e.config already describes
    // what the callback must write and nothing below needs adopting.
    if (SDL_OpenAudio(&desired, nullptr) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  }
  if (obtained.freq != desired.freq || obtained.channels != desired.channels || obtained.format != desired.format ||
      obtained.samples != desired.samples) {
    LogPrintf("Sound output opened as %d Hz, %d channel(s), %d-bit, %d frames per buffer\n", obtained.freq,
              obtained.channels, obtained.format == AUDIO_U8 ? 8 : 16, obtained.samples);
    // The mixer and heard position were built for the requested rate and must be rebuilt for the
    // real one. If 44100 Hz was asked for and 48000 Hz obtained, keeping the old ones would play
    // at the wrong speed and count time wrongly. The latency of 0 is a placeholder until AudioInit
    // sets it.
    std::lock_guard lock(e.mutex);
    e.config.frequency = obtained.freq;
    e.config.channels = obtained.channels;
    e.config.bits = obtained.format == AUDIO_U8 ? 8 : 16;
    e.config.bufferFrames = obtained.samples;
    e.mixer = std::make_unique<AudioMixer>(e.config.frequency, e.config.channels);
    e.heard = std::make_unique<HeardPosition>(e.config.frequency, 0);
  }
  return true;
}

// Positions are counted in the source's own 16-bit frames, not the output's: 4 bytes for a stereo
// file even when the output is mono. An unknown channel can give 0, so callers check the handle
// before dividing by this. The caller holds the mutex.
int BytesPerFrame(const AudioMixer& mixer, std::uint32_t channel) {
  return 2 * mixer.SourceChannels(channel);
}

}  // namespace

std::uint32_t AudioLibraryVersion() { return kAudioLibraryVersion; }

// The engine object exists from construction, which is why the clock can be set and read before
// AudioInit.
AudioLibrary::AudioLibrary() : engine_(std::make_unique<AudioEngine>()) {}

// A device still open would call back into a dead engine.
AudioLibrary::~AudioLibrary() { AudioFree(); }

// Gives null before AudioInit and after AudioFree. Calls that need the mixer start here and turn
// null into their own failure value.
AudioEngine* AudioLibrary::Ready() const { return engine_->initialised ? engine_.get() : nullptr; }

// Leaves name untouched for an unknown index. The 0 returned then is also what ends the loop in
// AudioDeviceNames.
int AudioDeviceDescription(int index, std::string& name) {
  if (index != 0) return 0;
  name = "Default sound device";
  return 1;
}

std::vector<std::string> AudioDeviceNames() {
  std::vector<std::string> names;
  std::string name;
  for (int i = 0; AudioDeviceDescription(i, name) == 1; ++i) names.push_back(name);
  return names;
}

// The settings hold option numbers, not real values: frequency 0, 1 and 2 select 11025, 22050 and
// 44100 Hz, and anything higher is taken as 2. For channels and resolution, 0 is the lower choice
// and any other value the higher. Buffer size, latency and openDevice keep their defaults.
AudioConfig AudioConfigFromSettings(const Settings& settings, int device) {
  static constexpr int kRates[] = {11025, 22050, 44100};
  AudioConfig config;
  config.device = device;
  config.frequency = kRates[std::min<int>(settings.frequency, 2)];
  config.channels = settings.channels == 0 ? 1 : 2;
  config.bits = settings.resolution == 0 ? 8 : 16;
  return config;
}

// Builds the mixer, opens the output, sets the latency and only then lets the device run. A second
// call while initialised returns 0 and leaves the running output as it is. If no output opens,
// initialised stays false, so the mixer already built is not reachable through Ready.
int AudioLibrary::AudioInit(const AudioConfig& config) {
  AudioEngine& e = *engine_;
  if (e.initialised || !ValidConfig(config)) return 0;
  e.config = config;
  e.info = AudioInfo{};
  {
    // Ready before the device opens, so that every buffer SDL asks for is
    // counted from the first.
    std::lock_guard lock(e.mutex);
    e.mixer = std::make_unique<AudioMixer>(config.frequency, config.channels);
    e.heard = std::make_unique<HeardPosition>(config.frequency, 0);
    e.handed = 0;
    e.startFrame = -1;
    e.started = false;
    e.paused = false;
  }
  if (config.openDevice) {
    if (!OpenSdlDevice(e)) {
      // Copied now because the second attempt may replace SDL's error text. The driver variable
      // must be set before that attempt, since SDL reads it when the audio subsystem starts.
      const std::string reason = SDL_GetError();
      // No sound card (build machines, remote sessions): the game still runs
      // and keeps time on SDL's dummy driver.
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!OpenSdlDevice(e)) {
        LogPrintf("Unable to open any sound output (%s)\n", SDL_GetError());
        return 0;
      }
      LogPrintf("No sound device could be opened (%s); using SDL's dummy audio driver\n", reason.c_str());
      e.info.fellBackToDummy = true;
    }
    e.deviceOpen = true;
    e.info.driver = DriverName();
  } else {
    e.info.driver = "none";
  }
  int latency = config.latencyFrames;
  if (latency < 0) {
    // These drivers have no hardware queue behind our buffer. For others one further buffer is
    // assumed, using the size the device really gave.
    const bool queueless = e.info.driver == "dummy" || e.info.driver == "disk" || e.info.driver == "none";
    latency = queueless ? 0 : e.config.bufferFrames;
  }
  {
    std::lock_guard lock(e.mutex);
    // Set while the device is still paused, so the first buffer is already timed with the right
    // latency.
    e.heard->SetLatency(latency);
    e.initialised = true;
  }
  // The device runs from now on (silence until AudioStart): SDL would play
  // silence behind our back while paused anyway, and our frame count must
  // stay the device's.
  if (e.deviceOpen) SDL_PauseAudio(0);
  // Taken from e.config rather than the argument, because opening the device may have changed it.
  // With 1024 frames at 44100 Hz, latencyMs comes to 46 with one queued buffer and 23 with none.
  e.info.frequency = e.config.frequency;
  e.info.channels = e.config.channels;
  e.info.bits = e.config.bits;
  e.info.bufferFrames = e.config.bufferFrames;
  e.info.latencyFrames = latency;
  // From the mixing of a buffer's first frame until it is heard.
  e.info.latencyMs =
      static_cast<int>(std::lround((latency + e.config.bufferFrames) * 1000.0 / e.config.frequency));
  return 1;
}

int AudioLibrary::AudioGetInfo(AudioInfo& info) const {
  AudioEngine* e = Ready();
  if (!e) return 0;
  info = e->info;
  return 1;
}

bool AudioLibrary::AudioIsInitialised() const { return Ready() != nullptr; }

int AudioLibrary::AudioStart() {
  AudioEngine* e = Ready();
  if (!e) return 0;
  std::lock_guard lock(e->mutex);
  // Moves only when output goes from stopped or paused to running; a repeated call while running
  // keeps the earlier frame. Since handed goes on counting through a pause, resuming at frame
  // 10240 records 10240.
  if (!e->started) e->startFrame = e->handed;
  e->started = true;
  e->paused = false;
  return 1;
}

// The device keeps running and handed keeps growing; only the mixer stands still. The paused flag
// serves AudioChannelIsActive, which would otherwise report these channels as playing.
int AudioLibrary::AudioPause() {
  AudioEngine* e = Ready();
  if (!e) return 0;
  std::lock_guard lock(e->mutex);
  e->started = false;
  e->paused = true;
  return 1;
}

int AudioLibrary::AudioStop() {
  AudioEngine* e = Ready();
  if (!e) return 0;
  std::lock_guard lock(e->mutex);
  // The channels are stopped at the frame being heard, not at the frame last mixed.
  e->mixer->StopAll(e->Heard());
  e->started = false;
  e->paused = false;
  return 1;
}

void AudioLibrary::AudioFree() {
  AudioEngine& e = *engine_;
  // Makes a second call harmless, so the destructor can follow an explicit AudioFree.
  if (!e.initialised) return;
  if (e.deviceOpen) {
    // Must happen before the mutex is taken. SDL_CloseAudio waits for the audio thread, and that
    // thread may be waiting for the mutex in DeviceCallback, so closing with the lock held could
    // deadlock.
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    e.deviceOpen = false;
  }
  std::lock_guard lock(e.mutex);
  // An empty mixer stays behind, so a call racing with shutdown finds
  // nothing rather than a null engine.
  e.mixer = std::make_unique<AudioMixer>(e.config.frequency, e.config.channels);
  // The heard position, handed and startFrame are left as they are, so the counts of the closed
  // output can still be read. The next AudioInit resets them.
  e.initialised = false;
  e.started = false;
  e.paused = false;
}

// Out-of-range values are refused, not clamped. The volume lives in the mixer, which AudioInit and
// AudioFree replace, so it does not carry over to a new session.
int AudioLibrary::AudioSetVolume(int volume) {
  AudioEngine* e = Ready();
  if (!e || volume < 0 || volume > 100) return 0;
  std::lock_guard lock(e->mutex);
  e->mixer->SetMasterVolume(volume);
  return 1;
}

int AudioLibrary::AudioGetVolume() const {
  AudioEngine* e = Ready();
  // -1 because 0 is a valid volume.
  if (!e) return -1;
  std::lock_guard lock(e->mutex);
  return e->mixer->MasterVolume();
}

// ---- Samples ----------------------------------------------------------------

AudioSample AudioLibrary::AudioSampleLoad(std::string_view path, int maxPlaybacks, std::uint32_t flags) {
  AudioEngine* e = Ready();
  if (!e || maxPlaybacks < 1) return {};
  // Decoded before the lock is taken, since holding the mutex through a whole file would stall the
  // device callback and break up the sound.
  auto pcm = DecodeWholeFile(path);
  if (!pcm) return {};
  std::lock_guard lock(e->mutex);
  return AudioSample{e->mixer->AddSample(std::move(pcm), maxPlaybacks, (flags & kAudioSampleLoop) != 0)};
}

AudioChannel AudioLibrary::AudioSamplePlay(AudioSample sample) {
  AudioEngine* e = Ready();
  if (!e || !sample) return {};
  std::lock_guard lock(e->mutex);
  return AudioChannel{e->mixer->PlaySample(sample.id)};
}

AudioChannel AudioLibrary::AudioSamplePlayAt(AudioSample sample, std::int64_t outputFrame) {
  AudioEngine* e = Ready();
  if (!e || !sample) return {};
  std::lock_guard lock(e->mutex);
  // handed is the first frame not yet mixed, so a request for exactly that frame is on time. The
  // lock covers both the check and the play, so no buffer can be rendered between them.
  if (outputFrame < e->handed) {
    LogPrintf("Sample asked for output frame %lld is late: playing at %lld\n", static_cast<long long>(outputFrame),
              static_cast<long long>(e->handed));
  }
  return AudioChannel{e->mixer->PlaySampleAt(sample.id, outputFrame)};
}

int AudioLibrary::AudioSampleCancelPending(AudioSample sample) {
  AudioEngine* e = Ready();
  if (!e || !sample) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->CancelPending(sample.id);
}

int AudioLibrary::AudioSampleStop(AudioSample sample) {
  AudioEngine* e = Ready();
  if (!e || !sample) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->StopSample(sample.id) ? 1 : 0;
}

int AudioLibrary::AudioSampleFree(AudioSample sample) {
  AudioEngine* e = Ready();
  if (!e || !sample) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->FreeSample(sample.id) ? 1 : 0;
}

// ---- Streams ----------------------------------------------------------------

namespace {

// Shared end of the file and memory paths. A decoder that could not be opened arrives as null and
// gives the none handle. Ownership passes from decoder to source to mixer, and only the last step
// needs the lock.
AudioStream AddStream(AudioEngine* e, std::unique_ptr<Decoder> decoder, std::uint32_t flags) {
  if (!e || !decoder) return {};
  auto source = std::make_unique<StreamSource>(std::move(decoder));
  std::lock_guard lock(e->mutex);
  return AudioStream{e->mixer->AddStream(std::move(source), (flags & kAudioStreamAutoFree) != 0)};
}

}  // namespace

AudioStream AudioLibrary::AudioStreamCreateFile(std::string_view path, std::uint32_t flags) {
  AudioEngine* e = Ready();
  if (!e) return {};
  const std::string name(path);
  return AddStream(e, OpenDecoder(OpenFileSource(name), name), flags);
}

AudioStream AudioLibrary::AudioStreamCreateMemory(const void* data, std::size_t length, std::uint32_t flags) {
  if (data == nullptr || length == 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The temporary copy selects the overload below, so the caller's buffer is not needed after this
  // call.
  return AudioStreamCreateMemory(std::vector<std::uint8_t>(bytes, bytes + length), flags);
}

AudioStream AudioLibrary::AudioStreamCreateMemory(std::vector<std::uint8_t>&& image, std::uint32_t flags) {
  AudioEngine* e = Ready();
  // Checked before the move, so a refusal here leaves the caller's vector intact.
  if (!e || image.empty()) return {};
  // Shared ownership lets the image live as long as the decoder's source still holds it.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(image));
  return AddStream(e, OpenDecoder(OpenMemorySource(std::move(shared)), ""), flags);
}

int AudioLibrary::AudioStreamPlay(AudioStream stream, bool flush) {
  AudioEngine* e = Ready();
  if (!e || !stream) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->PlayStream(stream.id, flush, e->Heard()) ? 1 : 0;
}

int AudioLibrary::AudioStreamFree(AudioStream stream) {
  AudioEngine* e = Ready();
  if (!e || !stream) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->FreeStream(stream.id) ? 1 : 0;
}

std::int64_t AudioLibrary::AudioStreamGetLength(AudioStream stream) const {
  AudioEngine* e = Ready();
  if (!e || !stream) return -1;
  std::lock_guard lock(e->mutex);
  const std::int64_t frames = e->mixer->StreamFrames(stream.id);
  if (frames < 0) return -1;
  // A stream and its channel share one id, so the channel helper works here. One second of 44100
  // Hz stereo gives 44100 * 4 = 176400 bytes.
  return frames * BytesPerFrame(*e->mixer, stream.id);
}

// ---- Channels ---------------------------------------------------------------

double AudioLibrary::AudioChannelBytesToSeconds(AudioChannel channel, std::int64_t bytes) const {
  AudioEngine* e = Ready();
  if (!e || !channel) return -1;
  std::lock_guard lock(e->mutex);
  const int rate = e->mixer->NativeRate(channel.id);
  // Also keeps an unknown channel away from the division by frame size below.
  if (rate <= 0) return -1;
  // Whole frames only: 10 bytes of stereo data count as 2 frames and the last 2 bytes are dropped.
  const std::int64_t frames = bytes / BytesPerFrame(*e->mixer, channel.id);
  return static_cast<double>(frames) / rate;
}

std::int64_t AudioLibrary::AudioChannelSecondsToBytes(AudioChannel channel, double seconds) const {
  AudioEngine* e = Ready();
  if (!e || !channel) return -1;
  std::lock_guard lock(e->mutex);
  const int rate = e->mixer->NativeRate(channel.id);
  // Written as a negated comparison so that NaN is refused along with negative times.
  if (rate <= 0 || !(seconds >= 0)) return -1;
  // The small bias keeps a time made from a whole frame on that frame.
  const auto frames = static_cast<std::int64_t>(std::floor(seconds * rate + 1e-6));
  // 1.5 seconds of 44100 Hz stereo is 66150 frames, or 264600 bytes, and the result falls on a
  // frame boundary.
  return frames * BytesPerFrame(*e->mixer, channel.id);
}

std::int64_t AudioLibrary::AudioChannelGetPosition(AudioChannel channel) const {
  AudioEngine* e = Ready();
  if (!e || !channel) return -1;
  std::lock_guard lock(e->mutex);
  const std::int64_t frame = e->mixer->Position(channel.id, e->Heard());
  if (frame < 0) return -1;
  return frame * BytesPerFrame(*e->mixer, channel.id);
}

int AudioLibrary::AudioChannelSetPosition(AudioChannel channel, std::int64_t bytes) {
  AudioEngine* e = Ready();
  if (!e || !channel || bytes < 0) return 0;
  std::lock_guard lock(e->mutex);
  // Without this check an unknown channel could give a frame size of 0 and the next line would
  // divide by it.
  if (!e->mixer->HasChannel(channel.id)) return 0;
  return e->mixer->SetPosition(channel.id, bytes / BytesPerFrame(*e->mixer, channel.id)) ? 1 : 0;
}

int AudioLibrary::AudioChannelIsActive(AudioChannel channel) const {
  AudioEngine* e = Ready();
  if (!e || !channel) return kAudioChannelStopped;
  std::lock_guard lock(e->mutex);
  if (e->mixer->IsActive(channel.id, e->Heard()) == 0) return kAudioChannelStopped;
  // The paused flag belongs to the whole engine, not to one channel. An active channel reads as
  // playing even before AudioStart, when it is not yet moving.
  return e->paused ? kAudioChannelPaused : kAudioChannelPlaying;
}

int AudioLibrary::AudioChannelGetNativeRate(AudioChannel channel) const {
  AudioEngine* e = Ready();
  if (!e || !channel) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->NativeRate(channel.id);
}

int AudioLibrary::AudioChannelGetAttributes(AudioChannel channel, int* frequency, int* volume, int* pan) const {
  AudioEngine* e = Ready();
  if (!e || !channel) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->GetAttributes(channel.id, frequency, volume, pan) ? 1 : 0;
}

int AudioLibrary::AudioChannelSetAttributes(AudioChannel channel, int frequency, int volume, int pan) {
  AudioEngine* e = Ready();
  if (!e || !channel) return 0;
  std::lock_guard lock(e->mutex);
  // 0 restores the file's own rate. It differs from kAudioKeepFrequency, which is -1 and goes
  // through to the mixer as it is.
  if (frequency == 0) frequency = e->mixer->NativeRate(channel.id);
  return e->mixer->SetAttributes(channel.id, frequency, volume, pan) ? 1 : 0;
}

int AudioLibrary::AudioChannelStop(AudioChannel channel) {
  AudioEngine* e = Ready();
  if (!e || !channel) return 0;
  std::lock_guard lock(e->mutex);
  return e->mixer->StopChannel(channel.id, e->Heard()) ? 1 : 0;
}

double AudioLibrary::AudioChannelOutputFrameAt(AudioChannel channel, double seconds) const {
  AudioEngine* e = Ready();
  if (!e || !channel || !(seconds >= 0)) return -1;
  std::lock_guard lock(e->mutex);
  const int rate = e->mixer->NativeRate(channel.id);
  // While output is stopped or paused, channels do not advance with the output frames, so there is
  // no frame to name.
  if (!e->started || rate <= 0) return -1;
  // Seconds become a fractional source frame at the native rate, 2.5 s at 44100 Hz being 110250,
  // and the mixer maps that to the output scale relative to the next frame to be mixed.
  return e->mixer->OutputFrameOfSource(channel.id, seconds * rate, e->handed);
}

int AudioLibrary::AudioChannelGetFlags(AudioChannel channel) const {
  AudioEngine* e = Ready();
  if (!e || !channel) return -1;
  std::lock_guard lock(e->mutex);
  const int channels = e->mixer->SourceChannels(channel.id);
  // 0 source channels marks an unknown handle, which must not be confused with the flag value 0
  // for stereo.
  if (channels == 0) return -1;
  return channels == 1 ? kAudioChannelMono : 0;
}

// ---- Channel data -------------------------------------------------------------

namespace {

// Copies the frames up to the one being heard while holding the lock. Callers do their conversion
// and FFT work on the copies afterwards, so that work does not delay the device callback.
bool Recent(AudioEngine* e, AudioChannel channel, int count, float* left, float* right, int* sourceChannels) {
  if (!e || !channel) return false;
  std::lock_guard lock(e->mutex);
  if (sourceChannels) *sourceChannels = e->mixer->SourceChannels(channel.id);
  return e->mixer->RecentFrames(channel.id, e->Heard(), count, left, right);
}

std::int16_t ToInt16(float v) {
  // Clamped before narrowing because full scale does not fit: 1.0 gives 32768, which would wrap to
  // -32768 in 16 bits but becomes 32767 here.
  return static_cast<std::int16_t>(std::clamp<long>(std::lrint(v * 32768.0f), -32768, 32767));
}

}  // namespace

int AudioLibrary::AudioChannelGetWaveform(AudioChannel channel, AudioWaveform& wave) const {
  std::array<float, kAudioWaveFrames> left{}, right{};
  if (!Recent(Ready(), channel, kAudioWaveFrames, left.data(), right.data(), nullptr)) return 0;
  for (int i = 0; i < kAudioWaveFrames; ++i) {
    wave.left[i] = ToInt16(left[i]);
    wave.right[i] = ToInt16(right[i]);
  }
  return 1;
}

int AudioLibrary::AudioChannelGetSpectrum(AudioChannel channel, AudioSpectrum& spectrum) const {
  std::array<float, kFftPoints> left{}, right{};
  // On failure the caller's spectrum is left as it was.
  if (!Recent(Ready(), channel, kFftPoints, left.data(), right.data(), nullptr)) return 0;
  spectrum.left = SpectrumMagnitudes(left);
  spectrum.right = SpectrumMagnitudes(right);
  return 1;
}

int AudioLibrary::AudioChannelGetData(AudioChannel channel, void* buffer, int length) const {
  if (buffer == nullptr || length < 0) return -1;
  std::vector<float> left(AudioMixer::kRingFrames), right(AudioMixer::kRingFrames);
  int channels = 0;
  // The channel count divides the length on the next line, so 0 has to be caught here.
  if (!Recent(Ready(), channel, AudioMixer::kRingFrames, left.data(), right.data(), &channels) || channels == 0) return -1;
  // Rounds down to whole frames and stops at the ring's size. A length of 1024 gives 512 mono or
  // 256 stereo frames; 2047 in stereo gives 511 frames, and 2044 is returned.
  const int frames = std::min(length / (2 * channels), AudioMixer::kRingFrames);
  auto* out = static_cast<std::int16_t*>(buffer);
  const int skip = AudioMixer::kRingFrames - frames;  // the newest `frames` frames
  for (int i = 0; i < frames; ++i) {
    out[i * channels] = ToInt16(left[static_cast<std::size_t>(skip + i)]);
    // Mono data writes the left side only, since both sides are the same.
    if (channels == 2) out[i * 2 + 1] = ToInt16(right[static_cast<std::size_t>(skip + i)]);
  }
  return frames * 2 * channels;
}

// Waveform and spectrum come from a single capture. Asking AudioChannelGetSpectrum separately
// would lock again, and the heard position could have moved in between.
int AudioLibrary::AudioChannelGetVisData(AudioChannel channel, AudioVisData& data) const {
  AudioWaveform wave;
  if (AudioChannelGetWaveform(channel, wave) == 0) return 0;
  std::array<float, kFftPoints> left{}, right{};
  for (int i = 0; i < kAudioWaveFrames; ++i) {
    // The shift keeps the sign: 32767 becomes 127 and -32768 becomes -128.
    data.waveLeft[i] = static_cast<std::int8_t>(wave.left[i] >> 8);
    data.waveRight[i] = static_cast<std::int8_t>(wave.right[i] >> 8);
    // Undoes the scaling of ToInt16 for the FFT, so 16384 becomes 0.5 again.
    left[i] = static_cast<float>(wave.left[i]) / 32768.0f;
    right[i] = static_cast<float>(wave.right[i]) / 32768.0f;
  }
  const auto specLeft = SpectrumMagnitudes(left);
  const auto specRight = SpectrumMagnitudes(right);
  for (int i = 0; i < kAudioSpectrumBins; ++i) {
    // A magnitude of 0.25 gives 128, and from about 0.498 upwards the result stays at 255. The
    // limit comes before the cast because converting a float too large for the byte is undefined.
    data.spectrumLeft[i] = static_cast<std::uint8_t>(std::min(specLeft[i] * 512.0f, 255.0f));
    data.spectrumRight[i] = static_cast<std::uint8_t>(std::min(specRight[i] * 512.0f, 255.0f));
  }
  return 1;
}

// ---- Direct drive and clock -----------------------------------------------------

int AudioLibrary::AudioRenderFrames(void* out, int frames, std::int64_t nowMicroseconds) {
  AudioEngine* e = Ready();
  // Refused while a device is open, because its callback is already advancing the same frame
  // count. The caller's buffer must hold frames * channels * bits / 8 bytes, 4096 for 1024 frames
  // of 16-bit stereo.
  if (!e || e->deviceOpen || out == nullptr || frames <= 0) return 0;
  std::lock_guard lock(e->mutex);
  e->RenderLocked(out, frames, nowMicroseconds);
  return frames;
}

void AudioLibrary::AudioSetClock(AudioClockFunction clock, void* context) {
  AudioEngine& e = *engine_;
  std::lock_guard lock(e.mutex);
  // Function and context change together under the lock. A null function also drops the context,
  // whatever was passed.
  e.clock = clock ? clock : SteadyMicroseconds;
  e.clockContext = clock ? context : nullptr;
}

std::int64_t AudioLibrary::AudioClockMicroseconds() const {
  AudioEngine& e = *engine_;
  std::lock_guard lock(e.mutex);
  return e.Now();
}

std::int64_t AudioLibrary::AudioHeardFrame() const {
  AudioEngine* e = Ready();
  if (!e) return -1;
  std::lock_guard lock(e->mutex);
  return e->Heard();
}

std::int64_t AudioLibrary::AudioOutputStartFrame() const {
  // Uses the engine directly instead of Ready, so the value can still be read after AudioFree.
  AudioEngine& e = *engine_;
  std::lock_guard lock(e.mutex);
  return e.startFrame;
}

std::int64_t AudioLibrary::AudioFramesHanded() const {
  AudioEngine& e = *engine_;
  std::lock_guard lock(e.mutex);
  return e.handed;
}

}  // namespace kv
