/*
 * Loads a visualization plug-in, runs its start-up and settings calls as the mode bits ask, and
 * undoes this on unload. The current folder belongs to the whole process, so it is switched to the
 * plug-in's folder for loading and shutdown and set back on each way out. The module description
 * comes from the library, so plugin.module is cleared whenever the library is closed.
 */
#include "backgrounds/vis_plugin.h"

#include <new>

#include "common/log.h"
#include "platform/process.h"

namespace kv {
namespace {

void EnterFolder(const std::string& folder) {
  if (!folder.empty()) SetCurrentFolder(folder);
}

// Built on the program folder, so the settings file is not looked for beside the plug-in while its
// folder is current.
std::string IniPath(const VisPlugin& plugin) { return plugin.programFolder + "/vis.ini"; }

// Fails the load: the program folder current, nothing kept.
bool FailLoad(VisPlugin& plugin, const char* message) {
  LogWrite(message);
  RestoreProgramFolder(plugin);
  plugin.query.reset();
  plugin.library.Close();
  plugin.module = nullptr;
  return false;
}

}  // namespace

// Does nothing for a plug-in that never loaded or is already unloaded.
VisPlugin::~VisPlugin() { UnloadVisPlugin(*this); }

void RestoreProgramFolder(const VisPlugin& plugin) { SetCurrentFolder(plugin.programFolder); }

void EnterPluginFolder(const VisPlugin& plugin) { EnterFolder(plugin.folder); }

bool LoadVisPlugin(VisPlugin& plugin, const std::string& path, int mode, const std::string& programFolder) {
  // A loaded plug-in has to be unloaded first; its fields are left untouched.
  if (plugin.loaded) return false;
  if (path.empty() || path.size() >= kVisPathLimit) {
    LogWrite("Error loading Library\n");
    return false;
  }
  plugin.path = path;
  plugin.programFolder = programFolder.empty() ? CurrentFolder() : programFolder;
  plugin.dropped = false;
  const std::size_t slash = path.rfind('/');
  plugin.file = slash == std::string::npos ? path : path.substr(slash + 1);
  plugin.folder.clear();
  if (slash != std::string::npos) {
    const std::string folder = path.substr(0, slash);
    // With the program in /game, "vis/a.so" gives /game/vis, "/opt/vis/a.so" gives /opt/vis and
    // "/a.so" gives /. A bare file name leaves the folder empty, and then the current folder is
    // not changed.
    plugin.folder = folder.empty() ? "/" : folder.front() == '/' ? folder : plugin.programFolder + "/" + folder;
  }
  const std::string ini = IniPath(plugin);
  EnterFolder(plugin.folder);
  // By its whole path: a folder that cannot be entered must not make a
  // file of the same name elsewhere load.
  if (!plugin.library.Open(plugin.folder.empty() ? plugin.file : plugin.folder + "/" + plugin.file)) {
    LogPrintf("Error loading Library\n - %s\n", plugin.library.Error().c_str());
    RestoreProgramFolder(plugin);
    return false;
  }
  auto queryModule = reinterpret_cast<KvVisQueryModuleFunction>(plugin.library.Symbol("QueryModule"));
  if (queryModule == nullptr) return FailLoad(plugin, "Error reading QueryModule\n");
  plugin.module = queryModule();
  if (plugin.module == nullptr) return FailLoad(plugin, "QueryModule gave no module description\n");
  if (plugin.module->name == nullptr) return FailLoad(plugin, "The module description has no name\n");
  plugin.mode = mode;
  const KvVisModule& m = *plugin.module;
  if ((mode & kVisModeOpenSettings) && m.openSettings) m.openSettings(ini.c_str());
  if (mode & kVisModeStartUp) {
    if (m.startup) m.startup();
    if (m.version != 0 && m.receiveQuery) {
      try {
        // Owned by the plug-in record because the module is handed a bare pointer into it; on
        // unload it is freed only after shutdown has run.
        plugin.query = std::make_unique<VisQueryObject>(MakeVisQueryObject());
      } catch (const std::bad_alloc&) {
        return FailLoad(plugin, "Could not create QueryInterface object...\n");
      }
      m.receiveQuery(&plugin.query->query);
    }
  }
  RestoreProgramFolder(plugin);
  if (mode & kVisModeStartUp) LogPrintf("Initialized Visualization '%s'\n", m.name);
  plugin.loaded = true;
  return true;
}

bool UnloadVisPlugin(VisPlugin& plugin) {
  if (!plugin.loaded) return false;
  RestoreProgramFolder(plugin);
  // Refers to the module's own description, so it must not be used once the library is closed
  // below.
  const KvVisModule& m = *plugin.module;
  // Settings are saved before shutdown, while the module is still running, and with the program
  // folder current.
  if ((plugin.mode & kVisModeSaveSettings) && m.saveSettings) {
    const std::string ini = IniPath(plugin);
    m.saveSettings(ini.c_str());
  }
  // A module of version 0 gets no shutdown call, though startup was called for it.
  if ((plugin.mode & kVisModeStartUp) && m.version != 0) {
    EnterFolder(plugin.folder);
    if (m.shutdown) m.shutdown();
    plugin.query.reset();
    RestoreProgramFolder(plugin);
  }
  plugin.module = nullptr;
  plugin.library.Close();
  plugin.query.reset();
  if (plugin.mode & kVisModeStartUp) LogWrite("Freed library... ");
  plugin.loaded = false;
  return true;
}

std::string VisPluginModuleName(const VisPlugin& plugin) {
  // Returns a copy, so the name stays usable after the library is closed.
  return plugin.loaded && plugin.module && plugin.module->name ? plugin.module->name : "";
}

}  // namespace kv
