// The visualization plug-in host: the search of the Vis folder, loading and
// unloading with the modes, broken plug-ins left out, the current folder
// after every call, vis.ini, the plug-in frame (sizes, fade, render) and the
// audio record filled from a channel. The plug-ins are the forms of
// tests/backgrounds/plugins/test_plugin.c built beside the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../audio/audio_test_support.h"
#include "backgrounds/animation_thread.h"
#include "backgrounds/background_layers.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_audio.h"
#include "backgrounds/vis_frame.h"
#include "backgrounds/vis_plugin.h"
#include "backgrounds/vis_plugin_list.h"
#include "backgrounds/vis_query.h"
#include "common/log.h"
#include "platform/process.h"
#include "platform/shared_library.h"
#include "render/video.h"
#include "tests/backgrounds/movie_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The build puts each form of the plug-in in a folder of its own name, so "good" comes from
// good/good.svp under the folder the build passes in.
fs::path TestPlugin(const std::string& name) {
  return fs::path(KELVARA_TEST_PLUGIN_DIR) / name / (name + ".svp");
}

// The test plug-in's own record of the calls made into it.
struct PluginRecord {
  // Both texts are lists with ";" after each entry, written in the same order: the nth folder is
  // the one that was current during the nth call. Reading them copies the plug-in's static
  // buffers, so a record taken earlier keeps its contents after a Reset or further calls.
  std::string calls;
  std::string folders;
  int renders = 0;
};

// A second handle on an already loaded library reaches the same instance.
class PluginProbe {
 public:
  // Open the probe while the host still has the library loaded. Its own handle then keeps the
  // library and its static buffers in memory after UnloadVisPlugin, which is how the calls made
  // during an unload can still be read.
  explicit PluginProbe(const fs::path& path) { library_.Open(fs::absolute(path).string()); }
  PluginRecord Read() const {
    PluginRecord r;
    using Text = const char* (*)();
    using Count = int (*)();
    // A symbol that is not found leaves its field at the default, so a failed open reads as no
    // calls and 0 renders.
    if (auto calls = reinterpret_cast<Text>(library_.Symbol("TestCalls"))) r.calls = calls();
    if (auto folders = reinterpret_cast<Text>(library_.Symbol("TestFolders"))) r.folders = folders();
    if (auto renders = reinterpret_cast<Count>(library_.Symbol("TestRenders"))) r.renders = renders();
    return r;
  }
  // Clears the calls, the folders and the render count. The last audio record and the last size
  // stay as they were.
  void Reset() const {
    if (auto reset = reinterpret_cast<void (*)()>(library_.Symbol("TestReset"))) reset();
  }
  // Points into the plug-in's own static record, so the next render changes what it shows, and it
  // is valid just as long as the library stays loaded.
  const KvVisAudio* LastAudio() const {
    auto last = reinterpret_cast<const KvVisAudio* (*)()>(library_.Symbol("TestLastAudio"));
    return last ? last() : nullptr;
  }
  // Three numbers from the last render, in order: width, height and row length in pixels. They are
  // zeros before the first render.
  const std::int32_t* LastSize() const {
    auto last = reinterpret_cast<const std::int32_t* (*)()>(library_.Symbol("TestLastSize"));
    return last ? last() : nullptr;
  }

 private:
  SharedLibrary library_;
};

