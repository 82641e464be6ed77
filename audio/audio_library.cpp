// Interim implementation: every call reports failure until the engine lands.
#include "audio/audio_library.h"

namespace kv {

std::uint32_t AudioLibraryVersion() { return kAudioLibraryVersion; }
int AudioDeviceDescription(int index, std::string& name) {
  if (index != 0) return 0;
  name = "Default";
  return 1;
}
std::vector<std::string> AudioDeviceNames() { return {"Default"}; }
AudioConfig AudioConfigFromSettings(const Settings&, int device) {
  AudioConfig config;
  config.device = device;
  return config;
}
int AudioInit(const AudioConfig&) { return 0; }
int AudioGetInfo(AudioInfo&) { return 0; }
bool AudioIsInitialised() { return false; }
int AudioStart() { return 0; }
int AudioPause() { return 0; }
int AudioStop() { return 0; }
void AudioFree() {}
int AudioSetVolume(int) { return 0; }
int AudioGetVolume() { return 0; }
AudioSample AudioSampleLoad(std::string_view, int, std::uint32_t) { return {}; }
AudioChannel AudioSamplePlay(AudioSample) { return {}; }
int AudioSampleStop(AudioSample) { return 0; }
int AudioSampleFree(AudioSample) { return 0; }
AudioStream AudioStreamCreateFile(std::string_view, std::uint32_t) { return {}; }
AudioStream AudioStreamCreateMemory(const void*, std::size_t, std::uint32_t) { return {}; }
AudioStream AudioStreamCreateMemory(std::vector<std::uint8_t>&&, std::uint32_t) { return {}; }
int AudioStreamPlay(AudioStream, bool) { return 0; }
int AudioStreamFree(AudioStream) { return 0; }
std::int64_t AudioStreamGetLength(AudioStream) { return -1; }
double AudioChannelBytesToSeconds(AudioChannel, std::int64_t) { return -1; }
std::int64_t AudioChannelSecondsToBytes(AudioChannel, double) { return -1; }
std::int64_t AudioChannelGetPosition(AudioChannel) { return -1; }
int AudioChannelSetPosition(AudioChannel, std::int64_t) { return 0; }
int AudioChannelIsActive(AudioChannel) { return kAudioChannelStopped; }
int AudioChannelGetNativeRate(AudioChannel) { return 0; }
int AudioChannelGetAttributes(AudioChannel, int*, int*, int*) { return 0; }
int AudioChannelSetAttributes(AudioChannel, int, int, int) { return 0; }
int AudioChannelStop(AudioChannel) { return 0; }
int AudioChannelGetFlags(AudioChannel) { return -1; }
int AudioChannelGetWaveform(AudioChannel, AudioWaveform&) { return 0; }
int AudioChannelGetSpectrum(AudioChannel, AudioSpectrum&) { return 0; }
int AudioChannelGetData(AudioChannel, void*, int) { return -1; }
int AudioChannelGetVisData(AudioChannel, AudioVisData&) { return 0; }
int AudioRenderFrames(void*, int, std::int64_t) { return 0; }
void AudioSetClock(AudioClockFunction, void*) {}
std::int64_t AudioClockMicroseconds() { return 0; }
std::int64_t AudioHeardFrame() { return -1; }
std::int64_t AudioFramesHanded() { return 0; }

}  // namespace kv
