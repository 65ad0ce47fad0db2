#pragma once

#include <optional>
#include <string>

#include "platform/folder.h"

namespace pixolan {

// A folder of our own under the system's temporary folder, for work that must not touch the
// user's folders; it is removed, with all that was put into it, when this is destroyed.
class ScratchFolder {
 public:
  static std::optional<ScratchFolder> Create();
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&&) = delete;
  ScratchFolder(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const Folder& folder() const { return *folder_; }
  // Copies the file name of from into this folder under the same name; false on failure.
  bool copy_in(const Folder& from, const std::string& name) const;

 private:
  explicit ScratchFolder(Folder folder) : folder_(std::move(folder)) {}
  std::optional<Folder> folder_;
};

}  // namespace pixolan
