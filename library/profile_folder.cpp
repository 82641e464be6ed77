/*
 * Checks profile names, creates new profile folders and clears away what an interrupted run left.
 * Creation validates the name and picture first, writes into a folder with the making prefix and
 * renames it as the last step, so the final name appears only with its files in place. The cleanup
 * relies on that prefix to recognise unfinished folders. It must not run while a profile is being
 * made or saved, since it would delete the work in progress.
 */
#include "library/profile_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "library/profiles.h"
#include "library/sm_text.h"
#include "common/log.h"
#include "platform/path_resolve.h"
#include "platform/safe_write.h"
#include "render/image_loading.h"

namespace kv {
namespace {

// The unsigned char parameter is needed because tolower is undefined for negative values, which
// bytes above 127 can be in a plain char.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

std::string ProfileNameProblem(std::string_view name) {
  // Must stay first: the checks below look at the first and last characters, which an empty name
  // lacks.
  if (name.empty()) return "a profile name needs at least one character";
  if (name.size() > kMaxProfileNameLength) return "a profile name has at most 15 characters";
  if (name[0] == '.') return "a profile name cannot start with '.'";
  // A name is shown and typed again: blanks at its ends are invisible.
  if (name.find_first_not_of(" \t") == std::string_view::npos) return "a profile name cannot be blank";
  if (name.front() == ' ' || name.back() == ' ') return "a profile name cannot start or end with a blank";
  if (!IsValidUtf8(name)) return "a profile name must be valid UTF-8 text";
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return "a profile name cannot hold '/' or '\\'";
    if (c < 0x20 || c == 0x7F) return "a profile name cannot hold control characters";
  }
  std::error_code error;
  // Every entry is compared, plain files included, since they occupy the name too. If "Profiles"
  // cannot be opened, for example because it does not exist yet, the loop is empty and the name
  // counts as free.
  for (const auto& item : std::filesystem::directory_iterator("Profiles", error)) {
    if (Lower(item.path().filename().string()) == Lower(name)) return "a profile of that name exists already";
  }
  return {};
}

int CreateProfileFolder(const std::string& name, const std::string& picture, std::string& error) {
  error = ProfileNameProblem(name);
  if (!error.empty()) return 0;
  // The picture is read and checked before anything is created, so a bad one needs no cleanup on
  // disk.
  std::vector<std::uint8_t> pictureBytes;
  if (!picture.empty()) {
    if (!ReadWhole(picture, pictureBytes)) {
      error = "cannot read the picture '" + picture + "'";
      return 0;
    }
    // The game reads user.png as a PNG, whatever it holds.
    if (!DecodePng(picture)) {
      error = "the picture '" + picture + "' is not a PNG image";
      return 0;
    }
  }
  // Made whole under a name no profile can have, then renamed into place:
  // a run killed on the way leaves no half-made profile under the name.
  const std::filesystem::path folder = std::filesystem::path("Profiles") / name;
  const std::filesystem::path making = std::filesystem::path("Profiles") / (kMakingPrefix + name);
  std::error_code fsError;
  // An earlier run may have left a folder of this name; its files, perhaps an old user.png, would
  // otherwise end up in the new profile. A failure here is not looked at, because the next call
  // sets fsError anew.
  std::filesystem::remove_all(making, fsError);
  std::filesystem::create_directories(making, fsError);
  if (fsError) {
    error = "cannot create the folder '" + making.string() + "': " + fsError.message();
    return 0;
  }
  Profile profile;
  profile.newProfile = 1;
  profile.name = name;
  profile.records.owner = name;
  // Yields the name of the file that could not be written, or an empty string when all went well.
  // The message then shows the final folder, not the temporary one.
  const std::string made = [&]() -> std::string {
    if (!WriteFileSafely((making / "profile.dat").string(), EncodeProfile(profile))) return "profile.dat";
    if (!pictureBytes.empty() && !WriteFileSafely((making / "user.png").string(), pictureBytes)) return "user.png";
    return {};
  }();
  if (!made.empty()) {
    error = "cannot write '" + (folder / made).string() + "'";
    std::filesystem::remove_all(making, fsError);
    return 0;
  }
  std::filesystem::rename(making, folder, fsError);
  if (fsError) {
    // The message is composed before the cleanup, which overwrites fsError.
    error = "cannot rename '" + making.string() + "' to '" + folder.string() + "': " + fsError.message();
    std::filesystem::remove_all(making, fsError);
    return 0;
  }
  SyncFolder("Profiles");
  return 1;
}

void RemoveProfileLeftovers() {
  namespace fs = std::filesystem;
  std::error_code error;
  // Paths are gathered first and removed afterwards, so no folder is changed while it is being
  // iterated. Symbolic links are passed over, and the sorting gives the log a fixed order.
  std::vector<fs::path> folders;
  for (const auto& item : fs::directory_iterator("Profiles", error)) {
    std::error_code itemError;
    if (item.is_directory(itemError) && !item.is_symlink(itemError)) folders.push_back(item.path());
  }
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    const std::string name = folder.filename().string();
    // rfind with position 0 matches only at the start of the name, as in ".making-Ann".
    if (name.rfind(kMakingPrefix, 0) == 0) {
      LogPrintf("Removing the half-made profile folder '%s' of a run that was stopped\n", folder.c_str());
      fs::remove_all(folder, error);
      continue;
    }
    std::vector<fs::path> leftovers;
    for (const auto& item : fs::directory_iterator(folder, error)) {
      if (ExtensionIs(item.path().filename().string(), "new")) leftovers.push_back(item.path());
    }
    std::sort(leftovers.begin(), leftovers.end());
    for (const fs::path& file : leftovers) {
      LogPrintf("Removing '%s', left by a save that was stopped\n", file.c_str());
      fs::remove(file, error);
    }
    // A profile folder left empty (made by an older kvrtool that was
    // stopped) holds nothing of the player's and keeps its name from being made.
    if (fs::is_empty(folder, error) && !error) {
      LogPrintf("Removing the empty profile folder '%s'\n", folder.c_str());
      fs::remove(folder, error);
    }
  }
}

}  // namespace kv
