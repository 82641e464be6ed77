#pragma once
// A loaded shared object (dlopen), closed when the owner lets it go.
#include <string>

namespace kv {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;

  // Loads the file at path (a name without "/" is taken from the current
  // folder, never from the system's library path). False on failure, with
  // the loader's reason in Error().
  bool Open(const std::string& path);
  void Close();
  // From now on the object stays mapped even after Close (and so at exit):
  // for code whose objects may outlive the owner. False when not open.
  bool KeepUntilExit();
  bool IsOpen() const { return handle_ != nullptr; }
  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string file_;
  std::string error_;
};

}  // namespace kv
