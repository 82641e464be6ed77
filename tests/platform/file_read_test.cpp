// Whole files read into memory: what is read, and what is refused without
// waiting (a pipe with no writer would block a plain open).
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_read.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

TEST(FileReadTest, ReadsRegularFilesAndRefusesTheRest) {
  // One folder per run: CTest runs the tests side by side.
  const fs::path root = fs::temp_directory_path() / ("kv_file_read_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "folder");
  const std::string binary("a\0b\r\n\xff", 6);
  std::ofstream(root / "text.sm", std::ios::binary) << binary;
  std::ofstream(root / "empty.sm", std::ios::binary).flush();
  ASSERT_EQ(::mkfifo((root / "pipe.sm").c_str(), 0600), 0);
  fs::create_symlink(root / "text.sm", root / "link.sm");
  struct Case {
    const char* name;
    FileReadStatus status;
    std::string bytes;
  } cases[] = {
      {"text.sm", FileReadStatus::kOk, binary},
      {"link.sm", FileReadStatus::kOk, binary},
      {"empty.sm", FileReadStatus::kOk, ""},
      {"missing.sm", FileReadStatus::kCannotOpen, ""},
      {"folder", FileReadStatus::kCannotOpen, ""},
      {"pipe.sm", FileReadStatus::kCannotOpen, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "left over";
    EXPECT_EQ(ReadRegularFile((root / c.name).string(), bytes), c.status) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace kv
