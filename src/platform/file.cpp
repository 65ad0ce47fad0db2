#include "platform/file.h"

#include <cerrno>
#include <limits>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace pixolan {

void File::Closer::operator()(std::FILE* f) const {
  if (f != nullptr) std::fclose(f);
}

std::optional<File> File::OpenForReading(const std::string& path) {
#if defined(_WIN32)
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  File file(f);
  struct _stat64 st;
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
#else
  // Opened without waiting, so that a FIFO does not block the open until a writer comes; it is
  // refused right after, with every other file that is not regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  File file(f);
#endif
  file.position_ = kUnknown;
  return file;
}

std::optional<File> File::CreateNew(const std::string& path, std::shared_ptr<WriteFaults> faults) {
#if defined(_WIN32)
  const int fd =
      _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return std::nullopt;
  std::FILE* f = _fdopen(fd, "wb");
  if (f == nullptr) {
    _close(fd);
    return std::nullopt;
  }
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
#endif
  File file(f);
  file.faults_ = std::move(faults);
  return file;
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
  if (n == 0 || !file_ || !seek(offset)) return 0;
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
  if (n == 0 || !file_ || write_error_ != 0) return 0;
  if (faults_ && faults_->write_fails()) {
    write_error_ = ENOSPC;
    return 0;
  }
  errno = 0;
  if (!seek(offset)) {
    write_error_ = errno != 0 ? errno : EINVAL;
    return 0;
  }
  const std::size_t put = std::fwrite(src, 1, n, file_.get());
  if (put < n) {
    write_error_ = errno != 0 ? errno : EIO;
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

int File::close() {
  if (!file_) return write_error_ != 0 ? write_error_ : EBADF;
  errno = 0;
  // The stream's buffer reaches the disk only now: a full disk often shows here first.
  int error = std::fflush(file_.get()) != 0 ? (errno != 0 ? errno : EIO) : 0;
  errno = 0;
  if (std::fclose(file_.release()) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  const bool injected = faults_ && faults_->close_fails();
  if (error == 0 && injected) error = EIO;
  if (write_error_ == 0) write_error_ = error;
  return write_error_;
}

}  // namespace pixolan
