#pragma once
// Runs a kvrtool command inside a game folder (the game works relative to
// its working folder) and comes back afterwards.
#include <cstdio>
#include <filesystem>
#include <string>

namespace kvrtool {

class InGameFolder {
 public:
  explicit InGameFolder(const std::string& folder) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    std::filesystem::current_path(folder, error);
    ok_ = !error;
    if (!ok_) std::fprintf(stderr, "kvrtool: cannot enter game folder '%s'\n", folder.c_str());
  }
  ~InGameFolder() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
  }
  InGameFolder(const InGameFolder&) = delete;
  InGameFolder& operator=(const InGameFolder&) = delete;
  bool ok() const { return ok_; }

 private:
  std::filesystem::path previous_;
  bool ok_ = false;
};

}  // namespace kvrtool