// A scratch game folder made current, with the log written there and the
// dummy video open (the plug-in frame is a Sprite).
class VisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests running side by side out of each other's
    // folders.
    work_ = fs::temp_directory_path() /
            (std::string("kv_vis_") + info->name() + "_" + std::to_string(::getpid()));
    // A run that was cut short may have left a folder under the same name; files in it would turn
    // up in the search.
    fs::remove_all(work_);
    fs::create_directories(work_ / "Vis");
    previous_ = fs::current_path();
    // The tests use relative paths such as "Vis/G/good.svp", so the scratch folder has to be the
    // current one before anything is searched or loaded.
    fs::current_path(work_);
    // The folder as the game sees it (a symlinked temp folder reads back resolved).
    work_ = CurrentFolder();
    LogSetFolder(work_.string());
    LogStart(1);
    OpenAppWindow(video_, true, false);
    AppWindow window;
    ASSERT_EQ(Window_Init(video_, window, VideoOptions{}), 0);
  }
  void TearDown() override {
    // The order matters: the log is let go before its folder is deleted, and the process steps
    // back out of the scratch folder before removing it.
    LogDisable();
    LogSetFolder("");
    fs::current_path(previous_);
    fs::remove_all(work_);
  }
  // Copies a built test plug-in to Vis/<folder>/<file>.
  std::string Install(const std::string& plugin, const std::string& folder, const std::string& file = "") {
    // An empty file name keeps the plug-in's own, so Install("good", "G") gives Vis/G/good.svp.
    // The result is relative to the scratch folder, the same form that Path returns for the
    // player's own plug-ins.
    const fs::path to = work_ / "Vis" / folder / (file.empty() ? plugin + ".svp" : file);
    fs::create_directories(to.parent_path());
    // Overwriting lets a test install the same plug-in in the same place again, as the load and
    // unload cases do with "good" in G.
    fs::copy_file(TestPlugin(plugin), to, fs::copy_options::overwrite_existing);
    return fs::relative(to, work_).string();
  }
  // Reads the whole log from its start at each call, so a later check also sees the lines of
  // earlier steps. A log that cannot be opened gives an empty text.
  std::string Log() const {
    std::ifstream in(work_ / kLogFileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path work_;
  fs::path previous_;
  Video video_;  // the test's own window
  VisPluginList plugins_;
  MovieLibrary movies_;
};

// It is the folder's name that decides, not the file's: the player has A/alpha.svp and
// Zero/version0.svp, so the shipped A/beta.svp and Zero/beta.svp are both left out although their
// file names differ. Just G, which the player lacks, is taken from the shipped set.
TEST_F(VisTest, ShippedPluginsComeAfterThePlayersAndGiveWayByName) {
  Install("alpha", "A");
  Install("version0", "Zero");
  const fs::path shipped = work_ / "shipped" / "Vis";
  for (const auto& [plugin, folder] : std::vector<std::pair<std::string, std::string>>{
           {"beta", "A"}, {"good", "G"}, {"beta", "Zero"}}) {
    fs::create_directories(shipped / folder);
    fs::copy_file(TestPlugin(plugin), shipped / folder / (plugin + ".svp"));
  }
  EXPECT_EQ(plugins_.Scan("Vis", shipped.string()), 3);
  std::vector<std::string> paths;
  // The name and path are joined so that one comparison checks the sorting and where each plug-in
  // came from: a relative path for the player's, the full given path for a shipped one.
  for (int i = 0; i < plugins_.Count(); ++i) paths.push_back(plugins_.Name(i) + " " + plugins_.Path(i));
  EXPECT_EQ(paths, (std::vector<std::string>{"alpha Vis/A/alpha.svp", "Good " + (shipped / "G/good.svp").string(),
                                             "Version Zero Vis/Zero/version0.svp"}));
  // Without a Vis of the player's own, every shipped one.
  fs::remove_all(work_ / "Vis");
  // Now the shipped A, G and Zero all count. Two of them hold the same "beta" plug-in, and still 3
  // are listed: equal display names are not merged.
  EXPECT_EQ(plugins_.Scan("Vis", shipped.string()), 3);
  // With neither folder to search the result is 0, so a new scan replaces the earlier list instead
  // of adding to it.
  EXPECT_EQ(plugins_.Scan("Vis", ""), 0);
}

TEST_F(VisTest, SearchListsWorkingPluginsSortedByNameAndLeavesBrokenOnesOut) {
  Install("beta", "B");
  Install("alpha", "A");
  Install("good", "Sub/Deep", "GOOD.SVP");  // found in a sub-folder, extension in capitals
  Install("version0", "Zero");
  Install("alpha", ".hidden");               // folders starting with "." are not searched
  Install("alpha", "a.folder");              // nor those whose second character is "."
  // Five forms that fail in different ways: two that do not load, one with a render answer other
  // than 0 or 1, one that writes past its frame and one that crashes while loading. The crash must
  // not take the test process with it.
  for (const char* broken : {"noname", "nomodule", "garbage", "overrun", "crash"}) Install(broken, "Broken");
  std::ofstream(work_ / "Vis" / "A" / "readme.txt") << "not a plug-in";

  EXPECT_EQ(plugins_.Scan(), 4);
  std::vector<std::string> names;
  for (int i = 0; i < plugins_.Count(); ++i) names.push_back(plugins_.Name(i));
  // The order ignores case: by plain byte values "Beta" would come before "alpha". These are the
  // names from the module descriptions, not the file names.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Good", "Version Zero"}));
  EXPECT_EQ(plugins_.Path(0), "Vis/A/alpha.svp");
  // The path keeps the capitals of the file as found, which matters where file names are
  // case-sensitive.
  EXPECT_EQ(plugins_.Path(2), "Vis/Sub/Deep/GOOD.SVP");
  // Valid indexes are 0 to 3 here; one past the end answers an empty name.
  EXPECT_EQ(plugins_.Name(4), "");
  EXPECT_EQ(CurrentFolder(), work_.string());

  const std::string log = Log();
  for (const char* line :
       {"Searching for visualizations...\n", "Vis/A/alpha.svp\n - found: 'alpha' (v.1)\n",
        "Vis/Zero/version0.svp\n - found: 'Version Zero' (v.0)\n", "Vis/Broken/noname.svp\n - not used: it does not load\n",
        "Vis/Broken/nomodule.svp\n - not used: it does not load\n",
        "Vis/Broken/garbage.svp\n - not used: render answered 7 (not 0 or 1)\n",
        "Vis/Broken/overrun.svp\n - not used: render wrote outside its 320 x 240 frame\n",
        "Vis/Broken/crash.svp\n - not used: it ended the trial process: ", "4 visuals...\n",
        "hVis=(created)\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
  }
  // One entry for each broken plug-in. The text file and the folders that are not searched do not
  // count as skipped.
  EXPECT_EQ(plugins_.Skipped().size(), 5u);
  EXPECT_EQ(log.find(".hidden"), std::string::npos);
  EXPECT_EQ(log.find("a.folder"), std::string::npos);
}

// Links in Vis: one that stays inside and leads somewhere new is followed;
// one back to a searched folder, out of Vis, or to a plug-in that came in a
// song folder is not.
TEST_F(VisTest, SearchFollowsNoLinkOutOfVisOrBackToASearchedFolder) {
  Install("alpha", "A");
  // A folder starting with "." is passed over under its own name, so this plug-in can be reached
  // just through the link Vis/Beta made below.
  Install("beta", ".store");
  fs::create_directories(work_ / "Songs/G/S");
  fs::copy_file(TestPlugin("good"), work_ / "Songs/G/S/good.svp");
  fs::create_directories(work_ / "Vis/B");
  // Link targets are read from the folder that holds the link: ".." in Vis is the scratch folder
  // itself, which contains Vis, so following it would lead round in a circle. The link in Vis/B
  // needs one more "../" than those in Vis to reach Songs.
  fs::create_symlink("..", work_ / "Vis/loop");
  fs::create_symlink("A", work_ / "Vis/again");
  fs::create_symlink(".store", work_ / "Vis/Beta");
  fs::create_symlink("../Songs/G/S", work_ / "Vis/song");
  fs::create_symlink("../../Songs/G/S/good.svp", work_ / "Vis/B/linked.svp");

  EXPECT_EQ(plugins_.Scan(), 2);
  std::vector<std::string> paths;
  for (int i = 0; i < plugins_.Count(); ++i) paths.push_back(plugins_.Path(i));
  // A plug-in reached through a link is listed under the link's path, Vis/Beta, and not under the
  // folder it points to.
  EXPECT_EQ(paths, (std::vector<std::string>{"Vis/A/alpha.svp", "Vis/Beta/beta.svp"}));
  const std::string log = Log();
  for (const char* line : {"Not searching 'Vis/loop': outside the Vis folders\n",
                           "Not searching 'Vis/again': searched already\n",
                           "Not searching 'Vis/song': outside the Vis folders\n",
                           "Not loading 'Vis/B/linked.svp': outside the Vis folders\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
  }
  // The song's plug-in must not appear under its real path either, which would mean that a link
  // had been resolved first and then searched.
  EXPECT_EQ(log.find("Songs/G/S/good.svp"), std::string::npos) << log;
}

TEST_F(VisTest, SearchWithoutAVisFolderSaysSoAndFindsNone) {
  fs::remove_all(work_ / "Vis");
  // A missing folder counts as an empty search: the answer is 0, and the log still ends with its
  // count line.
  EXPECT_EQ(plugins_.Scan(), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("Invalid path...\n"), std::string::npos);
  EXPECT_NE(log.find("0 visuals...\n"), std::string::npos);
}

TEST_F(VisTest, SearchListsAtMostTheLimit) {
  // The "<=" installs one more than the limit. Padding the number to three digits makes the order
  // by name the same as the order by number, so the last folder, P512, is the one left over.
  for (std::size_t i = 0; i <= kMaxVisPlugins; ++i) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "P%03zu", i);
    Install("alpha", folder);
  }
  EXPECT_EQ(plugins_.Scan(), static_cast<int>(kMaxVisPlugins));
  // The count alone would not show whether the extra plug-in was tried and then dropped; its
  // absence from the log does.
  EXPECT_EQ(Log().find("P512"), std::string::npos) << "the 513th was looked at";
}

TEST_F(VisTest, LoadAndUnloadMakeTheCallsOfTheirMode) {
  const std::string program = work_.string();
  const std::string ini = program + "/vis.ini";
  const std::string own = program + "/Vis/G";
  // What ReceiveQuery writes for the host's answers: both integer queries return 1, the position
  // goes from its starting 42 to 1, the unknown key leaves its 42 alone, the title is "Kelvara"
  // and the unknown text is null.
  const std::string query = "query(1,1,1,42,Kelvara,null);";
  // For each mode, the exact calls at load and at unload, and the folder that was current during
  // each. A scan reads the settings and does nothing at unload; the stage does everything;
  // start-up skips the settings at both ends. Saving runs from the program folder, while the other
  // calls run from the plug-in's own folder.
  struct Case {
    const char* plugin;
    int mode;
    std::string loadCalls, loadFolders, unloadCalls, unloadFolders;
  } cases[] = {
      {"good", kVisModeScan, "open(" + ini + ");", own + ";", "", ""},
      {"good", kVisModeStage, "open(" + ini + ");startup;" + query, own + ";" + own + ";" + own + ";",
       "save(" + ini + ");shutdown;", program + ";" + own + ";"},
      {"good", kVisModeStartUp, "startup;" + query, own + ";" + own + ";", "shutdown;", own + ";"},
      // Version 0: no query object, no shut-down call.
      {"version0", kVisModeStage, "open(" + ini + ");startup;", own + ";" + own + ";", "save(" + ini + ");",
       program + ";"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.plugin) + " mode " + std::to_string(c.mode);
    const std::string path = Install(c.plugin, "G");
    VisPlugin plugin;
    ASSERT_TRUE(LoadVisPlugin(plugin, path, c.mode)) << label;
    // A plug-in that is already loaded refuses a second load. The exact call list checked below
    // also shows that the refused attempt made no calls into it.
    EXPECT_FALSE(LoadVisPlugin(plugin, path, c.mode)) << label << ": loaded twice";
    EXPECT_EQ(CurrentFolder(), program) << label;
    // The probe lives for one round of the loop. When it goes, after the host's own unload, the
    // last handle goes with it, and the next case using the same file starts with empty records,
    // as its exact call list requires.
    PluginProbe probe(work_ / path);
    const PluginRecord loaded = probe.Read();
    EXPECT_EQ(loaded.calls, c.loadCalls) << label;
    EXPECT_EQ(loaded.folders, c.loadFolders) << label;
    // Emptied between the two halves so that the next reading holds just the calls of the unload.
    probe.Reset();
    ASSERT_TRUE(UnloadVisPlugin(plugin)) << label;
    EXPECT_FALSE(plugin.loaded);
    // A second unload answers false and must make no calls: the lists compared below are read
    // after it.
    EXPECT_FALSE(UnloadVisPlugin(plugin)) << label;
    EXPECT_EQ(CurrentFolder(), program) << label;
    const PluginRecord unloaded = probe.Read();
    EXPECT_EQ(unloaded.calls, c.unloadCalls) << label;
    EXPECT_EQ(unloaded.folders, c.unloadFolders) << label;
  }
  const std::string log = Log();
  EXPECT_NE(log.find("Initialized Visualization 'Good'\n"), std::string::npos);
  EXPECT_NE(log.find("Freed library... "), std::string::npos);
  // The number logged is the one the plug-in passed in, before the answer is stored: 42 for the
  // known key too, although its variable then becomes 1.
  EXPECT_NE(log.find("QI:QueryInt(CurrentSongPosition,42)\nQI:QueryInt(noSuchKey,42)\n"), std::string::npos);
  EXPECT_NE(log.find("QI:QueryString(currentsongtitle)\nQI:QueryString(noSuchKey)\nQI:FreeString()\n"),
            std::string::npos);
  // The plug-in wrote its settings where it was told.
  std::ifstream in(ini);
  // SaveSettings appends, and two of the cases save, so the section is in the file more than once;
  // the first line is enough to show that it was written.
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "[Test]");
}

