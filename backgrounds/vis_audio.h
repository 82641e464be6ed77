#pragma once
// The audio record a plug-in renders from, filled from the music channel's
// last heard samples (its waveform) and their spectrum.
#include <cstdint>

#include "audio/audio_library.h"
#include "include/kelvara/vis_plugin.h"

namespace kv {

static_assert(sizeof(KvVisAudio) == 1540, "the plug-ins' audio record is 1540 bytes");

// Bytes of channel data the waveform needs: 512 frames in the channel's form.
int VisWaveformBytes(int channelFlags);
// The waveform from channel data in the form the flags describe (8- or
// 16-bit, mono or interleaved stereo); mono data goes to both sides.
void FillVisWaveform(int channelFlags, const std::uint8_t* data, KvVisAudio& record);
// The spectrum bytes, floor(min(magnitude x 512, 255)); a mono channel's
// left spectrum goes to both sides.
void FillVisSpectrum(int channelFlags, const AudioSpectrum& spectrum, KvVisAudio& record);

// Reads what the module flags ask for from the channel. A channel error
// leaves the record as it was. False on an error.
bool ReadVisAudio(const AudioLibrary& audio, AudioChannel channel, std::uint32_t moduleFlags, KvVisAudio& record);

}  // namespace kv
