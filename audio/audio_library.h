#pragma once
// Kelvara's sound engine: the one way every sound reaches the speakers.
//
// Words used here:
//   sample  - a sound decoded whole into memory that can play several times at
//             once (effects, announcer lines that are preloaded);
//   stream  - one music file decoded while it plays (from a file on disk or
//             from a memory image of the file);
//   channel - one playing thing: a playback of a sample, or a stream. A
//             stream's channel is AudioStreamChannel(stream).
//
// Handles are small ids; id 0 is "none" and every call accepts it and does
// nothing (returns 0 / -1). Functions return 1 for success and 0 for failure
// unless said otherwise. Positions are 64-bit byte counts of the channel's
// decoded data: 16-bit signed samples, interleaved, with the source file's
// channel count (so a stereo frame is 4 bytes, a mono frame 2). Volumes are
// 0..100. All calls are safe from the main thread and the movie thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct Settings;
struct AudioEngine;

// ---- Version (start-up check: must be above 0x60000) -----------------------
inline constexpr std::uint32_t kAudioLibraryVersion = 0x00070100;  // 7.1.0
std::uint32_t AudioLibraryVersion();

// ---- Handles ----------------------------------------------------------------
struct AudioSample {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(AudioSample, AudioSample) = default;
};
struct AudioStream {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(AudioStream, AudioStream) = default;
};
struct AudioChannel {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(AudioChannel, AudioChannel) = default;
};

// The channel through which a stream plays (same id).
inline AudioChannel AudioStreamChannel(AudioStream stream) { return AudioChannel{stream.id}; }

// ---- Flags ------------------------------------------------------------------
// Sample load flags.
inline constexpr std::uint32_t kAudioSampleLoop = 0x4;  // plays endlessly until stopped
// Stream create flags.
inline constexpr std::uint32_t kAudioStreamAutoFree = 0x40000;  // freed when it has played out
// AudioChannelGetFlags result bits (describe the data of AudioChannelGetData).
inline constexpr int kAudioChannel8Bit = 1;  // never set: channel data is 16-bit
inline constexpr int kAudioChannelMono = 2;

// AudioChannelIsActive results.
inline constexpr int kAudioChannelStopped = 0;
inline constexpr int kAudioChannelPlaying = 1;
inline constexpr int kAudioChannelPaused = 3;  // all output paused by AudioPause

// Unchanged markers for AudioChannelSetAttributes.
inline constexpr int kAudioKeepFrequency = -1;
inline constexpr int kAudioKeepVolume = -1;
inline constexpr int kAudioKeepPan = -101;

// ---- Devices and output -----------------------------------------------------
// Name of output device `index` (0, 1, ...) into `name`; 0 when there is no
// such device. SDL offers the system's default device only, so index 0 is it.
int AudioDeviceDescription(int index, std::string& name);
std::vector<std::string> AudioDeviceNames();

inline constexpr int kAudioDefaultBufferFrames = 1024;

struct AudioConfig {
  int device = -1;         // -1 default, or an index of AudioDeviceDescription
  int frequency = 44100;   // 11025, 22050 or 44100
  int channels = 2;        // 1 mono, 2 stereo
  int bits = 16;           // 8 or 16
  int bufferFrames = kAudioDefaultBufferFrames;  // 256, 512, 1024 or 2048
  // false: no SDL device at all; the program (a test, a benchmark) renders
  // the output itself with AudioRenderFrames.
  bool openDevice = true;
  // Frames the device holds queued beyond our buffer; -1 = what the driver
  // suggests (none for SDL's dummy and disk drivers, one buffer otherwise).
  int latencyFrames = -1;
};

// Frequency, channels and bits from the `Settings` options "Frequency",
// "Channels" and "Resolution"; the device as given.
AudioConfig AudioConfigFromSettings(const Settings& settings, int device);

struct AudioInfo {
  int frequency = 0;      // output rate actually obtained
  int channels = 0;
  int bits = 0;
  int bufferFrames = 0;
  int latencyMs = 0;      // output latency: buffer and device queue
  int latencyFrames = 0;  // device queue beyond our buffer
  // Latency still to take off AudioChannelGetPosition to get what is heard:
  // always 0, since positions already are the heard sample.
  int positionLatencyMs = 0;
  std::string driver;     // SDL driver name ("pulseaudio", "dummy", "disk", "none")
  bool fellBackToDummy = false;
};