TEST_F(VisTest, BrokenPluginsDoNotLoadAndLeaveTheFolderAsItWas) {
  struct Case {
    const char* plugin;
    const char* logged;
  } cases[] = {
      {"nomodule", "Error reading QueryModule\n"},
      {"noname", "The module description has no name\n"},
      {"missing", "Error loading Library\n"},
  };
  // The log grows over the cases, but each expected message is a different one, so finding it does
  // show that this case produced it.
  for (const Case& c : cases) {
    // "missing" is not installed: neither the folder nor the file exists, so the failure comes
    // from opening the library and not from its contents.
    const std::string path = c.plugin == std::string("missing") ? "Vis/None/none.svp" : Install(c.plugin, "X");
    VisPlugin plugin;
    EXPECT_FALSE(LoadVisPlugin(plugin, path, kVisModeStage)) << c.plugin;
    EXPECT_FALSE(plugin.loaded) << c.plugin;
    // A load that fails partway still has to restore the current folder, or later relative paths
    // would be looked up in the wrong place.
    EXPECT_EQ(CurrentFolder(), work_.string()) << c.plugin;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.plugin;
  }
}

TEST(VisFrameSize, FollowsTheQuality) {
  // The quality is a percentage of 320 x 240, rounded down, with at least 8 each way: 99 gives
  // 316.8 and 237.6, so 316 x 237; 3 gives 9.6 and 7.2, so 9 x 8; 2 gives 6.4 and 4.8, so 8 x 8.
  // Zero and below count as 10, and anything over 100 as 100.
  struct Case {
    int quality, width, height;
  } cases[] = {{50, 160, 120}, {2, 8, 8}, {0, 32, 24}, {-5, 32, 24}, {10, 32, 24},
               {99, 316, 237}, {100, 320, 240}, {150, 320, 240}, {3, 9, 8}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    VisFrameSize(c.quality, w, h);
    EXPECT_EQ(w, c.width) << c.quality;
    EXPECT_EQ(h, c.height) << c.quality;
  }
}

TEST(VisFadeTable, DarkensToEightyPercent) {
  const auto& table = VisFadeTable();
  // Rounded down, so 200 becomes 160, 255 becomes 204 and 1 becomes 0: repeated fading ends in
  // black.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)], static_cast<int>(std::floor(i * 0.8)));
}

