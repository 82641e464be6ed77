#pragma once
// Fixtures for the audio tests: signals, files written with libsndfile or
// encoded by lame/oggenc, and a scratch folder.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kv::test {

inline std::filesystem::path ScratchFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("kv_audio_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// A signal whose frames can be told apart: a slow ramp with a small tone on
// top, never 0 (so silence around it is visible).
inline std::vector<std::int16_t> TestSignal(int frames, int channels) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames * channels));
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const double v = 8000.0 * std::sin(2 * M_PI * 441.0 * f / 44100.0 + c) + 3000.0 * ((f % 4410) / 4410.0) + 1000.0;
      out[static_cast<std::size_t>(f * channels + c)] = static_cast<std::int16_t>(std::lround(v));
    }
  }
  return out;
}

// Stereo frames whose left-right pair names the frame: left = f - 32768
// scaled from a slow ramp, so linear interpolation keeps it readable.
inline std::vector<std::int16_t> RampSignal(int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames * 2));
  for (int f = 0; f < frames; ++f) {
    const auto v = static_cast<std::int16_t>(f - 32768);
    out[static_cast<std::size_t>(2 * f)] = v;
    out[static_cast<std::size_t>(2 * f + 1)] = v;
  }
  return out;
}

inline bool WritePcmFile(const std::filesystem::path& path, int format, int rate, int channels,
                         const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
  sf_close(file);
  return ok;
}

inline bool WriteWav(const std::filesystem::path& path, int rate, int channels, const std::vector<std::int16_t>& s) {
  return WritePcmFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, channels, s);
}
inline bool WriteFlac(const std::filesystem::path& path, int rate, int channels, const std::vector<std::int16_t>& s) {
  return WritePcmFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, rate, channels, s);
}

inline bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Encodes a WAV to MP3 (lame) or OGG (oggenc); false when the tool fails.
inline bool EncodeMp3(const std::filesystem::path& wav, const std::filesystem::path& mp3) {
  return std::system(("lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'").c_str()) == 0;
}
inline bool EncodeOgg(const std::filesystem::path& wav, const std::filesystem::path& ogg) {
  return std::system(("oggenc --quiet -q 4 -o '" + ogg.string() + "' '" + wav.string() + "'").c_str()) == 0;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kv::test
