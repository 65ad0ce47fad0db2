#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/folder.h"

namespace pixolan {

// A folder of our own under the system's temporary folder (TMPDIR, else /tmp), that no other
// user may enter, for files that must not touch the user's folders; it is removed, with all that
// was put into it, when this is destroyed or a signal ends the run.
class ScratchFolder {
 public:
  static std::optional<ScratchFolder> Create();
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&&) = delete;
  ScratchFolder(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const Folder& folder() const { return *folder_; }
  // Copies the first length bytes (at most) of the regular file name of from into this folder
  // under the same name; false on failure.
  bool copy_in(const Folder& from, const std::string& name, std::uint64_t length) const;

 private:
  explicit ScratchFolder(Folder folder) : folder_(std::move(folder)) {}
  std::optional<Folder> folder_;
};

}  // namespace pixolan