TEST(VisRecords, KeepTheirLayouts) {
  // 4 bytes of time, two waveforms of 512 bytes and two spectra of 256 make 1540, which leaves no
  // room for padding. Plug-ins are built separately and read these fields by offset, so a moved
  // field would break them without any compile error.
  EXPECT_EQ(sizeof(KvVisAudio), 1540u);
  EXPECT_EQ(offsetof(KvVisAudio, timeMs), 0u);
  EXPECT_EQ(offsetof(KvVisAudio, waveformLeft), 4u);
  EXPECT_EQ(offsetof(KvVisAudio, waveformRight), 516u);
  EXPECT_EQ(offsetof(KvVisAudio, spectrumLeft), 1028u);
  EXPECT_EQ(offsetof(KvVisAudio, spectrumRight), 1284u);
  // The module description: the fields in order, each in a word of the
  // platform's pointer width.
  constexpr std::size_t p = sizeof(void*);
  // The version and the flags take a full pointer's width each, even if their own types are
  // narrower. With 8-byte pointers the name is at 8, the flags at 16 and receiveQuery at 72.
  EXPECT_EQ(offsetof(KvVisModule, version), 0u);
  EXPECT_EQ(offsetof(KvVisModule, name), 1 * p);
  EXPECT_EQ(offsetof(KvVisModule, flags), 2 * p);
  EXPECT_EQ(offsetof(KvVisModule, startup), 3 * p);
  EXPECT_EQ(offsetof(KvVisModule, render), 4 * p);
  EXPECT_EQ(offsetof(KvVisModule, saveSettings), 5 * p);
  EXPECT_EQ(offsetof(KvVisModule, openSettings), 6 * p);
  EXPECT_EQ(offsetof(KvVisModule, shutdown), 7 * p);
  EXPECT_EQ(offsetof(KvVisModule, reserved), 8 * p);
  EXPECT_EQ(offsetof(KvVisModule, receiveQuery), 9 * p);
  // The query object's first word is its table.
  EXPECT_EQ(offsetof(KvVisQuery, table), 0u);
  EXPECT_EQ(offsetof(KvVisQueryTable, QueryInt), 0u);
  EXPECT_EQ(offsetof(KvVisQueryTable, QueryString), p);
  EXPECT_EQ(offsetof(KvVisQueryTable, FreeString), 2 * p);
}

TEST(VisQuery, AnswersItsKeysInAnyCaseAndLeavesOthersAlone) {
  struct Case {
    const char* key;
    std::int32_t stored;
  } ints[] = {{"currentsongposition", 1}, {"CURRENTSONGPOSITION", 1}, {"CurrentSongLength", 1},
              {"scheme_visual_left", 1},  {"SCHEME_VISUAL_RIGHT", 1}, {"scheme_visual_blend", 1},
              {"difftime", 1},            {"currentsong", 9},         {"position", 9}};
  for (const Case& c : ints) {
    // The 9 shows whether anything was stored: known keys turn it into 1, the others leave it.
    // "currentsong" and "position" are pieces of real keys, so a match on part of a key would be
    // caught.
    std::int32_t v = 9;
    // The return value is 1 for unknown keys too, so it cannot be used to tell whether a key was
    // known.
    EXPECT_EQ(VisQueryInt(c.key, &v), 1) << c.key;
    EXPECT_EQ(v, c.stored) << c.key;
  }
  for (const char* key : {"currentSkinName", "CURRENTSONGFILENAME", "currentSongTitle", "currentsongauthor",
                          "currentSongDisplayString"}) {
    char* text = VisQueryString(key);
    ASSERT_NE(text, nullptr) << key;
    EXPECT_STREQ(text, "Kelvara");
    // Each text handed out is given back through VisFreeString, which also has to accept the null
    // that an unknown key returns.
    VisFreeString(text);
  }
  EXPECT_EQ(VisQueryString("currentSong"), nullptr);
  VisFreeString(nullptr);
}

TEST_F(VisTest, RenderHandsTheFrameAndTimeAndUploadsWhatChanged) {
  const std::string path = Install("good", "G");
  VisPlugin plugin;
  ASSERT_TRUE(LoadVisPlugin(plugin, path, kVisModeStage));
  VisFrame frame;
  // Before Create there are no pixels to hand over, so the call must fail instead of passing the
  // plug-in an empty buffer.
  EXPECT_FALSE(frame.Render(plugin, 0, nullptr, AudioChannel{})) << "no buffer yet";
  ASSERT_TRUE(frame.Create(&video_, 10, true));
  EXPECT_EQ(frame.Quality(), 10);
  // A render without a channel keeps the audio record as it was.
  frame.Audio().waveformLeft[3] = 77;
  frame.Audio().spectrumRight[200] = 99;
  ASSERT_TRUE(frame.Render(plugin, 1234, nullptr, AudioChannel{}));
  EXPECT_EQ(CurrentFolder(), work_.string());
  PluginProbe probe(work_ / path);
  // Quality 10 makes a frame of 32 x 24. The third number, the row length, is counted in pixels
  // and equals the width, so the rows follow each other without a gap.
  const std::int32_t* size = probe.LastSize();
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size[0], 32);
  EXPECT_EQ(size[1], 24);
  EXPECT_EQ(size[2], 32);
  const KvVisAudio* seen = probe.LastAudio();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->timeMs, 1234);
  EXPECT_EQ(seen->waveformLeft[3], 77);
  EXPECT_EQ(seen->spectrumRight[200], 99);
  // The plug-in's pattern reached the image, made opaque.
  SDL_Surface* s = frame.Image().Surface();
  ASSERT_EQ(s->format->BytesPerPixel, 4);
  // The pitch is in bytes and may be more than the width times 4, so the row is found by bytes
  // first and the column by pixels after.
  const auto pixel = [&](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
  };
  // The plug-in writes x shifted left by 8, plus y, with an alpha of 0: (5, 7) gives 0x000507, and
  // the upload adds the 0xFF on top. The next check, (31, 23), is the frame's last pixel.
  EXPECT_EQ(pixel(5, 7), 0xFF000507u);
  EXPECT_EQ(pixel(31, 23), 0xFF001F17u);
  // The same quality keeps the frame; another makes a new one.
  ASSERT_TRUE(frame.Create(&video_, 10, true));
  // The pixel from the earlier render is still there, which shows that the repeated Create did not
  // rebuild the frame.
  EXPECT_EQ(pixel(5, 7), 0xFF000507u);
  ASSERT_TRUE(frame.Create(&video_, 50, true));
  EXPECT_EQ(frame.Width(), 160);
  frame.Clear();
  EXPECT_TRUE(std::all_of(frame.Pixels().begin(), frame.Pixels().end(), [](std::uint32_t v) { return v == kVisBlack; }));
  UnloadVisPlugin(plugin);
  EXPECT_FALSE(frame.Render(plugin, 0, nullptr, AudioChannel{})) << "not loaded";
}

