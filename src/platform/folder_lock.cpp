#include "platform/folder_lock.h"

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/native_path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace pixolan {

#if defined(_WIN32)

// Windows locks ranges of files, not folders: a hidden lock file in the folder carries it.
std::optional<FolderLock> FolderLock::Take(const std::string& path,
                                           const std::function<void()>& waiting) {
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return std::nullopt;
  }
  const std::wstring lock = WideText(path + "\\.pixolan.lock");
  HANDLE file = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  OVERLAPPED at{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    waiting();
    at = OVERLAPPED{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
      CloseHandle(file);
      return std::nullopt;
    }
  }
  return FolderLock(file);
}

void FolderLock::release() {
  if (handle_ == nullptr) return;
  OVERLAPPED at{};
  UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &at);
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

#else

// flock on the folder itself: no file is left in it, and the lock goes with the process.
std::optional<FolderLock> FolderLock::Take(const std::string& path,
                                           const std::function<void()>& waiting) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return std::nullopt;
    }
    waiting();
    int taken = 0;
    while ((taken = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (taken != 0) {
      ::close(fd);
      return std::nullopt;
    }
  }
  return FolderLock(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1));
}

void FolderLock::release() {
  if (handle_ == nullptr) return;
  // The descriptor is stored plus one, so that descriptor 0 is no null handle.
  ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_) - 1));
  handle_ = nullptr;
}

#endif

FolderLock::FolderLock(FolderLock&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

FolderLock::~FolderLock() { release(); }

}  // namespace pixolan
