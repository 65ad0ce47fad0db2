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
  // called once before the wait. Nothing when the folder cannot be opened (it is missing, or a
  // link: the run's outputs refuse it anyway).
  static std::optional<FolderLock> Take(const std::string& path,
                                        const std::function<void()>& waiting);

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