TEST_F(VisTest, DarkenFlagFadesTheLastFrameBeforeEachRender) {
  const std::string path = Install("darken", "D");
  VisPlugin plugin;
  ASSERT_TRUE(LoadVisPlugin(plugin, path, kVisModeStage));
  VisFrame frame;
  ASSERT_TRUE(frame.Create(&video_, 10, true));
  auto& pixels = const_cast<std::vector<std::uint32_t>&>(frame.Pixels());
  // Alpha 0x80 and colours 200, 100 and 0: three different values, so swapped channels would show,
  // and an alpha other than 0 or 255 shows whether the fade touches it.
  std::fill(pixels.begin(), pixels.end(), 0x80C86400u);
  ASSERT_TRUE(frame.Render(plugin, 0, nullptr, AudioChannel{}));
  EXPECT_EQ(frame.Pixels()[0], 0x80A05000u);  // alpha kept, 200 100 0 to 160 80 0
  // The second fade starts from the result of the first: 160 becomes 128 and 80 becomes 64. Fading
  // from a kept original would give 160 and 80 again.
  ASSERT_TRUE(frame.Render(plugin, 16, nullptr, AudioChannel{}));
  EXPECT_EQ(frame.Pixels()[0], 0x80804000u);  // 128 64 0
}

TEST_F(VisTest, ARenderAnsweringGarbageDropsThePlugin) {
  const std::string path = Install("garbage", "X");
  VisPlugin plugin;
  // Loading succeeds because it does not call render; the bad answer comes to light at the first
  // frame.
  ASSERT_TRUE(LoadVisPlugin(plugin, path, kVisModeStage));
  VisFrame frame;
  ASSERT_TRUE(frame.Create(&video_, 10, true));
  EXPECT_FALSE(frame.Render(plugin, 0, nullptr, AudioChannel{}));
  // The flag is what stops later calls: the next Render answers false without going into the
  // plug-in, so the count stays at 1.
  EXPECT_TRUE(plugin.dropped);
  PluginProbe probe(work_ / path);
  EXPECT_EQ(probe.Read().renders, 1);
  EXPECT_FALSE(frame.Render(plugin, 16, nullptr, AudioChannel{}));
  EXPECT_EQ(probe.Read().renders, 1) << "asked again after garbage";
  EXPECT_NE(Log().find("Visualization 'Garbage' answered 7 from render (not 0 or 1)"), std::string::npos);
}

TEST(VisWaveform, TakesEachChannelFormIntoBothSides) {
  std::vector<std::uint8_t> data(2048);
  // Since 37 is odd, any 256 bytes in a row all differ, so a sample taken from a neighbouring byte
  // or from the other channel gives a wrong value.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
  auto byte = [&](std::size_t i) { return static_cast<std::int8_t>(data[i]); };
  // The record holds one signed byte for each sample. 8-bit data is taken as it is; from 16-bit
  // data the high byte is used, the second of each pair. In 16-bit stereo a frame has 4 bytes, so
  // left is at 1, 5, 9 and right at 3, 7, 11; the last right sample is at 3 + 511 * 4 = 2047, the
  // end of the data.
  struct Case {
    const char* label;
    int flags;
    int bytes;
    std::size_t left, leftStep, right, rightStep;  // where sample i's bytes come from
  } cases[] = {
      {"mono 8-bit", kAudioChannelMono | kAudioChannel8Bit, 512, 0, 1, 0, 1},
      {"mono 16-bit", kAudioChannelMono, 1024, 1, 2, 1, 2},
      {"stereo 8-bit", kAudioChannel8Bit, 1024, 0, 2, 1, 2},
      {"stereo 16-bit", 0, 2048, 1, 4, 3, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisWaveformBytes(c.flags), c.bytes) << c.label;
    KvVisAudio r{};
    FillVisWaveform(c.flags, data.data(), r);
    for (std::size_t i = 0; i < 512; ++i) {
      ASSERT_EQ(r.waveformLeft[i], byte(c.left + i * c.leftStep)) << c.label << " " << i;
      ASSERT_EQ(r.waveformRight[i], byte(c.right + i * c.rightStep)) << c.label << " " << i;
    }
  }
}

TEST(VisSpectrum, ScalesMagnitudesToBytes) {
  // A magnitude is multiplied by 512, rounded down and capped at 255: 0.25 gives 128, while 3.0
  // would give 1536 and is capped. Without the cap it would wrap round when stored in a byte.
  AudioSpectrum s;
  s.left[0] = 0.0f;
  s.left[1] = 0.1f;     // 51.2
  s.left[2] = 0.4999f;  // 255.9
  s.left[3] = 3.0f;     // capped
  s.right[1] = 0.25f;   // 128
  KvVisAudio stereo{};
  FillVisSpectrum(0, s, stereo);
  EXPECT_EQ(stereo.spectrumLeft[0], 0);
  EXPECT_EQ(stereo.spectrumLeft[1], 51);
  EXPECT_EQ(stereo.spectrumLeft[2], 255);
  EXPECT_EQ(stereo.spectrumLeft[3], 255);
  EXPECT_EQ(stereo.spectrumRight[1], 128);
  KvVisAudio mono{};
  FillVisSpectrum(kAudioChannelMono, s, mono);
  // The right side of this spectrum holds 0.25, which would have given 128; 51 comes from the 0.1
  // on the left.
  EXPECT_EQ(mono.spectrumRight[1], 51) << "a mono channel's left side on both";
}

// The engine driven directly: the channel's data read back through the
// audio layer must land in the record as the plug-ins expect it.
class VisChannelTest : public ::testing::Test {
 protected:
  // The engine takes a plain function as its clock, so the time has to be static. Being shared
  // between tests, it is set back to 0 in SetUp.
  static std::int64_t Clock(void*) { return now_; }
  void SetUp() override {
    audio_.AudioFree();
    AudioConfig config;
    // Without a device, sound is mixed just when the test asks for it through AudioRenderFrames,
    // which makes the samples the same in each run.
    config.openDevice = false;
    now_ = 0;
    audio_.AudioSetClock(Clock, nullptr);
    ASSERT_EQ(audio_.AudioInit(config), 1);
    ASSERT_EQ(audio_.AudioStart(), 1);
  }
  void TearDown() override {
    // The engine is freed before its clock is taken away and before the folder with the music file
    // is deleted.
    audio_.AudioFree();
    audio_.AudioSetClock(nullptr, nullptr);
    fs::remove_all(folder_);
  }
  AudioChannel Play(int channels) {
    const fs::path path = folder_ / ("music" + std::to_string(channels) + ".wav");
    EXPECT_TRUE(WriteWav(path, 44100, channels, TestSignal(44100, channels)));
    const AudioStream stream = audio_.AudioStreamCreateFile(path.string(), 0);
    EXPECT_TRUE(stream);
    EXPECT_EQ(audio_.AudioStreamPlay(stream, false), 1);
    // Two values for each of the 2048 frames: the output is stereo, also when the file is mono.
    std::vector<std::int16_t> out(2048 * 2);
    // Four blocks are 8192 frames, about 186 ms of music, well over the 512 samples that a record
    // needs. The clock moves on by each block's length, 2048 frames at 44100 Hz or 46439
    // microseconds.
    for (int i = 0; i < 4; ++i) {
      audio_.AudioRenderFrames(out.data(), 2048, now_);
      now_ += 2048LL * 1000000 / 44100;
    }
    return AudioStreamChannel(stream);
  }
  static inline std::int64_t now_ = 0;
  fs::path folder_ = ScratchFolder("vis");
  AudioLibrary audio_;
};

