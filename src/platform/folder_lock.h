#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pixolan {

// An advisory lock on an output folder, held by one run at a time for the whole run, so that
// two runs at once never leave the outputs of one beside those of the other. Other programs
// are not kept out: only runs of this program take it.
class FolderLock {
 public:
  // Takes the lock of the folder at path, waiting while another run holds it; waiting() is
  // called once before the wait. The lock is the folder's that path resolves to, through a
  // link too: every path to one folder shares one lock. Nothing when it cannot be taken (the
  // folder is missing, the system refuses the lock); reason, when given, receives why.
  static std::optional<FolderLock> Take(const std::string& path,
                                        const std::function<void()>& waiting,
                                        std::string* reason = nullptr);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(void* handle) : handle_(handle) {}
  void release();

  void* handle_ = nullptr;  // the locked descriptor or handle
};

}  // namespace pixolan
