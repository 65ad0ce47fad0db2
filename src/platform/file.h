#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/write_faults.h"

namespace pixolan {

// An open file, read or written with positioned transfers of a byte count at an offset from its
// start. A file is opened either for reading or for writing, never both. Transfers go to the
// system as they are asked for, unbuffered: the callers read and write in large pieces.
class File {
 public:
  // An existing regular file, for reading. Nothing when it cannot be opened (missing, no
  // right) or is no regular file: a folder, a FIFO or a device would block the run or never
  // end, so they are treated as files that cannot be opened.
  // reason, when given, receives why not: the system's text, or "not a regular file".
  // With faults, its reads count there (the tests' fault seam).
  static std::optional<File> OpenForReading(const std::string& path, std::string* reason = nullptr,
                                            std::shared_ptr<WriteFaults> faults = nullptr);
  // A file that did not exist, created for writing. Nothing when anything (a file, a link, a
  // folder) stands at path already, so that a write never goes through a link.
  static std::optional<File> CreateNew(const std::string& path,
                                       std::shared_ptr<WriteFaults> faults = nullptr);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Reads up to n bytes at offset into dst and returns how many arrived: fewer at the end of the
  // file, 0 past it or on a failure. Bytes of dst beyond those are left as they were. A failure
  // is no end of the file: read_error() keeps it, so that a run never takes what it could not
  // read for bytes of the file.
  std::size_t read_at(std::uint64_t offset, void* dst, std::size_t n);
  // Writes n bytes at offset and returns how many were written. After the first failed write
  // the file writes nothing more; write_error() tells why.
  std::size_t write_at(std::uint64_t offset, const void* src, std::size_t n);
  // The file's length in bytes.
  std::uint64_t size();

  // The system's error number of the first write that failed; 0 when none did.
  int write_error() const { return write_error_; }
  // The system's error number of the first read that failed; 0 when none did.
  int read_error() const { return read_error_; }
  // Closes the file: 0, or the error number of the first write or of the close that failed.
  // The file can do nothing more afterwards.
  int close();

 private:
  // Whether a write must not be tried: no file, an earlier failure, or an injected one (which
  // it records).
  bool refuses_writes();
#if defined(_WIN32)
  using Handle = std::FILE*;
  static constexpr Handle kNoHandle = nullptr;
#else
  using Handle = int;
  static constexpr Handle kNoHandle = -1;
#endif
  explicit File(Handle handle) : handle_(handle) {}

  Handle handle_ = kNoHandle;
  std::shared_ptr<WriteFaults> faults_;       // of a file created for writing
  std::shared_ptr<WriteFaults> read_faults_;  // of a file opened for reading
  int write_error_ = 0;
  int read_error_ = 0;
};

// The text of a system error number, as a message shows it.
std::string SystemReason(int error);

// A time on the clock of the file system's time stamps, in nanoseconds of its own epoch.
std::int64_t FileClockNow();
// The time stamp (last modification) of the file or folder at path; nothing when it has none.
std::optional<std::int64_t> ModifiedTime(const std::string& path);
// Gives the file at path the time stamp (last modification) time; false when it cannot.
bool SetModifiedTime(const std::string& path, std::int64_t time);

}  // namespace pixolan
