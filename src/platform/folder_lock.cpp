#include "platform/folder_lock.h"

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "platform/file.h"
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

// Windows locks ranges of files, not folders: the lock is carried by a file of the user's
// temporary folder named after the folder's identity (its volume and file index), which every
// path to the folder shares, so that nothing is added to the folder itself.
std::optional<FolderLock> FolderLock::Take(const std::string& path,
                                           const std::function<void()>& waiting,
                                           std::string* reason) {
  const auto refuse = [reason](const std::string& why) {
    if (reason != nullptr) *reason = why;
    return std::nullopt;
  };
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return refuse("no folder of that name");
  }
  // Opened through a link or junction as well: its identity is the folder's it leads to.
  HANDLE folder = CreateFileW(WideText(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return refuse(SystemReason(EACCES));
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(folder, &info) != 0;
  CloseHandle(folder);
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (!known || n == 0 || n > MAX_PATH)
    return refuse("the folder's identity or the temporary folder is unknown");
  wchar_t name[64] = {};
  swprintf(name, 64, L"pixolan-%08lx-%08lx%08lx.lock",
           static_cast<unsigned long>(info.dwVolumeSerialNumber),
           static_cast<unsigned long>(info.nFileIndexHigh),
           static_cast<unsigned long>(info.nFileIndexLow));
  const std::wstring lock = std::wstring(temp, n) + name;
  HANDLE file = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return refuse("its lock file could not be made in the temporary folder");
  OVERLAPPED at{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    waiting();
    at = OVERLAPPED{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
      CloseHandle(file);
      return refuse(SystemReason(EIO));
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

// flock on the folder itself: no file is left in it, and the lock goes with the process. The
// folder is opened through a link too, so that a working folder reached by one is locked as
// the folder it is; output folders that are links never get here (nothing is written there).
std::optional<FolderLock> FolderLock::Take(const std::string& path,
                                           const std::function<void()>& waiting,
                                           std::string* reason) {
  const auto refuse = [reason](int error) {
    if (reason != nullptr) *reason = SystemReason(error);
    return std::nullopt;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return refuse(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      const int error = errno;
      ::close(fd);
      return refuse(error);
    }
    waiting();
    int taken = 0;
    while ((taken = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (taken != 0) {
      const int error = errno;
      ::close(fd);
      return refuse(error);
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