TEST_F(VisChannelTest, RecordHoldsTheChannelsLastSamplesAndSpectrum) {
  for (int channels : {2, 1}) {
    const AudioChannel channel = Play(channels);
    KvVisAudio record{};
    record.timeMs = 555;
    ASSERT_TRUE(ReadVisAudio(audio_, channel, KV_VIS_WANTS_WAVEFORM | KV_VIS_WANTS_SPECTRUM, record));
    EXPECT_EQ(record.timeMs, 555);
    std::vector<std::int16_t> data(1024);
    // Nothing is mixed between ReadVisAudio and these two calls, so they return the same samples
    // and spectrum as the record was filled from. The size is in bytes: 2048 for stereo, 1024 for
    // mono.
    ASSERT_EQ(audio_.AudioChannelGetData(channel, data.data(), 512 * 2 * channels), 512 * 2 * channels);
    AudioSpectrum spectrum;
    ASSERT_EQ(audio_.AudioChannelGetSpectrum(channel, spectrum), 1);
    int loud = 0;
    for (int i = 0; i < 512; ++i) {
      const std::int16_t left = data[static_cast<std::size_t>(i * channels)];
      // For stereo this is the second value of the frame; for mono, channels - 1 is 0, so it is
      // the same sample as on the left.
      const std::int16_t right = data[static_cast<std::size_t>(i * channels + channels - 1)];
      ASSERT_EQ(record.waveformLeft[i], static_cast<std::int8_t>(left >> 8)) << channels << " " << i;
      ASSERT_EQ(record.waveformRight[i], static_cast<std::int8_t>(right >> 8)) << channels << " " << i;
      // Counts the samples that are not zero. Without it, the comparisons above would also pass if
      // both readings were silent.
      loud += record.waveformLeft[i] != 0;
    }
    EXPECT_GT(loud, 400) << "the test signal is never silent";
    for (int i = 0; i < 256; ++i) {
      const auto expected = [](float m) { return static_cast<int>(std::floor(std::min(m * 512.0f, 255.0f))); };
      ASSERT_EQ(record.spectrumLeft[i], expected(spectrum.left[static_cast<std::size_t>(i)])) << i;
      ASSERT_EQ(record.spectrumRight[i],
                expected(channels == 1 ? spectrum.left[static_cast<std::size_t>(i)] : spectrum.right[static_cast<std::size_t>(i)]))
          << i;
    }
    // The 441 Hz tone sits in bin 5 (86 Hz per bin).
    EXPECT_GT(record.spectrumLeft[5], 100);
  }
  // A module that asks for nothing gets nothing read; a bad channel leaves
  // the record alone.
  KvVisAudio record{};
  record.waveformLeft[0] = 5;
  EXPECT_FALSE(ReadVisAudio(audio_, AudioChannel{9999}, KV_VIS_WANTS_WAVEFORM, record));
  EXPECT_EQ(record.waveformLeft[0], 5);
}

// What the stage's background does with plug-ins: the script's VIS lines
// load only installed plug-ins, and the live layer renders frames.
TEST_F(VisTest, BackgroundScriptLoadsInstalledPluginsOnly) {
  Install("good", "G");
  fs::create_directories(work_ / "Songs" / "Group" / "Song");
  fs::copy_file(TestPlugin("alpha"), work_ / "Songs" / "Group" / "Song" / "own.svp");
  ASSERT_EQ(plugins_.Scan(), 1);
  BackgroundOptions options;
  options.songFolder = "Songs/Group/Song";
  // The option counts in tens of percent: 5 is a quality of 50, which gives the width of 160
  // checked below.
  options.svpQuality = 5;
  VisFrame frame;
  GameImageLoader loader(movies_, plugins_, frame, &video_);
  BackgroundScript script;
  const std::string text =
      "#BACKGROUND:\n"
      "1:VIS:.\\Vis\\G\\good.svp;\n"
      "2:VIS:own.svp;\n"    // a plug-in that came with the song: not run
      "3:VIS:GOOD.svp;\n"   // named by its file name: the installed one
      "SCRIPT:123;\n"
      "#END;\n";
  ReadBackgroundScript(text, options, loader, script);
  // The number before VIS is the index of the definition. The script's path has backslashes and a
  // leading ".\", yet it has to match the plug-in listed as Vis/G/good.svp.
  EXPECT_EQ(KindOf(script.definitions[1]), kBackgroundPlugin);
  EXPECT_EQ(KindOf(script.definitions[2]), kBackgroundNone);
  EXPECT_EQ(KindOf(script.definitions[3]), kBackgroundPlugin);
  EXPECT_TRUE(script.active);
  EXPECT_EQ(script.definitions[1].tileWidth, 640);
  EXPECT_EQ(frame.Width(), 160);
  EXPECT_NE(Log().find("'Songs/Group/Song/own.svp' is not a plug-in installed in the Vis folder"), std::string::npos);
  EXPECT_EQ(CurrentFolder(), work_.string());
  // Emptying the slots releases the loaded plug-ins while the frame, the loader and the window
  // still exist.
  for (BackgroundSlot& d : script.definitions) d = BackgroundSlot{};
}

