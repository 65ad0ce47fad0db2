/*
 * Gives positioned reads and writes over a file handle that one File object owns, once with C
 * streams for Windows and once with descriptors for POSIX. A File comes from one of the two open
 * functions, serves transfers at explicit offsets and ends in close(), which the destructor also
 * calls. Failures are not thrown: transfers return short counts, and the first write error and the
 * first read error are kept in the object. A write error blocks further writes and is what close()
 * returns. The functions at the end read and set modification times as nanosecond counts.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/native_path.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace pixolan {

namespace {
constexpr const char* kNotARegularFile = "not a regular file";
}  // namespace

std::string SystemReason(int error) {
  // strerror's text is the system's own; it is copied at once, before anything else can
  // change it.
  return std::string(std::strerror(error));
}

// The source is left with kNoHandle, so its destructor closes nothing and the handle has one
// owner.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      faults_(std::move(other.faults_)),
      read_faults_(std::move(other.read_faults_)),
      write_error_(other.write_error_),
      read_error_(other.read_error_) {}

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the very handle it is meant to keep.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    faults_ = std::move(other.faults_);
    read_faults_ = std::move(other.read_faults_);
    write_error_ = other.write_error_;
    read_error_ = other.read_error_;
  }
  return *this;
}

// The result of close() is dropped here, so code that must know whether its data was written has
// to call close() itself first.
File::~File() { close(); }

// The gate of both write_at versions. After one failure nothing more is written, so the stored
// code stays that of the first failure. A closed file is refused without recording an error.
bool File::refuses_writes() {
  if (handle_ == kNoHandle || write_error_ != 0) return true;
  // A full disk, as the tests inject it.
  if (faults_ && faults_->write_fails()) {
    write_error_ = ENOSPC;
    return true;
  }
  return false;
}

#if defined(_WIN32)

// Windows: the C runtime's streams, positioned with 64-bit seeks.

std::optional<File> File::OpenForReading(const std::string& path, std::string* reason,
                                         std::shared_ptr<WriteFaults> faults) {
  std::FILE* f = _wfopen(WideText(path).c_str(), L"rb");
  if (f == nullptr) {
    if (reason != nullptr) *reason = SystemReason(errno);
    return std::nullopt;
  }
  // Wrapped before the checks, so that the early return below closes the stream through the
  // destructor.
  File file(f);
  file.read_faults_ = std::move(faults);
  struct _stat64 st;
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    if (reason != nullptr) *reason = kNotARegularFile;
    return std::nullopt;
  }
  return file;
}

std::optional<File> File::CreateNew(const std::string& path, std::shared_ptr<WriteFaults> faults) {
  // _O_EXCL makes the call fail when the path already exists, so no existing file is overwritten.
  // _O_BINARY keeps newline bytes from being expanded.
  const int fd = _wopen(WideText(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) return std::nullopt;
  std::FILE* f = _fdopen(fd, "wb");
  if (f == nullptr) {
    // Until _fdopen succeeds the descriptor has no other owner; afterwards fclose releases it with
    // the stream.
    _close(fd);
    return std::nullopt;
  }
  File file(f);
  file.faults_ = std::move(faults);
  return file;
}

std::size_t File::read_at(std::uint64_t offset, void* dst, std::size_t n) {
  if (n == 0 || handle_ == kNoHandle) return 0;
  if (read_faults_ && read_faults_->read_fails()) {
    if (read_error_ == 0) read_error_ = EIO;
    return 0;
  }
  // A larger offset would turn negative in the cast to the signed type that the seek takes.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return 0;
  if (_fseeki64(handle_, static_cast<long long>(offset), SEEK_SET) != 0) return 0;
  errno = 0;
  const std::size_t got = std::fread(dst, 1, n, handle_);
  // A short count alone may just be the end of the file; only the stream's error flag makes it a
  // read error. errno was zeroed above, so a stale code cannot be taken for this one.
  if (got < n && std::ferror(handle_) && read_error_ == 0) read_error_ = errno != 0 ? errno : EIO;
  std::clearerr(handle_);
  return got;
}

std::size_t File::write_at(std::uint64_t offset, const void* src, std::size_t n) {
  if (n == 0 || refuses_writes()) return 0;
  errno = 0;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()) ||
      _fseeki64(handle_, static_cast<long long>(offset), SEEK_SET) != 0) {
    // An offset beyond the range makes no system call, which leaves errno at 0 and gives EINVAL.
    write_error_ = errno != 0 ? errno : EINVAL;
    return 0;
  }
  const std::size_t put = std::fwrite(src, 1, n, handle_);
  if (put < n) write_error_ = errno != 0 ? errno : EIO;
  return put;
}

std::uint64_t File::size() {
  if (handle_ == kNoHandle) return 0;
  struct _stat64 st;
  if (_fstat64(_fileno(handle_), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

int File::close() {
  if (handle_ == kNoHandle) return write_error_;
  errno = 0;
  // The stream's buffer reaches the disk only now: a full disk often shows here first.
  int error = std::fflush(handle_) != 0 ? (errno != 0 ? errno : EIO) : 0;
  errno = 0;
  // The handle is given up even if fclose fails, so a second close() returns the stored result
  // instead of closing twice.
  if (std::fclose(std::exchange(handle_, kNoHandle)) != 0 && error == 0) {
    error = errno != 0 ? errno : EIO;
  }
  const bool injected = faults_ && faults_->close_fails();
  if (error == 0 && injected) error = EIO;
  if (write_error_ == 0) write_error_ = error;
  return write_error_;
}

#else

// POSIX: file descriptors and pread/pwrite, which are positioned transfers themselves.

std::optional<File> File::OpenForReading(const std::string& path, std::string* reason,
                                         std::shared_ptr<WriteFaults> faults) {
  // Opened without waiting, so that a FIFO does not block the open until a writer comes; it is
  // refused right after, with every other file that is not regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (reason != nullptr) *reason = SystemReason(errno);
    return std::nullopt;
  }
  File file(fd);
  file.read_faults_ = std::move(faults);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (reason != nullptr) *reason = kNotARegularFile;
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return file;
}

std::optional<File> File::CreateNew(const std::string& path, std::shared_ptr<WriteFaults> faults) {
  // With O_CREAT, O_EXCL fails when anything stands at the path, even a symbolic link. The
  // process's umask narrows the 0666.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  File file(fd);
  file.faults_ = std::move(faults);
  return file;
}

std::size_t File::read_at(std::uint64_t offset, void* dst, std::size_t n) {
  if (n == 0 || handle_ == kNoHandle) return 0;
  if (read_faults_ && read_faults_->read_fails()) {
    if (read_error_ == 0) read_error_ = EIO;
    return 0;
  }
  std::size_t got = 0;
  // pread may deliver less than asked: for n = 100 and a first result of 60, the next round asks
  // for 40 bytes at offset + 60. A result of 0 is the end of the file and leaves the count short
  // without an error.
  while (got < n) {
    const std::uint64_t at = offset + got;
    // The first test catches a sum that wrapped past 64 bits, the second one that off_t cannot
    // hold.
    if (at < offset || at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
    const ssize_t r =
        ::pread(handle_, static_cast<char*>(dst) + got, n - got, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && read_error_ == 0) read_error_ = errno;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

std::size_t File::write_at(std::uint64_t offset, const void* src, std::size_t n) {
  if (n == 0 || refuses_writes()) return 0;
  std::size_t put = 0;
  while (put < n) {
    const std::uint64_t at = offset + put;
    if (at < offset || at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      write_error_ = EFBIG;
      break;
    }
    const ssize_t w =
        ::pwrite(handle_, static_cast<const char*>(src) + put, n - put, static_cast<off_t>(at));
    if (w < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, since retrying without progress could loop forever.
    // Bytes already put are still reported.
    if (w <= 0) {
      write_error_ = w < 0 ? errno : EIO;
      break;
    }
    put += static_cast<std::size_t>(w);
  }
  return put;
}

// 0 also stands for a closed file or a failed query, not just an empty file.
std::uint64_t File::size() {
  struct stat st;
  if (handle_ == kNoHandle || ::fstat(handle_, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

int File::close() {
  if (handle_ == kNoHandle) return write_error_;
  // On some file systems (network drives, quotas) a failed write shows only here.
  const int error = ::close(std::exchange(handle_, kNoHandle)) != 0 ? errno : 0;
  const bool injected = faults_ && faults_->close_fails();
  // An earlier write error wins over the one from close, and that one over an injected fault.
  if (write_error_ == 0) write_error_ = error != 0 ? error : injected ? EIO : 0;
  return write_error_;
}

#endif

// Counted from the file clock's own epoch, so the value compares with ModifiedTime but not
// necessarily with system clock times.
std::int64_t FileClockNow() {
  using std::filesystem::file_time_type;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             file_time_type::clock::now().time_since_epoch())
      .count();
}

std::optional<std::int64_t> ModifiedTime(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(NativePath(path), ec);
  if (ec) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// The cast drops what is finer than the file clock's tick: with 100 ns ticks, 1250 is set as 1200,
// so a time read back may differ slightly.
bool SetModifiedTime(const std::string& path, std::int64_t time) {
  using std::filesystem::file_time_type;
  std::error_code ec;
  std::filesystem::last_write_time(
      NativePath(path),
      file_time_type(
          std::chrono::duration_cast<file_time_type::duration>(std::chrono::nanoseconds(time))),
      ec);
  return !ec;
}

}  // namespace pixolan
