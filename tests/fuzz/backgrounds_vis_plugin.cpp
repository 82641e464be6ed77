// Fuzzes the plug-in host with plug-ins that misbehave. Once, at start: the
// search over a Vis folder holding every form of the test plug-in (the
// broken ones too: no name, no QueryModule, garbage answers, a render past
// its frame, a crash while loading), then each form but the crashing one
// tried in this process, where the sanitizers see the host's side. Each
// input then describes the fuzz form's module (version, flags, name or
// none, render answer) and the frame quality, and goes through the
// search's trial and the stage's load, render and unload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backgrounds/vis_frame.h"
#include "backgrounds/vis_plugin.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/log.h"
#include "platform/process.h"
#include "platform/shared_library.h"
#include "render/video.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

namespace fs = std::filesystem;

struct Form {
  const char* name;
  bool listed;  // what the search must make of it
};
constexpr Form kForms[] = {{"good", true},     {"alpha", true},     {"version0", true}, {"darken", true},
                           {"fuzz", true},     {"noname", false},   {"nomodule", false}, {"garbage", false},
                           {"overrun", false}, {"crash", false}};

void Fail(const std::string& why) {
  std::fprintf(stderr, "vis plug-in fuzz: %s\n", why.c_str());
  std::abort();
}

using SetModule = void (*)(std::uint32_t, std::uint32_t, const char*, std::int32_t);
std::string g_work;
// The target's one window, open from the set-up to the end of the run.
kv::Video& Video() {
  static kv::Video video;
  return video;
}
kv::SharedLibrary g_fuzzPlugin;  // kept open: the host's loads reach this instance
SetModule g_setModule = nullptr;
kv::VisPluginList g_plugins;
kv::VisFrame g_frame;  // as a stage's background holds it

void InstallForms() {
  for (const Form& f : kForms) {
    const fs::path to = fs::path(g_work) / "Vis" / f.name / (std::string(f.name) + ".svp");
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(KELVARA_TEST_PLUGIN_DIR) / f.name / (std::string(f.name) + ".svp"), to,
                  fs::copy_options::overwrite_existing);
  }
}

void CheckSearch() {
  const int found = g_plugins.Scan();
  int expected = 0;
  for (const Form& f : kForms) expected += f.listed ? 1 : 0;
  if (found != expected) Fail("the search listed " + std::to_string(found) + " plug-ins");
  if (kv::CurrentFolder() != g_work) Fail("the search left another folder current");
}

void CheckFormsHere() {
  for (const Form& f : kForms) {
    if (std::string(f.name) == "crash") continue;
    kv::VisPluginEntry entry;
    const std::string why =
        kv::TryVisPlugin("Vis/" + std::string(f.name) + "/" + f.name + ".svp", entry, g_plugins.ProgramFolder());
    if (why.empty() != f.listed) Fail(std::string(f.name) + ": tried here: '" + why + "'");
    if (kv::CurrentFolder() != g_work) Fail(std::string(f.name) + " left another folder current");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  g_work = kv::fuzz::ScratchFolder() + "/game";
  fs::create_directories(g_work);
  fs::current_path(g_work);
  g_work = kv::CurrentFolder();
  kv::LogDisable();
  kv::OpenAppWindow(Video(), true, false);
  static kv::AppWindow window;
  if (kv::Window_Init(Video(), window, kv::VideoOptions{}) != 0) Fail("no dummy video");
  InstallForms();
  CheckSearch();
  CheckFormsHere();
  if (!g_fuzzPlugin.Open(g_work + "/Vis/fuzz/fuzz.svp")) Fail(g_fuzzPlugin.Error());
  g_setModule = reinterpret_cast<SetModule>(g_fuzzPlugin.Symbol("TestSetModule"));
  if (g_setModule == nullptr) Fail("the fuzz form has no TestSetModule");
  return 0;
}

// Input: version, flags, quality, the render answer (4 bytes), whether there
// is a name, then the name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  const std::uint32_t versions[] = {0, 1, 2, 0xFFFFFFFFu};
  const std::uint32_t version = versions[data[0] % 4];
  const std::uint32_t flags = data[1];
  const int quality = 1 + data[2] % 10;
  std::int32_t answer = 0;
  for (int i = 0; i < 4; ++i) answer = static_cast<std::int32_t>(static_cast<std::uint32_t>(answer) << 8 | data[3 + i]);
  const bool named = (data[7] & 1) != 0;
  const std::string name(reinterpret_cast<const char*>(data + 8), size - 8);
  g_setModule(version, flags, named ? name.c_str() : nullptr, answer);
  const std::string path = "Vis/fuzz/fuzz.svp";

  kv::VisPluginEntry entry;
  const std::string why = kv::TryVisPlugin(path, entry, g_plugins.ProgramFolder());
  const bool usable = named && (answer == 0 || answer == 1);
  if (why.empty() != usable) Fail("trial said '" + why + "' for answer " + std::to_string(answer));

  kv::VisPlugin plugin;
  if (kv::LoadVisPlugin(plugin, path, kv::kVisModeStage, g_plugins.ProgramFolder()) != named) Fail("the stage's load disagrees with the name");
  if (named) {
    kv::VisFrame& frame = g_frame;
    if (!frame.Create(&Video(), quality * 10, true)) Fail("no frame at quality " + std::to_string(quality));
    for (int t = 0; t < 3; ++t) frame.Render(plugin, t * 16, nullptr, kv::AudioChannel{});
    if (plugin.dropped == (answer == 0 || answer == 1)) Fail("a render answering " + std::to_string(answer));
    kv::UnloadVisPlugin(plugin);
  }
  if (kv::CurrentFolder() != g_work) Fail("a call left another folder current");
  return 0;
}
