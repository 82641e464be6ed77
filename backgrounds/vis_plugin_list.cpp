/*
 * Builds the list of usable visualization plug-ins by walking the Vis folders and trying out each
 * .svp file that passes the path checks. Scan resets the shared state first (roots, visited
 * folders, program folder), because the folder walk, the link checks and the trials read it. The
 * walk hands each candidate to a trial in a child process, which sends its result back as lines of
 * text; these become either a list entry or a skipped record with a reason. Sorting comes last, so
 * indexes given to Name and Path hold until the next Scan.
 */
#include "backgrounds/vis_plugin_list.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "backgrounds/vis_frame.h"
#include "backgrounds/vis_plugin.h"
#include "common/log.h"
#include "platform/child_process.h"
#include "platform/content_reach.h"
#include "platform/process.h"
#include "platform/shipped_content.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // plain char can give for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EndsWithSvp(const std::string& name) {
  const std::string lower = Lower(name);
  // The size test must come first: for a shorter name, size() - 4 would wrap around and compare
  // would throw.
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".svp") == 0;
}

// Guard words after the frame show a render that writes beyond it.
constexpr std::size_t kGuardWords = 4096;
constexpr std::uint32_t kGuard = 0x5AC3A55C;

// Renders frames with made-up audio into one buffer and returns "" or the first fault found. The
// buffer is not cleared between frames, so a plug-in sees its previous picture again, as well as
// any guard word it has damaged.
std::string TryRender(const KvVisModule& m, VisPlugin& plugin, int width, int height, int frames) {
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint32_t> buffer(size + kGuardWords, kGuard);
  std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), kVisBlack);
  KvVisAudio audio{};
  for (int f = 0; f < frames; ++f) {
    audio.timeMs = f * 16;
    for (int i = 0; i < KV_VIS_WAVE_SAMPLES; ++i) {
      // The remainder minus 128 stays within -128 to 127, so it fits the signed byte. For i = 0, f
      // = 0 the left sample is -128 and the right one 128 / 2 = 64; the f * 13 term shifts the
      // wave from frame to frame.
      audio.waveformLeft[i] = static_cast<std::int8_t>((i * 7 + f * 13) % 256 - 128);
      audio.waveformRight[i] = static_cast<std::int8_t>(-audio.waveformLeft[i] / 2);
    }
    for (int i = 0; i < KV_VIS_SPECTRUM_BINS; ++i) {
      audio.spectrumLeft[i] = static_cast<std::uint8_t>(255 - i);
      audio.spectrumRight[i] = static_cast<std::uint8_t>((i * 3 + f) % 256);
    }
    std::int32_t changed = 0;
    CallInPluginFolder(plugin, [&] { changed = m.render(buffer.data(), width, height, width, &audio); });
    if (changed != 0 && changed != 1) {
      return "render answered " + std::to_string(changed) + " (not 0 or 1)";
    }
    const bool intact = std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.end(),
                                    [](std::uint32_t v) { return v == kGuard; });
    if (!intact) return "render wrote outside its " + std::to_string(width) + " x " + std::to_string(height) + " frame";
  }
  return "";
}

// The order of the lines must match DecodeEntry. Version 2, flags 0 and name "Bars" give
// "ok\n2\n0\nBars".
std::string EncodeEntry(const VisPluginEntry& e) {
  return "ok\n" + std::to_string(e.version) + "\n" + std::to_string(e.flags) + "\n" + e.name;
}

// "ok\n<version>\n<flags>\n<name>" or "failed\n<reason>".
bool DecodeEntry(const std::string& report, VisPluginEntry& e, std::string& reason) {
  std::istringstream in(report);
  std::string status;
  std::getline(in, status);
  // An empty report also ends up here, since its status line reads as "", and gets the reason "no
  // report".
  if (status != "ok") {
    std::getline(in, reason);
    if (reason.empty()) reason = "no report";
    return false;
  }
  std::string version, flags;
  std::getline(in, version);
  std::getline(in, flags);
  std::getline(in, e.name);
  // std::stoul throws when a line has no number or one too large, so a damaged report becomes a
  // failed trial instead of ending the search.
  try {
    e.version = static_cast<unsigned>(std::stoul(version));
    e.flags = static_cast<unsigned>(std::stoul(flags));
  } catch (...) {
    reason = "unreadable report";
    return false;
  }
  return true;
}

