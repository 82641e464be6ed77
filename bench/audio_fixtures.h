#pragma once
// Music-like fixtures for the audio benchmarks, made on first use in a
// scratch folder: a WAV written with libsndfile, encoded by lame and oggenc.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::bench {

inline std::filesystem::path BenchFolder() {
  static const auto folder = [] {
    auto f = std::filesystem::temp_directory_path() / ("kv_audio_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

// Chords with a beat and some noise: something an encoder has to work on.
inline std::vector<std::int16_t> MusicLike(int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  std::uint32_t noise = 12345;
  for (int f = 0; f < frames; ++f) {
    const double t = f / 44100.0;
    const double beat = std::exp(-8.0 * std::fmod(t, 0.5));
    noise = noise * 1664525u + 1013904223u;
    const double n = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.1 * beat;
    const double chord = 0.15 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) +
                                 std::sin(2 * M_PI * 329.6 * t * (1 + 0.001 * std::sin(t))));
    for (int c = 0; c < 2; ++c) {
      const double v = (chord + n + 0.2 * beat * std::sin(2 * M_PI * 60 * t + c)) * 0.8;
      out[static_cast<std::size_t>(2 * f + c)] = static_cast<std::int16_t>(std::lround(v * 32767));
    }
  }
  return out;
}

inline std::filesystem::path MusicWav(int seconds) {
  const auto path = BenchFolder() / ("music" + std::to_string(seconds) + ".wav");
  if (std::filesystem::exists(path)) return path;
  const auto samples = MusicLike(seconds * 44100);
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return {};
  sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
  sf_close(file);
  return path;
}

// "mp3" (lame) or "ogg" (oggenc); empty path when the encoder is missing.
inline std::filesystem::path MusicEncoded(int seconds, const std::string& kind) {
  const auto wav = MusicWav(seconds);
  const auto path = BenchFolder() / ("music" + std::to_string(seconds) + "." + kind);
  if (std::filesystem::exists(path)) return path;
  const std::string command = kind == "mp3"
                                  ? "lame --quiet -b 192 '" + wav.string() + "' '" + path.string() + "'"
                                  : "oggenc --quiet -q 5 -o '" + path.string() + "' '" + wav.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return path;
}

inline void RemoveBenchFolder() { std::filesystem::remove_all(BenchFolder()); }

}  // namespace kv::bench
