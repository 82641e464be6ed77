#pragma once
// A fresh temporary folder that is also the working folder while it lives
// (the game reads and writes its files relative to the working folder).
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kv::testing {

class TempWorkingFolder {
 public:
  TempWorkingFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("kv_") + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempWorkingFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  TempWorkingFolder(const TempWorkingFolder&) = delete;
  TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  static void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path().empty() ? "." : file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A music file the scan's header check accepts, whatever its name: a WAV
  // of milliseconds of silence (8000 Hz, mono, 16 bits).
  static void WriteMusic(const std::filesystem::path& file, int milliseconds = 100) {
    const std::uint32_t data = static_cast<std::uint32_t>(milliseconds) * 16;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + data);
    auto text = [&](const char* four) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(four[i]));
    };
    auto number = [&](std::uint32_t value, int size) {
      for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    text("RIFF");
    number(36 + data, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);     // PCM
    number(1, 2);     // mono
    number(8000, 4);  // frames a second
    number(16000, 4); // bytes a second
    number(2, 2);     // bytes a frame
    number(16, 2);    // bits a sample
    text("data");
    number(data, 4);
    bytes.resize(bytes.size() + data, 0);
    WriteBytes(file, bytes);
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace kv::testing
