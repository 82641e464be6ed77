#pragma once
// Which folder the game works in. Run inside a game folder (one holding a
// Skins folder, as ./play's game/ does) it stays there; "/game:FOLDER" names
// one; otherwise, as an installed game started from the menu or a terminal,
// it uses the player's own folder in the XDG data folder, made on first start.
#include <string>
#include <string_view>

namespace kv {

inline constexpr const char* kGameFolderName = "kelvara";

struct GameFolderChoice {
  std::string folder;  // "" = stay in the working folder
};

// named: the "/game:" value ("" when not given); workingFolderHasSkins: the
// working folder holds a Skins folder; xdgDataHome and home: those
// environment variables (null when unset). A relative or empty
// XDG_DATA_HOME is ignored, as the XDG rules say.
GameFolderChoice ChooseGameFolder(std::string_view named, bool workingFolderHasSkins, const char* xdgDataHome,
                                  const char* home);

struct EnteredGameFolder {
  bool ok = false;
  std::string folder;  // the folder now current
  bool madeNow = false;  // it did not exist before this start
  std::string problem;   // why it could not be entered
};

// Makes the chosen folder (and its Songs folder) when it is missing and
// makes it the working folder.
EnteredGameFolder EnterGameFolder(const GameFolderChoice& choice);

// The whole choice for this run: the "/game:" value, the working folder and
// the environment, then EnterGameFolder.
EnteredGameFolder EnterRunGameFolder(std::string_view named);

// What the player is told when their game folder was made on this start.
std::string FirstStartNotice(const std::string& folder);

}  // namespace kv