TEST_F(VisTest, RandomBackgroundLoadsThePickedPlugins) {
  Install("alpha", "A");
  Install("beta", "B");
  ASSERT_EQ(plugins_.Scan(), 2);
  struct Case {
    // pluginToUse counts from 1 in the sorted list, so 2 is beta. With 0 no single plug-in is
    // asked for and the choice is drawn.
    int mode, numberToUse, pluginToUse;
    std::vector<std::string> files;  // definitions 1.. in order
  } cases[] = {
      {kRandomVis, 0, 2, {"Vis/B/beta.svp"}},          // SINGLE, the second plug-in by name
      {kRandomVis, 0, 1, {"Vis/A/alpha.svp"}},
      {kRandomBoth, 1, 0, {"", ""}},                   // no movies: both plug-ins, in a drawn order
  };
  for (const Case& c : cases) {
    BackgroundOptions options;
    options.randomAnimations = c.mode;
    options.numberToUse = c.numberToUse;
    options.pluginToUse = c.pluginToUse;
    options.svpQuality = 5;
    options.lastNotePosition = 400;
    // The script reader gets the plug-ins through the options, so the count and the paths must
    // come from the same scan, in the same order.
    options.pluginCount = plugins_.Count();
    for (int i = 0; i < plugins_.Count(); ++i) options.pluginPaths.push_back(plugins_.Path(i));
    VisFrame frame;
    GameImageLoader loader(movies_, plugins_, frame, &video_);
    BackgroundScript script;
    // The text has no #BACKGROUND section, which leaves the definitions to be filled from the
    // random options.
    ReadBackgroundScript("#TITLE:x;\n", options, loader, script);
    ASSERT_EQ(script.random.slots, static_cast<int>(c.files.size())) << c.mode;
    std::vector<std::string> loaded;
    for (std::size_t k = 0; k < c.files.size(); ++k) {
      // The drawn slots start at definition 1; definition 0 belongs to the song's own background.
      const BackgroundSlot& d = script.definitions[k + 1];
      EXPECT_EQ(KindOf(d), kBackgroundPlugin) << c.mode << " slot " << k + 1;
      EXPECT_TRUE(d.keepPosition);
      ASSERT_TRUE(d.content);
      ASSERT_NE(d.content->Plugin(), nullptr);
      EXPECT_TRUE(d.content->Plugin()->loaded);
      EXPECT_EQ(d.content->Plugin()->path, d.file);
      // An empty expected name stands for a drawn one: either plug-in may be in either slot, and
      // the check after the loop asks just that they differ.
      if (!c.files[k].empty()) {
        EXPECT_EQ(d.file, c.files[k]) << c.mode;
      }
      loaded.push_back(d.file);
    }
    if (c.mode == kRandomBoth) {
      EXPECT_NE(loaded[0], loaded[1]) << "a pick is never taken twice";
    }
    EXPECT_TRUE(script.active);
    for (BackgroundSlot& d : script.definitions) d = BackgroundSlot{};
  }
}

TEST_F(VisTest, LiveLayerZeroRendersItsPluginAndClearsTheFrameWhenReplaced) {
  const std::string path = Install("good", "G");
  ASSERT_EQ(plugins_.Scan(), 1);
  BackgroundLayers layers;
  BackgroundOptions options;
  options.svpQuality = 1;
  GameImageLoader loader(movies_, plugins_, layers.PluginFrame(), &video_);
  ReadBackgroundScript("#BACKGROUND:\n1:VIS:.\\Vis\\G\\good.svp;\nSCRIPT:1.0;\n#END;\n", options, loader,
                       layers.Script());
  ASSERT_EQ(KindOf(layers.Script().definitions[1]), kBackgroundPlugin);
  layers.Start();
  PluginProbe probe(work_ / path);
  layers.RenderFirstPluginFrames();
  EXPECT_EQ(probe.Read().renders, 1);
  // Pixel 1 is looked at because the plug-in gives it the colour 0x000100. Pixel 0 gets the colour
  // 0, which could not be told from a cleared frame.
  EXPECT_EQ(layers.PluginFrame().Pixels()[1], kVisBlack) << "the first frames are cleared again";
  layers.SetPluginSource(2000, AudioChannel{});
  // The plug-in is loaded, but it renders just while it is on a live layer.
  EXPECT_EQ(layers.RenderPluginFrames(), 0) << "nothing shows a plug-in yet";
  BackgroundFrame f;
  f.position = 0.5;
  f.songMs = 100;
  // FireEvents only notes what is due; the layer changes in RunActivations, so the order of the
  // two calls matters and Live is read after both.
  layers.FireEvents(f);
  EXPECT_EQ(layers.RunActivations(), 1);
  EXPECT_EQ(KindOf(layers.Live(0)), kBackgroundPlugin);
  EXPECT_EQ(layers.RenderPluginFrames(), 1);
  // The time set by SetPluginSource reaches the plug-in, not the 100 of the background frame.
  EXPECT_EQ(probe.LastAudio()->timeMs, 2000);
  EXPECT_NE(layers.PluginFrame().Pixels()[1], kVisBlack);
  // The song's own background (definition 0) takes layer 0 back.
  layers.Script().definitions[0].content = std::make_shared<PictureContent>();
  f.position = 4.5;
  layers.FireEvents(f);
  EXPECT_EQ(layers.RunActivations(), 1);
  EXPECT_EQ(layers.RenderPluginFrames(), 0);
  // Taking the plug-in off the layer clears its frame, so an old picture cannot show up again when
  // a plug-in returns.
  EXPECT_EQ(layers.PluginFrame().Pixels()[1], kVisBlack);
  layers.ResetBackgrounds();
}

