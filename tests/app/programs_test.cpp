// The built programs as a user meets them: kelvara --help/--version and a
// whole run in a fresh folder, kvrtool settings/keymap on damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "library/records.h"
#include "tests/app/temp_folder.h"

namespace kv {
namespace {

using testing_support::TempFolder;

struct Result {
  int status = -1;
  std::string out;
};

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
  // The game waits at its title menu; a termination signal ends it in order.
  const Result run = RunCommand("cd '" + folder.Path().string() + "' && timeout --preserve-status -s TERM 4 '" +
                                kelvara + "' /log2 /fps:60");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.Read("kvr2.cfg").size(), 832u);
  EXPECT_EQ(folder.Read("kvr2.inp").size(), 320u);
  const auto log = folder.Read("kvr2.log");
  EXPECT_NE(std::string(log.begin(), log.end()).find("Starting main loop...\n"), std::string::npos);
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
