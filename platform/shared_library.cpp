#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace kv {

SharedLibrary::~SharedLibrary() { Close(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), file_(std::move(other.file_)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    file_ = std::move(other.file_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool SharedLibrary::Open(const std::string& path) {
  Close();
  error_.clear();
  // dlopen looks a bare name up in the system's library path; a plug-in is
  // always a file of the folder the caller chose.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    error_ = reason ? reason : "cannot load";
    return false;
  }
  file_ = file;
  return true;
}

bool SharedLibrary::KeepUntilExit() {
  if (handle_ == nullptr) return false;
  // Opening the loaded object again with RTLD_NODELETE marks it for good;
  // the extra reference is dropped at once.
  void* again = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD | RTLD_NODELETE);
  if (again == nullptr) {
    const char* reason = ::dlerror();
    error_ = reason ? reason : "cannot keep loaded";
    return false;
  }
  ::dlclose(again);
  return true;
}

void SharedLibrary::Close() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  file_.clear();
}

void* SharedLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  ::dlerror();
  return ::dlsym(handle_, name);
}

}  // namespace kv