// The layers read the music through the engine they were given: with it
// the plug-in on layer 0 gets the channel's last heard samples, without one
// it renders from a silent record.
TEST_F(VisTest, LayerZerosPluginHearsTheMusicOfTheEngineTheLayersWereGiven) {
  const std::string path = Install("good", "G");
  ASSERT_EQ(plugins_.Scan(), 1);
  // Static, because the clock below is a lambda that must turn into a plain function pointer and
  // so cannot capture a local variable.
  static std::int64_t now = 0;
  AudioLibrary audio;
  audio.AudioSetClock([](void*) { return now; }, nullptr);
  AudioConfig config;
  config.openDevice = false;
  ASSERT_EQ(audio.AudioInit(config), 1);
  ASSERT_EQ(audio.AudioStart(), 1);
  ASSERT_TRUE(WriteWav(work_ / "music.wav", 44100, 2, TestSignal(44100, 2)));
  const AudioStream stream = audio.AudioStreamCreateFile((work_ / "music.wav").string(), 0);
  ASSERT_EQ(audio.AudioStreamPlay(stream, false), 1);
  std::vector<std::int16_t> out(2048 * 2);
  for (int i = 0; i < 4; ++i) {
    audio.AudioRenderFrames(out.data(), 2048, now);
    now += 2048LL * 1000000 / 44100;
  }
  const AudioChannel music = AudioStreamChannel(stream);
  // Read once before the layers run. Nothing is mixed after this, so the layers given the engine
  // must come to the same bytes.
  KvVisAudio heard{};
  ASSERT_TRUE(ReadVisAudio(audio, music, KV_VIS_WANTS_WAVEFORM | KV_VIS_WANTS_SPECTRUM, heard));
  const KvVisAudio silent{};
  // The casts give both list entries the same type, which the loop needs; a bare nullptr would not
  // compile beside the address.
  for (const AudioLibrary* given : {static_cast<const AudioLibrary*>(&audio), static_cast<const AudioLibrary*>(nullptr)}) {
    BackgroundLayers layers(given);
    BackgroundOptions options;
    options.svpQuality = 1;
    GameImageLoader loader(movies_, plugins_, layers.PluginFrame(), &video_);
    ReadBackgroundScript("#BACKGROUND:\n1:VIS:.\\Vis\\G\\good.svp;\nSCRIPT:1.0;\n#END;\n", options, loader,
                         layers.Script());
    layers.Start();
    PluginProbe probe(work_ / path);
    // The same channel is passed in both rounds, so the engine is the only difference: without one
    // the channel cannot be read and the record stays at zeros.
    layers.SetPluginSource(500, music);
    BackgroundFrame f;
    f.position = 0.5;
    layers.FireEvents(f);
    ASSERT_EQ(layers.RunActivations(), 1);
    ASSERT_EQ(layers.RenderPluginFrames(), 1);
    const KvVisAudio& expected = given != nullptr ? heard : silent;
    const KvVisAudio* seen = probe.LastAudio();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->timeMs, 500);
    // One waveform and one spectrum are compared, from opposite sides, so that both kinds of data
    // and both channels are covered.
    EXPECT_EQ(0, std::memcmp(seen->waveformLeft, expected.waveformLeft, sizeof expected.waveformLeft))
        << (given ? "with the engine" : "without one");
    EXPECT_EQ(0, std::memcmp(seen->spectrumRight, expected.spectrumRight, sizeof expected.spectrumRight))
        << (given ? "with the engine" : "without one");
    layers.ResetBackgrounds();
  }
  // The layers of both rounds are gone by now, so none of them still refers to the engine that is
  // freed here.
  audio.AudioFree();
  audio.AudioSetClock(nullptr, nullptr);
}

// A plug-in and a movie taking turns on layer 0 with the animation thread
// running, as a random BOTH background does: each renders or decodes while
// it is on show, the plug-in frame is cleared when the movie takes over, and
// once the thread has stopped nothing renders into the plug-in frame.
TEST_F(VisTest, PluginAndMovieTakeTurnsOnTheAnimationThread) {
  const std::string path = Install("good", "G");
  ASSERT_EQ(plugins_.Scan(), 1);
  ASSERT_TRUE(WriteNumberedMovie((work_ / "clip.avi").string(), MovieSpec{}));
  BackgroundLayers layers;
  BackgroundOptions options;
  options.svpQuality = 1;
  options.aviQuality = 10;
  options.songFolder = work_.string();
  GameImageLoader loader(movies_, plugins_, layers.PluginFrame(), &video_);
  ReadBackgroundScript("#BACKGROUND:\n1:VIS:.\\Vis\\G\\good.svp;\n2:MOVIE:clip.avi;\nSCRIPT:1.2;\n#END;\n", options,
                       loader, layers.Script());
  ASSERT_EQ(KindOf(layers.Script().definitions[1]), kBackgroundPlugin);
  ASSERT_EQ(KindOf(layers.Script().definitions[2]), kBackgroundMovie);
  // The two casts hold because the definition was just checked to be a movie. The clip is fetched
  // before the thread starts, so the test can watch which frame it shows.
  auto& clip = static_cast<MovieFrames&>(*layers.Script().definitions[2].content->Frames()).Clip();
  layers.Start();
  layers.RenderFirstPluginFrames();
  PluginProbe probe(work_ / path);
  // The first plug-in frames have already been rendered once; the count has to start from 0 for
  // the thread's own renders.
  probe.Reset();
  const auto fire = [&](double position, double songMs) {
    BackgroundFrame f;
    f.position = position;
    f.songMs = songMs;
    f.msPerBeat = 500;
    // The animation thread works on the same layers, so events are fired, and the live layer is
    // read, with the layers' mutex held.
    std::lock_guard lock(layers.Mutex());
    layers.FireEvents(f);
  };
  const auto layer0 = [&] {
    std::lock_guard lock(layers.Mutex());
    return KindOf(layers.Live(0));
  };
  const auto shown = [&] {
    // The clip has a mutex of its own, because the thread decodes into it while the test reads the
    // number of the last frame.
    std::lock_guard lock(clip.ImageMutex());
    return clip.LastFrame();
  };
  const auto waitFor = [](const std::function<bool()>& done) {
    // Asks about once a millisecond, up to 2000 times, and stops as soon as the condition holds: a
    // quick machine loses no time and a slow one gets about two seconds. The condition is asked
    // once more at the end for the answer.
    for (int waited = 0; waited < 2000 && !done(); ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  };
  int rendersAtStop = 0;
  {
    layers.StartThread();
    layers.SetPluginSource(1000, AudioChannel{});
    layers.PublishClocks({100, 1000}, false);
    fire(0.5, 100);
    // The test does not call RunActivations or RenderPluginFrames here; the thread does both.
    // Three renders show that it goes on rendering and did not stop after one.
    EXPECT_TRUE(waitFor([&] { return layer0() == kBackgroundPlugin && probe.Read().renders >= 3; }))
        << "renders: " << probe.Read().renders;
    layers.PublishClocks({2400, 3300}, false);
    fire(4.0, 2000);  // on time: the movie starts at song ms 2000, and 400 ms in is frame 10
    EXPECT_TRUE(waitFor([&] { return layer0() == kBackgroundMovie && shown() == 10; }))
        << "layer 0: " << layer0() << ", frame " << shown();
    // Taken once the movie is on show, then compared after 30 ms, time enough for a thread that
    // still rendered the plug-in to raise the count.
    const int rendersWithMovie = probe.Read().renders;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(probe.Read().renders, rendersWithMovie) << "the plug-in renders while the movie is on show";
    // The movie started at 2000, so a song clock of 2800 is 800 ms in; at the 40 ms a frame seen
    // above, that is frame 20. No event is fired: the published clock alone moves the movie on.
    layers.PublishClocks({2800, 3700}, false);
    EXPECT_TRUE(waitFor([&] { return shown() == 20; })) << "frame " << shown();
    // Declared outside the block so that the count can be compared again once the thread has
    // stopped.
    rendersAtStop = probe.Read().renders;
    layers.StopThread();
  }
  EXPECT_EQ(layers.PluginFrame().Pixels()[1], kVisBlack) << "the movie took layer 0: the plug-in frame is cleared";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(probe.Read().renders, rendersAtStop);
  layers.ResetBackgrounds();
}

}  // namespace
}  // namespace kv::test