// Tries the plug-in in a child process; false (with the reason) when it
// failed or the child died. Without a child process it is loaded here
// with the search's own mode.
bool ProbeVisPlugin(const std::string& path, const std::string& programFolder, VisPluginEntry& entry,
                    std::string& reason) {
  // The entry filled inside the lambda belongs to the child, so the result has to travel back as
  // the returned text, which is decoded from run.report below.
  const ChildRun run = RunInChildProcess(
      [&] {
        LogDisable();
        VisPluginEntry e;
        const std::string why = TryVisPlugin(path, e, programFolder);
        return why.empty() ? EncodeEntry(e) : "failed\n" + why;
      },
      kVisProbeTimeoutMs);
  if (run.status == ChildRun::Status::kNotStarted) {
    LogWrite("(no child process to try the plug-in in: loaded here)\n");
    VisPlugin plugin;
    if (!LoadVisPlugin(plugin, path, kVisModeScan, programFolder)) {
      reason = "cannot load";
      return false;
    }
    // Copied before the unload, because the module description comes from the loaded library.
    entry.name = VisPluginModuleName(plugin);
    entry.version = plugin.module->version;
    entry.flags = plugin.module->flags;
    UnloadVisPlugin(plugin);
    return true;
  }
  // Checked before the report is read: a plug-in that ends the process with a non-zero code is
  // refused whatever it reported.
  if (run.status != ChildRun::Status::kFinished || run.exitCode != 0) {
    reason = "it ended the trial process: " + DescribeChildRun(run);
    return false;
  }
  return DecodeEntry(run.report, entry, reason);
}

}  // namespace

std::string TryVisPlugin(const std::string& path, VisPluginEntry& entry, const std::string& programFolder) {
  VisPlugin plugin;
  // Mode 1 + 2 = 3 leaves out 4, so a trial does not save the plug-in's settings when it unloads.
  if (!LoadVisPlugin(plugin, path, kVisModeStartUp | kVisModeOpenSettings, programFolder)) return "it does not load";
  const KvVisModule& m = *plugin.module;
  entry.name = m.name;
  entry.version = m.version;
  entry.flags = m.flags;
  std::string why;
  // A module without a render function passes on loading alone. The small size is tried only after
  // the full size has passed.
  if (m.render != nullptr) {
    why = TryRender(m, plugin, kVisFullWidth, kVisFullHeight, 3);
    if (why.empty()) why = TryRender(m, plugin, kVisMinimumSide, kVisMinimumSide, 2);
  }
  UnloadVisPlugin(plugin);
  return why;
}

void VisPluginList::AddIfPlugin(const std::string& path) {
  // Once the list is full, further files are dropped without a log line or a skipped record.
  if (list_.size() >= kMaxVisPlugins) return;
  LogPrintf("%s\n", path.c_str());
  if (path.size() >= kVisListPathLimit) {
    LogWrite(" - the path is too long: skipped\n");
    skipped_.push_back({path, "the path is too long"});
    return;
  }
  VisPluginEntry entry;
  entry.path = path;
  std::string reason;
  if (!ProbeVisPlugin(path, programFolder_, entry, reason)) {
    LogPrintf(" - not used: %s\n", reason.c_str());
    skipped_.push_back({path, reason});
    return;
  }
  // Leaves at most kVisNameLimit - 1 = 255 bytes of the name.
  if (entry.name.size() >= kVisNameLimit) entry.name.resize(kVisNameLimit - 1);
  LogPrintf(" - found: '%s' (v.%u)\n", entry.name.c_str(), entry.version);
  list_.push_back(std::move(entry));
}

bool VisPluginList::MaySearch(const std::string& folder) {
  std::error_code error;
  const std::string real = fs::canonical(folder, error).string();
  if (error) return true;  // the listing below says it cannot be read
  const bool inside = std::any_of(roots_.begin(), roots_.end(), [&](const std::string& r) { return RealPathInside(real, r); });
  if (!inside) {
    LogPrintf("Not searching '%s': outside the Vis folders\n", folder.c_str());
    return false;
  }
  if (std::find(visited_.begin(), visited_.end(), real) != visited_.end()) {
    LogPrintf("Not searching '%s': searched already\n", folder.c_str());
    return false;
  }
  // Recorded before the folder is listed, so a link further down that leads back here is refused
  // and the recursion ends. Both searches of one Scan share this record.
  visited_.push_back(real);
  return true;
}