// ---- Channel data (for the visualization plug-ins) --------------------------
inline constexpr int kAudioWaveFrames = 512;
inline constexpr int kAudioSpectrumBins = 256;

// The last 512 frames heard, 16-bit, per side (mono data gives left == right).
struct AudioWaveform {
  std::array<std::int16_t, kAudioWaveFrames> left{};
  std::array<std::int16_t, kAudioWaveFrames> right{};
};

// Magnitudes of a 512-point FFT (Hann window) of those frames, per side; a
// full-scale sine on a bin reads about 1.0.
struct AudioSpectrum {
  std::array<float, kAudioSpectrumBins> left{};
  std::array<float, kAudioSpectrumBins> right{};
};

// The plug-ins' byte forms: waveform bytes are the high byte of each 16-bit
// sample; spectrum bytes are floor(min(magnitude x 512, 255)).
struct AudioVisData {
  std::array<std::int8_t, kAudioWaveFrames> waveLeft{};
  std::array<std::int8_t, kAudioWaveFrames> waveRight{};
  std::array<std::uint8_t, kAudioSpectrumBins> spectrumLeft{};
  std::array<std::uint8_t, kAudioSpectrumBins> spectrumRight{};
};

// The heard-position clock: microseconds from a fixed origin. The default
// is std::chrono::steady_clock; tests install their own.
using AudioClockFunction = std::int64_t (*)(void* context);

// The engine: one mixer and its output. app/ owns the game's one and hands
// it to what plays or reads sound; a test or tool makes its own. SDL has one
// output device per process, so only one engine at a time opens a device
// (others run with openDevice = false). Freed (AudioFree) when it goes.
class AudioLibrary {
 public:
  AudioLibrary();
  ~AudioLibrary();
  AudioLibrary(const AudioLibrary&) = delete;
  AudioLibrary& operator=(const AudioLibrary&) = delete;

  // Opens the output (silent until AudioStart). When no real device can
  // be opened, falls back to SDL's dummy driver and logs it. 0 on failure
  // (bad config, or not even the dummy driver opens).
  int AudioInit(const AudioConfig& config);

  int AudioGetInfo(AudioInfo& info) const;
  bool AudioIsInitialised() const;

  int AudioStart();   // starts (or resumes) output
  int AudioPause();   // pauses all output (silence); positions stand still
  int AudioStop();    // stops all channels and output
  void AudioFree();   // frees every sample and stream and closes the device

  int AudioSetVolume(int volume);  // master volume 0..100
  int AudioGetVolume() const;

  // ---- Samples ----------------------------------------------------------------
  // Loads and decodes a whole file (WAV, FLAC, MP3, OGG; known by content, or
  // by extension in any case). maxPlaybacks >= 1 simultaneous playbacks; a play
  // beyond that restarts the oldest one. A missing, empty or undecodable file
  // gives the none handle.
  AudioSample AudioSampleLoad(std::string_view path, int maxPlaybacks, std::uint32_t flags);
  // Starts a playback at volume 100 (the sample's default rate); returns its
  // channel, or none.
  AudioChannel AudioSamplePlay(AudioSample sample);
  // Starts a playback whose first frame is output frame `outputFrame` (the
  // frame counting of AudioFramesHanded), from the right place inside the
  // buffer it falls in. A frame already handed to the device plays at once
  // and is logged as late.
  AudioChannel AudioSamplePlayAt(AudioSample sample, std::int64_t outputFrame);
  // Drops the playbacks of AudioSamplePlayAt that have not begun to sound;
  // returns how many.
  int AudioSampleCancelPending(AudioSample sample);
  int AudioSampleStop(AudioSample sample);  // stops all its playbacks
  int AudioSampleFree(AudioSample sample);  // stops and releases it

  // ---- Streams ----------------------------------------------------------------
  // From a file: opened at once, decoded as it plays.
  AudioStream AudioStreamCreateFile(std::string_view path, std::uint32_t flags);
  // From a memory image of a whole file. The bytes are copied (or moved), so
  // the caller may free its buffer at once.
  AudioStream AudioStreamCreateMemory(const void* data, std::size_t length, std::uint32_t flags);
  AudioStream AudioStreamCreateMemory(std::vector<std::uint8_t>&& image, std::uint32_t flags);
  // Starts playback at the stream's position (0 when new, or where it was set
  // or stopped); a stream that has played to its end starts from the
  // beginning again. flush also drops anything decoded ahead of what is heard.
  int AudioStreamPlay(AudioStream stream, bool flush);
  int AudioStreamFree(AudioStream stream);
  // Length of the decoded data in bytes; -1 for a bad handle.
  std::int64_t AudioStreamGetLength(AudioStream stream) const;

