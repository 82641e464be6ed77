/*
 * Picks the folder the game runs in and makes it the working folder. ChooseGameFolder decides from
 * its arguments alone, and EnterGameFolder then touches the disk. EnterRunGameFolder feeds the
 * first from the environment and passes its choice to the second.
 */
#include "app/game_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/song_scan.h"
#include "platform/process.h"
#include "render/image_loading.h"

namespace kv {

namespace fs = std::filesystem;

GameFolderChoice ChooseGameFolder(std::string_view named, bool workingFolderHasSkins, const char* xdgDataHome,
                                  const char* home) {
  if (!named.empty()) return {std::string(named)};
  // An empty choice tells EnterGameFolder to stay where it is and create nothing.
  if (workingFolderHasSkins) return {};
  std::string data;
  // A relative XDG_DATA_HOME is passed over: with "data" there and HOME set to /home/u, the base
  // is /home/u/.local/share.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    data = xdgDataHome;
  } else if (home != nullptr && home[0] != '\0') {
    data = std::string(home) + "/.local/share";
  } else {
    return {};  // no home to keep the player's files in: the working folder it is
  }
  return {(fs::path(data) / kGameFolderName).lexically_normal().string()};
}

EnteredGameFolder EnterGameFolder(const GameFolderChoice& choice) {
  EnteredGameFolder entered;
  if (choice.folder.empty()) {
    entered.ok = true;
    entered.folder = CurrentFolder();
    return entered;
  }
  std::error_code error;
  // Has to be asked before create_directories, which would make the folder exist in any case.
  entered.madeNow = !fs::exists(choice.folder, error);
  // Makes missing parents too, so the game folder and its songs folder come from one call; folders
  // already there are no error.
  fs::create_directories(fs::path(choice.folder) / kSongsFolder, error);
  if (error) {
    entered.problem = "cannot make " + choice.folder + "/" + kSongsFolder + ": " + error.message();
    return entered;
  }
  if (!SetCurrentFolder(choice.folder)) {
    entered.problem = "cannot work in " + choice.folder;
    return entered;
  }
  entered.ok = true;
  entered.folder = CurrentFolder();
  return entered;
}

EnteredGameFolder EnterRunGameFolder(std::string_view named) {
  std::error_code error;
  // Looks in the working folder, so it must run before EnterGameFolder changes it.
  const bool hasSkins = fs::is_directory(kSkinsFolder, error);
  return EnterGameFolder(ChooseGameFolder(named, hasSkins, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

std::string FirstStartNotice(const std::string& folder) {
  return "Kelvara: made your game folder " + folder +
         "\n  Your settings, records and profiles are kept there. Add songs as " + kSongsFolder +
         "/<group>/<song>/ folders inside it;\n  the songs, skins and sounds that come with the game are read from"
         " where it is installed.\n";
}

}  // namespace kv
