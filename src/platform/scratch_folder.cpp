#include "platform/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/interruption.h"
#include "platform/native_path.h"

namespace fs = std::filesystem;

namespace pixolan {

namespace {

#if !defined(_WIN32)
// The folder the system's temporary files go to: TMPDIR where it names one, else /tmp. An empty
// or relative TMPDIR names none.
std::string TemporaryBase() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || dir[0] != '/') return "/tmp";
  return dir;
}
#endif

// A new folder no one else can enter, made where no folder stood: its path, or nothing.
std::optional<std::string> MakePrivateFolder() {
#if defined(_WIN32)
  // The user's temporary folder is the user's own.
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return std::nullopt;
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path =
        base / ("pixolan-" + std::to_string(entropy()) + std::to_string(entropy()));
    // create_directory is false for a name that exists: never a folder someone else made.
    if (fs::create_directory(path, ec) && !ec) return Utf8Path(path);
  }
  return std::nullopt;
#else
  // mkdtemp makes it with mode 0700, under a name no one held.
  std::string pattern = TemporaryBase();
  if (pattern.back() != '/') pattern += '/';
  pattern += "pixolan-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return std::nullopt;
  return std::string(name.data());
#endif
}

}  // namespace

std::optional<ScratchFolder> ScratchFolder::Create() {
  std::optional<std::string> path;
  // Made and recorded in one step, so that an interrupted run never leaves it behind.
  TrackUnfinished(UnfinishedKind::kFolder, [&path]() -> std::optional<std::string> {
    path = MakePrivateFolder();
    return path;
  });
  if (!path) return std::nullopt;
  std::optional<Folder> folder = Folder::Open(*path);
  if (!folder) {
    RemoveUnfinished(*path);
    return std::nullopt;
  }
  return ScratchFolder(std::move(*folder));
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : folder_(std::exchange(other.folder_, std::nullopt)) {}

ScratchFolder::~ScratchFolder() {
  if (folder_) RemoveUnfinished(folder_->path());
}

bool ScratchFolder::copy_in(const Folder& from, const std::string& name,
                            std::uint64_t length) const {
  std::optional<File> in = from.open_for_reading(name);
  if (!in) return false;
  std::optional<File> out = File::CreateNew(folder_->resolve(name));
  if (!out) return false;
  std::vector<std::uint8_t> chunk(1 << 16);
  for (std::uint64_t offset = 0; offset < length;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - offset));
    const std::size_t got = in->read_at(offset, chunk.data(), want);
    if (got == 0) break;
    if (out->write_at(offset, chunk.data(), got) != got) return false;
    offset += got;
  }
  return in->read_error() == 0 && out->close() == 0;
}

}  // namespace pixolan