  // ---- Channels ---------------------------------------------------------------
  // Conversions at the channel's native (file) rate; -1 for a bad handle.
  double AudioChannelBytesToSeconds(AudioChannel channel, std::int64_t bytes) const;
  std::int64_t AudioChannelSecondsToBytes(AudioChannel channel, double seconds) const;
  // The position being heard now, in bytes; -1 for a bad handle. Never moves
  // backwards while the channel plays on; after a seek it reads the target.
  std::int64_t AudioChannelGetPosition(AudioChannel channel) const;
  // Seeks a stream to the frame holding `bytes` (exact to the sample). For a
  // sample playback it moves that playback.
  int AudioChannelSetPosition(AudioChannel channel, std::int64_t bytes);
  int AudioChannelIsActive(AudioChannel channel) const;  // kAudioChannel* above
  // Native rate of the channel's data (Hz).
  int AudioChannelGetNativeRate(AudioChannel channel) const;
  // Current rate (Hz), volume (0..100), pan (-100..100); any pointer may be
  // null. 0 for a bad handle.
  int AudioChannelGetAttributes(AudioChannel channel, int* frequency, int* volume, int* pan) const;
  // Playback rate in Hz (100..176400; native x factor for speed changes),
  // volume 0..100 (reached through a short ramp) and pan -100..100.
  // kAudioKeep* leaves a value unchanged.
  int AudioChannelSetAttributes(AudioChannel channel, int frequency, int volume, int pan);
  int AudioChannelStop(AudioChannel channel);
  // Output frame (fractional, the counting of AudioFramesHanded) at which the
  // playing channel reaches `seconds` of its data, at its current rate; -1
  // when it is not playing or output is not running.
  double AudioChannelOutputFrameAt(AudioChannel channel, double seconds) const;
  // kAudioChannelMono when the data is mono; -1 for a bad handle.
  int AudioChannelGetFlags(AudioChannel channel) const;

  // ---- Channel data (for the visualization plug-ins) --------------------------
  int AudioChannelGetWaveform(AudioChannel channel, AudioWaveform& wave) const;
  int AudioChannelGetSpectrum(AudioChannel channel, AudioSpectrum& spectrum) const;
  // Raw data in the byte form the channel flags describe: up to `length` bytes
  // of the last heard 16-bit interleaved frames (length 1024 = 512 mono
  // frames, 2048 = 512 stereo frames). Returns the bytes written, -1 on error.
  int AudioChannelGetData(AudioChannel channel, void* buffer, int length) const;
  // The waveform and spectrum in the plug-ins' byte forms.
  int AudioChannelGetVisData(AudioChannel channel, AudioVisData& data) const;

  // ---- Driving the mixer directly (tests, benchmarks, openDevice = false) ----
  // Renders `frames` output frames in the output format (16-bit signed or
  // 8-bit unsigned, interleaved) into `out`, exactly as the device callback
  // would, and counts them as handed to the output at `nowMicroseconds` of
  // the heard-position clock (silence while output is paused or not yet
  // started). Returns the frames written; 0 when a device is open.
  int AudioRenderFrames(void* out, int frames, std::int64_t nowMicroseconds);

  // Installs the heard-position clock (null: the steady clock again).
  void AudioSetClock(AudioClockFunction clock, void* context);
  std::int64_t AudioClockMicroseconds() const;

  // Output frame being heard now (frames handed minus the device queue,
  // advanced between buffers with the clock, never backwards); -1 when not
  // initialised.
  std::int64_t AudioHeardFrame() const;
  // Output frames handed to the device so far; after AudioFree, the count of
  // the output just closed.
  std::int64_t AudioFramesHanded() const;
  // Output frame from which the last AudioStart took effect (the first frame
  // mixed after it); -1 before any start. After AudioFree, that of the output
  // just closed.
  std::int64_t AudioOutputStartFrame() const;

 private:
  AudioEngine* Ready() const;  // null until AudioInit
  std::unique_ptr<AudioEngine> engine_;
};

}  // namespace kv
