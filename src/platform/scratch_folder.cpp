#include "platform/scratch_folder.h"

#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "platform/native_path.h"

namespace fs = std::filesystem;

namespace pixolan {

std::optional<ScratchFolder> ScratchFolder::Create() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return std::nullopt;
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path =
        base / ("pixolan-" + std::to_string(entropy()) + std::to_string(entropy()));
    // create_directory is false for a name that exists: never a folder someone else made.
    if (fs::create_directory(path, ec) && !ec) {
      if (std::optional<Folder> folder = Folder::Open(Utf8Path(path))) {
        return ScratchFolder(std::move(*folder));
      }
    }
  }
  return std::nullopt;
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : folder_(std::exchange(other.folder_, std::nullopt)) {}

ScratchFolder::~ScratchFolder() {
  if (!folder_) return;
  std::error_code ec;
  fs::remove_all(NativePath(folder_->path()), ec);
}

bool ScratchFolder::copy_in(const Folder& from, const std::string& name) const {
  std::error_code ec;
  fs::copy_file(NativePath(from.resolve(name)), NativePath(folder_->resolve(name)),
                fs::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace pixolan
