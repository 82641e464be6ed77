// kvrtool profile new NAME [--picture PNG]: makes a player profile in the
// game folder (the working folder) with the game's own profile writer.
#include <cstdio>
#include <string>
#include <vector>

#include "library/profile_folder.h"
#include "tools/kvrtool/command.h"

namespace {

constexpr const char* kUsage = "usage: kvrtool profile new NAME [--picture PNG]\n";

int RunProfile(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[0] != "new") {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const std::string& name = args[1];
  std::string picture;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--picture" && i + 1 < args.size()) {
      picture = args[++i];
    } else {
      std::fprintf(stderr, "%s", kUsage);
      return 2;
    }
  }
  std::string error;
  if (!kv::CreateProfileFolder(name, picture, error)) {
    std::fprintf(stderr, "kvrtool: profile '%s' not made: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  std::printf("Made profile '%s' in Profiles/%s%s\n", name.c_str(), name.c_str(),
              picture.empty() ? "" : " with its picture user.png");
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(profile, "profile new NAME [--picture PNG]", RunProfile);
