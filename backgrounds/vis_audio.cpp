/*
 * Turns the music channel's samples and spectrum into the byte arrays plug-ins render from.
 * ReadVisAudio asks the channel for its flags, fetches the parts the module wants, and lets the
 * two Fill functions convert them by those flags.
 */
#include "backgrounds/vis_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kv {
namespace {

// Keeps the top 8 bits with their sign: 0x1234 is stored as 34 12 and gives 0x12, which is 18.
std::int8_t HighByte(const std::uint8_t* sample) {
  // Little-endian 16-bit: the second byte is the high one.
  return static_cast<std::int8_t>(sample[1]);
}

// A magnitude of 0.25 gives 128, and from 0.5 up the result stays at 255. Negative values and NaN
// fail the v > 0 test and give 0, so the cast sees only 0 to 255.
std::uint8_t SpectrumByte(float magnitude) {
  const float v = std::min(magnitude * 512.0f, 255.0f);
  return static_cast<std::uint8_t>(v > 0.0f ? std::floor(v) : 0.0f);
}

}  // namespace

int VisWaveformBytes(int flags) {
  const int bytesPerSample = (flags & kAudioChannel8Bit) ? 1 : 2;
  const int sides = (flags & kAudioChannelMono) ? 1 : 2;
  // For 512 samples, 16-bit stereo needs 512 x 2 x 2 = 2048 bytes and 8-bit mono 512.
  return KV_VIS_WAVE_SAMPLES * bytesPerSample * sides;
}

void FillVisWaveform(int flags, const std::uint8_t* data, KvVisAudio& r) {
  const bool eightBit = (flags & kAudioChannel8Bit) != 0;
  const bool mono = (flags & kAudioChannelMono) != 0;
  for (int i = 0; i < KV_VIS_WAVE_SAMPLES; ++i) {
    if (mono) {
      r.waveformLeft[i] = eightBit ? static_cast<std::int8_t>(data[i]) : HighByte(data + 2 * i);
      r.waveformRight[i] = r.waveformLeft[i];
    } else if (eightBit) {
      r.waveformLeft[i] = static_cast<std::int8_t>(data[2 * i]);
      r.waveformRight[i] = static_cast<std::int8_t>(data[2 * i + 1]);
    } else {
      // A 16-bit stereo frame is four bytes, left then right, so the high bytes are at 4i + 1 and
      // 4i + 3.
      r.waveformLeft[i] = HighByte(data + 4 * i);
      r.waveformRight[i] = HighByte(data + 4 * i + 2);
    }
  }
}

void FillVisSpectrum(int flags, const AudioSpectrum& s, KvVisAudio& r) {
  const bool mono = (flags & kAudioChannelMono) != 0;
  for (int i = 0; i < KV_VIS_SPECTRUM_BINS; ++i) {
    r.spectrumLeft[i] = SpectrumByte(s.left[static_cast<std::size_t>(i)]);
    r.spectrumRight[i] = mono ? r.spectrumLeft[i] : SpectrumByte(s.right[static_cast<std::size_t>(i)]);
  }
}

bool ReadVisAudio(const AudioLibrary& audio, AudioChannel channel, std::uint32_t moduleFlags, KvVisAudio& record) {
  const int flags = audio.AudioChannelGetFlags(channel);
  if (flags < 0) return false;
  bool ok = true;
  if (moduleFlags & KV_VIS_WANTS_WAVEFORM) {
    // Sized for 16-bit stereo, the largest form, so VisWaveformBytes cannot ask for more than
    // fits.
    std::array<std::uint8_t, 2 * 2 * KV_VIS_WAVE_SAMPLES> data{};
    const int bytes = VisWaveformBytes(flags);
    // A short read counts as a failure and leaves the old waveform. The spectrum is still tried
    // afterwards, so one part can be fresh when the result is false.
    if (audio.AudioChannelGetData(channel, data.data(), bytes) == bytes) {
      FillVisWaveform(flags, data.data(), record);
    } else {
      ok = false;
    }
  }
  if (moduleFlags & KV_VIS_WANTS_SPECTRUM) {
    AudioSpectrum spectrum;
    if (audio.AudioChannelGetSpectrum(channel, spectrum)) {
      FillVisSpectrum(flags, spectrum, record);
    } else {
      ok = false;
    }
  }
  return ok;
}

}  // namespace kv
