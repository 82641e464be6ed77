/*
 * Checks a new profile's name and optional picture, then creates its folder under "Profiles" with
 * the profile data and user.png. CreateProfileFolder does its checks before it touches the disk,
 * and reports a failure as 0 with a message in error. Paths are relative to the current directory.
 */
#include "library/profile_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "library/profiles.h"
#include "platform/safe_write.h"
#include "render/image_loading.h"

namespace kv {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
  // which bytes above 0x7F could become.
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

// Returns the reason a name is refused, or an empty string when it can be used.
std::string ProfileNameProblem(std::string_view name) {
  if (name.empty()) return "a profile name needs at least one character";
  if (name.size() > kMaxProfileNameLength) return "a profile name has at most 15 characters";
  if (name[0] == '.') return "a profile name cannot start with '.'";
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return "a profile name cannot hold '/' or '\\'";
    if (c < 0x20 || c == 0x7F) return "a profile name cannot hold control characters";
  }
  std::error_code error;
  // With the error code, a missing "Profiles" folder gives an empty loop instead of an exception.
  // Plain files count as taken names too.
  for (const auto& item : std::filesystem::directory_iterator("Profiles", error)) {
    if (Lower(item.path().filename().string()) == Lower(name)) return "a profile of that name exists already";
  }
  return {};
}

int CreateProfileFolder(const std::string& name, const std::string& picture, std::string& error) {
  error = ProfileNameProblem(name);
  if (!error.empty()) return 0;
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
  const std::filesystem::path folder = std::filesystem::path("Profiles") / name;
  std::error_code fsError;
  // Also makes "Profiles" itself when needed.
  std::filesystem::create_directories(folder, fsError);
  if (fsError) {
    error = "cannot create the folder '" + folder.string() + "': " + fsError.message();
    return 0;
  }
  Profile profile;
  profile.newProfile = 1;
  profile.name = name;
  profile.records.owner = name;
  if (!SaveProfile(profile)) {
    error = "cannot write '" + (folder / "profile.dat").string() + "'";
    return 0;
  }
  // Uses the bytes read earlier, so the source picture is not read again.
  if (!pictureBytes.empty() && !WriteFileSafely((folder / "user.png").string(), pictureBytes)) {
    error = "cannot write '" + (folder / "user.png").string() + "'";
    return 0;
  }
  return 1;
}

}  // namespace kv
