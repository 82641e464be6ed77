/*
 * Drives the message log through its free functions and compares the resulting file byte for byte.
 * The log's folder and mode are process-wide state, so the fixture gives each test a folder of its
 * own and switches logging off before and after. A test normally calls LogStart, which writes the
 * opening line, then LogWrite, whose result is 1 on success and 0 when the file cannot be opened.
 * Filtering, truncation, concurrent writers, a crash and a late folder are covered.
 */
#include "common/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kv {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kv_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an aborted earlier run would otherwise show up in Exists and Contents.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    LogSetFolder(folder_.string());
    LogDisable();
  }
  void TearDown() override {
    // Logging stops and the folder is switched before the directory is deleted, so the next test
    // does not inherit a running log.
    LogDisable();
    LogSetFolder("");
    std::filesystem::remove_all(folder_);
  }
  std::string Contents() const {
    // Binary mode keeps line breaks as written. If the file cannot be opened, the result is empty
    // text and the comparison fails normally.
    std::ifstream in(folder_ / kLogFileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists() const { return std::filesystem::exists(folder_ / kLogFileName); }
  std::filesystem::path folder_;
};

TEST_F(LogTest, DisabledWritesNothingAndReportsSuccess) {
  EXPECT_EQ(LogWrite("hello\n"), 1);
  EXPECT_FALSE(Exists());
}

TEST_F(LogTest, ModeFilterAndVerbatimText) {
  struct Case { int mode; std::string expected; };
  // Mode 0 drops messages beginning with LOG2, mode 1 keeps them and mode 2 keeps only the opening
  // line. A filtered message still returns 1. The percent sign must come through unformatted.
  for (const Case& c : {Case{0, "Starting log...\nplain 100%d\n"},
                        Case{1, "Starting log...\nplain 100%d\nLOG2 detail\n"},
                        Case{2, "Starting log...\n"}}) {
    LogStart(c.mode);
    EXPECT_EQ(LogWrite("plain 100%d\n"), 1);
    EXPECT_EQ(LogWrite("LOG2 detail\n"), 1);
    EXPECT_EQ(Contents(), c.expected) << "mode " << c.mode;
  }
}

TEST_F(LogTest, StartingTwiceTruncates) {
  LogStart(0);
  LogWrite("first run\n");
  LogStart(0);
  EXPECT_EQ(Contents(), "Starting log...\n");
}

TEST_F(LogTest, MessagesWithoutLineBreakContinueTheLine) {
  LogStart(0);
  LogWrite("Initialising Graphics...");
  LogWrite("done\n");
  EXPECT_EQ(Contents(), "Starting log...\nInitialising Graphics...done\n");
}

TEST_F(LogTest, UnopenableFileReturnsZero) {
  LogStart(0);
  // The log has already started in a good folder; moving it to a path whose parents do not exist
  // must make the next write fail.
  LogSetFolder((folder_ / "missing" / "deeper").string());
  EXPECT_EQ(LogWrite("lost\n"), 0);
}

TEST_F(LogTest, TwoThreadsWriteWholeMessages) {
  LogStart(0);
  const std::string a(200, 'a'), b(200, 'b');
  auto writer = [](const std::string& text) {
    for (int i = 0; i < 200; ++i) LogWrite(text + "\n");
  };
  std::thread t1(writer, a), t2(writer, b);
  t1.join();
  t2.join();
  std::istringstream lines(Contents());
  std::string line;
  // The opening line is skipped so that only the 2 x 200 messages are counted.
  std::getline(lines, line);
  int count = 0;
  while (std::getline(lines, line)) {
    // If the threads' text were interleaved, a line would mix both letters or have the wrong
    // length.
    EXPECT_TRUE(line == a || line == b);
    ++count;
  }
  EXPECT_EQ(count, 400);
}

// The file stays open between messages, so these check what reopening used to
// give for free: a crash keeps the last line, and a log that could not be
// opened is tried again once its folder exists.
TEST_F(LogTest, LastLineSurvivesACrash) {
  // The statement runs in a child process, and the parent reads the file afterwards. abort does
  // not flush stdio buffers, so the message must have left the process before LogWrite returned.
  EXPECT_DEATH(
      {
        LogStart(0);
        LogWrite("last words\n");
        std::abort();
      },
      "");
  EXPECT_EQ(Contents(), "Starting log...\nlast words\n");
}

TEST_F(LogTest, UnopenableFileIsTriedAgain) {
  const std::filesystem::path later = folder_ / "later";
  LogSetFolder(later.string());
  LogStart(0);
  EXPECT_EQ(LogWrite("lost\n"), 0);
  std::filesystem::create_directories(later);
  EXPECT_EQ(LogWrite("kept\n"), 1);
  std::ifstream in(later / kLogFileName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // The opening line is absent because LogStart ran while the folder was missing; only the message
  // written after its creation arrives.
  EXPECT_EQ(s.str(), "kept\n");
}

}  // namespace
}  // namespace kv
