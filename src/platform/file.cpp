#include "platform/file.h"

#include <limits>

#if !defined(_WIN32)
#include <sys/types.h>
#endif

namespace pixolan {

void File::Closer::operator()(std::FILE* f) const {
  if (f != nullptr) std::fclose(f);
}

std::optional<File> File::OpenForReading(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  File file(f);
  // fopen succeeds on a folder on some systems; a folder is no file to read.
  char probe;
  if (std::fread(&probe, 1, 1, f) == 0 && std::ferror(f)) return std::nullopt;
  file.position_ = kUnknown;
  return file;
}

std::optional<File> File::CreateForWriting(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::nullopt;
  return File(f);
}

bool File::seek(std::uint64_t offset) {
  if (offset == position_) return true;
#if defined(_WIN32)
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return false;
  const bool ok = _fseeki64(file_.get(), static_cast<long long>(offset), SEEK_SET) == 0;
#else
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  const bool ok = fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
  position_ = ok ? offset : kUnknown;
  return ok;
}

std::size_t File::read_at(std::uint64_t offset, void* dst, std::size_t n) {
  if (n == 0 || !seek(offset)) return 0;
  const std::size_t got = std::fread(dst, 1, n, file_.get());
  if (got < n) {
    std::clearerr(file_.get());
    position_ = kUnknown;
  } else {
    position_ += got;
  }
  return got;
}

std::size_t File::write_at(std::uint64_t offset, const void* src, std::size_t n) {
  if (n == 0 || !seek(offset)) return 0;
  const std::size_t put = std::fwrite(src, 1, n, file_.get());
  if (put < n) {
    std::clearerr(file_.get());
    position_ = kUnknown;
  } else {
    position_ += put;
  }
  return put;
}

std::uint64_t File::size() {
  position_ = kUnknown;
#if defined(_WIN32)
  if (_fseeki64(file_.get(), 0, SEEK_END) != 0) return 0;
  const long long end = _ftelli64(file_.get());
#else
  if (fseeko(file_.get(), 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(file_.get());
#endif
  return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

}  // namespace pixolan
