// The built programs as a user meets them: kelvara --help/--version and a
// whole run in a fresh folder, kvrtool settings/keymap on damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/records.h"
#include "tests/app/temp_folder.h"

namespace kv {
namespace {

using testing_support::TempFolder;

struct Result {
  int status = -1;
  std::string out;
};

// The shell runs the command, so paths in it need their own quotes, and only standard output is
// collected. The pipe is read to its end before pclose, since a child that still had output to
// write could otherwise block or be cut off. A status of -1 means that the pipe could not be
// opened or that the shell did not exit normally.
Result RunCommand(const std::string& command) {
  Result r;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A program of this build: its absence is a fault of the build, not a reason
// to skip.
std::string Program(const char* name) { return std::string(KELVARA_BINARY_DIR) + "/" + name; }

TEST(Programs, KelvaraHelpVersionAndAWholeRun) {
  const std::string kelvara = Program("kelvara");
  ASSERT_TRUE(std::filesystem::exists(kelvara)) << kelvara << " not built";
  const Result version = RunCommand(kelvara + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "Kelvara 0.1.0\n");
  const Result help = RunCommand(kelvara + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("/test:PATH"), std::string::npos);
  TempFolder folder;
  // A Skins folder makes the working folder a game folder, as ./play's is.
  std::filesystem::create_directory(folder.Path() / "Skins");
  // The game waits at its title menu; a termination signal ends it in order.
  const Result run = RunCommand("cd '" + folder.Path().string() + "' && timeout --preserve-status -s TERM 4 '" +
                                kelvara + "' /log2 /fps:60");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.Read("kvr2.cfg").size(), 832u);
  EXPECT_EQ(folder.Read("kvr2.inp").size(), 320u);
  const auto log = folder.Read("kvr2.log");
  EXPECT_NE(std::string(log.begin(), log.end()).find("Starting main loop...\n"), std::string::npos);
}

// Started outside a game folder, the game works in the player's folder in
// the XDG data folder (made then, with a notice), or in the /game: folder;
// the working folder gets nothing.
TEST(Programs, KelvaraOutsideAGameFolder) {
  const std::string kelvara = Program("kelvara");
  ASSERT_TRUE(std::filesystem::exists(kelvara)) << kelvara << " not built";
  TempFolder folder;
  const std::filesystem::path home = folder.Path() / "home";
  const std::filesystem::path named = folder.Path() / "named folder";
  std::filesystem::create_directories(folder.Path() / "work");
  struct Case {
    std::string environment;
    std::string switches;
    std::filesystem::path expected;
  };
  const std::vector<Case> cases = {
      {"env -u XDG_DATA_HOME HOME='" + home.string() + "'", "", home / ".local/share/kelvara"},
      {"XDG_DATA_HOME='" + (home / "data").string() + "' HOME='" + home.string() + "'", "", home / "data/kelvara"},
      {"XDG_DATA_HOME='" + (home / "data").string() + "'", "'/game:" + named.string() + "'", named},
  };
  for (const Case& c : cases) {
    const Result run = RunCommand("cd '" + (folder.Path() / "work").string() + "' && " + c.environment +
                                  " timeout --preserve-status -s TERM 4 '" + kelvara + "' /log " + c.switches);
    EXPECT_EQ(run.status, 0) << c.expected;
    EXPECT_NE(run.out.find("made your game folder " + c.expected.string()), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::is_directory(c.expected / "Songs")) << c.expected;
    EXPECT_EQ(std::filesystem::file_size(c.expected / "kvr2.cfg"), 832u) << c.expected;
    EXPECT_TRUE(std::filesystem::exists(c.expected / "kvr2.log")) << c.expected;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "work"));
  // The second start finds the folder: no notice.
  const Result again = RunCommand("cd '" + (folder.Path() / "work").string() + "' && env -u XDG_DATA_HOME HOME='" +
                                  home.string() + "' timeout --preserve-status -s TERM 3 '" + kelvara + "'");
  EXPECT_EQ(again.out.find("made your game folder"), std::string::npos) << again.out;
}

TEST(Programs, KvrtoolSettingsAndKeymapOnDamagedFiles) {
  const std::string kvrtool = Program("kvrtool");
  ASSERT_TRUE(std::filesystem::exists(kvrtool)) << kvrtool << " not built";
  TempFolder folder;
  std::vector<std::uint8_t> cfg(832, 0);
  cfg[0] = 28;
  cfg[8] = 9;                      // Max Stage
  cfg[38] = 101;                   // Volume
  cfg[816] = 60;
  cfg[818] = 95;// Edit Timings 60, 95, 120, 150
  cfg[820] = 120;
  cfg[822] = 150;
  folder.Write("damaged.cfg", cfg);
  const Result s = RunCommand("'" + kvrtool + "' settings '" + folder.File("damaged.cfg") + "'");
  EXPECT_EQ(s.status, 0);
  for (const char* expected : {"\"loaded\": true", "\"Max Stage\": 6,", "\"Volume\": 0,", "\"BG Brightness\": 50,",
                               "\"Edit Timings\": [50, 90, 115, 140],", "\"Default Sort Method\": 1,", "\"Sort By\": 0,",
                               "\"Skin\": \"\","}) {
    EXPECT_NE(s.out.find(expected), std::string::npos) << expected << "\n" << s.out;
  }
  const Result missing = RunCommand("'" + kvrtool + "' settings '" + folder.File("none.cfg") + "'");
  EXPECT_NE(missing.out.find("\"Skin\": \"Default\","), std::string::npos);
  EXPECT_NE(missing.out.find("\"loaded\": false"), std::string::npos);

  folder.Write("long.inp", std::vector<std::uint8_t>(340, 7));
  const Result k = RunCommand("'" + kvrtool + "' keymap '" + folder.File("long.inp") + "'");
  EXPECT_EQ(k.status, 0);
  EXPECT_NE(k.out.find("\"loaded\": false"), std::string::npos);
  EXPECT_NE(k.out.find("\"Up\": {\"key1\": 17,"), std::string::npos) << k.out;
}

TEST(Programs, KvrtoolRecordsWritesUtf8ForAnyKeyBytes) {
  const std::string kvrtool = Program("kvrtool");
  ASSERT_TRUE(std::filesystem::exists(kvrtool)) << kvrtool << " not built";
  TempFolder folder;
  RecordsSet set;
  for (const char* key : {"Grp\\Caf\xE9", "\xFF\xFEkey", "Grp\\Caf\xC3\xA9"}) {
    RecordEntry entry;
    entry.key = key;
    set.entries.push_back(entry);
  }
  folder.Write("kvr2.rec", EncodeRecordsFile(set));
  const Result r = RunCommand("'" + kvrtool + "' records '" + folder.File("kvr2.rec") + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* expected : {"Caf\\u00e9", "\\u00ff\\u00fekey", "Caf\xC3\xA9"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
  // No byte of the output is a lone high byte: every one above 127 belongs
  // to the one valid two-byte sequence written through.
  std::size_t high = 0;
  for (unsigned char c : r.out) high += c >= 0x80;
  EXPECT_EQ(high, 2u) << r.out;
}

}  // namespace
}  // namespace kv
