#include "platform/shared_library.h"

#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace pixolan {

std::optional<SharedLibrary> SharedLibrary::Open(std::initializer_list<const char*> names) {
  for (const char* name : names) {
#if defined(_WIN32)
    void* handle = reinterpret_cast<void*>(LoadLibraryA(name));
#else
    // Never unloaded: the libraries it brings along register exit handlers and keep
    // allocations in their globals, which must outlive the handle. Bound lazily: the
    // emulation library pulls in some 170 libraries, of which a check calls few functions.
    void* handle = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
#endif
    if (handle != nullptr) return SharedLibrary(handle);
  }
  return std::nullopt;
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary::~SharedLibrary() {
  if (handle_ == nullptr) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  ::dlclose(handle_);
#endif
}

void* SharedLibrary::symbol(const char* name) const {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  return ::dlsym(handle_, name);
#endif
}

}  // namespace pixolan
