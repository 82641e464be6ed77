#pragma once
// Making a new profile: its folder under "Profiles", a fresh profile.dat
// written by SaveProfile and, when given, its picture as user.png.
#include <string>
#include <string_view>

namespace kv {

// Why a name cannot name a profile folder, or empty when it can: 1 to 15
// characters, not starting with ".", not blank, no blank at either end,
// valid UTF-8, no path separators or control characters, and no other
// profile of the same name ignoring case.
std::string ProfileNameProblem(std::string_view name);

// Creates "Profiles/<name>" in the game folder (the working folder). The
// picture, when not empty, must be a PNG image; it is
// copied as user.png. 1 on success; 0 with a reason in error.
// The profile is made in "Profiles/.making-<name>" and renamed into place
// whole.
int CreateProfileFolder(const std::string& name, const std::string& picture, std::string& error);

// Where a profile is made before it is renamed into place; a name starting
// with "." is never a profile's.
inline constexpr const char* kMakingPrefix = ".making-";

// What a stopped run left under Profiles: half-made profile folders, *.new
// files of a save that did not finish, and profile folders left empty. Each
// removal is logged.
void RemoveProfileLeftovers();

}  // namespace kv
