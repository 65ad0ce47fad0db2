#pragma once

#include <optional>
#include <string>

namespace pixolan {

// A shared library loaded when it is needed, not when the program starts: the emulation
// library of the device check brings a hundred and more libraries with it, which every other
// command would pay for at its start.
class SharedLibrary {
 public:
  // The first of the names that loads; nothing when none does.
  static std::optional<SharedLibrary> Open(std::initializer_list<const char*> names);
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&&) = delete;
  SharedLibrary(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // The address of a function of the library, or null.
  void* symbol(const char* name) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace pixolan