bool VisPluginList::MayLoad(const std::string& path) const {
  std::error_code error;
  const std::string real = fs::canonical(path, error).string();
  // A file whose real path cannot be resolved, such as a dangling link, is left out silently.
  if (error) return false;
  const bool inside = std::any_of(roots_.begin(), roots_.end(), [&](const std::string& r) { return RealPathInside(real, r); });
  const char* why = !inside ? "outside the Vis folders" : RealPathInside(real, "Songs") ? "inside a song folder" : nullptr;
  if (why == nullptr) return true;
  LogPrintf("Not loading '%s': %s\n", path.c_str(), why);
  return false;
}

void VisPluginList::SearchFolder(const std::string& folder, const std::vector<std::string>& passOver) {
  if (!MaySearch(folder)) return;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) {
    LogWrite("Invalid path...\n");
    return;
  }
  std::vector<std::pair<std::string, bool>> entries;
  for (const fs::directory_entry& e : it) {
    // If the type cannot be read, is_directory answers false and the entry is treated as a file.
    std::error_code typeError;
    std::string name = e.path().filename().string();
    if (std::find(passOver.begin(), passOver.end(), name) != passOver.end()) continue;
    entries.emplace_back(std::move(name), e.is_directory(typeError));
  }
  // Directory order is unspecified; sorting makes the search order repeatable, and with it which
  // plug-ins fit under the limit.
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, isFolder] : entries) {
    const std::string path = folder + "/" + name;
    if (isFolder) {
      if (name[0] == '.' || (name.size() > 1 && name[1] == '.')) continue;
      // passOver is not handed down: it applies to the top level of the shipped folder only.
      SearchFolder(path);
    } else if (EndsWithSvp(name) && MayLoad(path)) {
      AddIfPlugin(path);
    }
  }
}

int VisPluginList::Scan(const std::string& folder) {
  return Scan(folder, ShippedPath(ProgramShippedFolders(), folder));
}

int VisPluginList::Scan(const std::string& folder, const std::string& shippedFolder) {
  list_.clear();
  skipped_.clear();
  programFolder_ = CurrentFolder();
  roots_ = {folder};
  if (!shippedFolder.empty()) roots_.push_back(shippedFolder);
  visited_.clear();
  LogWrite("Searching for visualizations...\n");
  SearchFolder(folder);
  // The bundled plug-ins of an installed game come second; a plug-in folder
  // (or file) of the same name in the game folder's Vis replaces its own.
  if (!shippedFolder.empty()) {
    std::vector<std::string> own;
    std::error_code error;
    // Takes every top-level name, including plug-ins that failed their trial, so those still hide
    // the shipped ones. If the folder cannot be opened, the list stays empty and nothing is
    // hidden.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      own.push_back(it->path().filename().string());
    }
    SearchFolder(shippedFolder, own);
  }
  LogPrintf("%d visuals...\n", Count());
  // Stable, so plug-ins with equal names keep their search order, the game folder's before the
  // shipped ones.
  std::stable_sort(list_.begin(), list_.end(), [](const VisPluginEntry& a, const VisPluginEntry& b) {
    return Lower(a.name) < Lower(b.name);
  });
  LogWrite("hVis=(created)\n");
  return Count();
}

std::string VisPluginList::Name(int index) const {
  return index >= 0 && index < Count() ? list_[static_cast<std::size_t>(index)].name : "";
}

std::string VisPluginList::Path(int index) const {
  return index >= 0 && index < Count() ? list_[static_cast<std::size_t>(index)].path : "";
}

// Two passes, so an exact location beats a file name match that stands earlier in the list. With
// only "Vis/Bars/bars.svp" installed, "Old/BARS.SVP" finds it in the second pass; among several
// files of that name the first in list order wins.
std::string VisPluginList::InstalledPath(const std::string& path) const {
  if (path.empty()) return "";
  std::error_code error;
  const fs::path wanted = fs::weakly_canonical(path, error);
  for (const VisPluginEntry& e : list_) {
    std::error_code other;
    if (!error && fs::weakly_canonical(e.path, other) == wanted && !other) return e.path;
  }
  const std::string file = Lower(fs::path(path).filename().string());
  for (const VisPluginEntry& e : list_) {
    if (Lower(fs::path(e.path).filename().string()) == file) return e.path;
  }
  return "";
}

}  // namespace kv
