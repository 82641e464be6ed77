#pragma once
// Helpers for the sound-set tests: a Sounds folder tree made by the test,
// small WAV files, and the audio library opened without a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "audio/sound_set_files.h"
#include "audio/sound_sets.h"
#include "common/random_source.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv::testing {

// A mono 16-bit WAV of `frames` frames holding `value`.
inline void WriteWav(const std::filesystem::path& path, int frames = 441, std::int16_t value = 1000) {
  std::filesystem::create_directories(path.parent_path());
  std::vector<std::uint8_t> bytes;
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back((v >> (8 * i)) & 0xff); };
  auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) bytes.push_back((v >> (8 * i)) & 0xff); };
  auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 2;
  tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(1); u32(22050); u32(44100); u16(2); u16(16);
  tag("data"); u32(dataBytes);
  for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(value));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh Sounds folder for each test, the audio library without a device,
// settings pointed at chosen sets and the test's own sound sets reading
// them.
class SoundSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            (std::string("kv_soundset_") + info->test_suite_name() + "_" + info->name() + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Sounds");
    sounds_.SetFolder((root_ / "Sounds").string());
    if (!audio_.AudioIsInitialised()) {
      AudioConfig config;
      config.openDevice = false;
      ASSERT_EQ(audio_.AudioInit(config), 1);
    }
  }
  void TearDown() override {
    sounds_.Free();
    audio_.AudioFree();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path Set(const std::string& name) const { return root_ / "Sounds" / name; }
  void ChooseSets(const std::string& announcer, const std::string& effects) {
    CopyToField(settings_.announcerSet, kSettingsNameWidth, announcer);
    CopyToField(settings_.soundEffectSet, kSettingsNameWidth, effects);
  }
  std::filesystem::path root_;
  Settings settings_;
  RandomSource random_;
  AudioLibrary audio_;
  SoundSets sounds_{audio_, settings_, random_};
};

}  // namespace kv::testing
