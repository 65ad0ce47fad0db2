#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace pixolan {

// An open file, read or written with positioned transfers of a byte count at an offset from its
// start. A file is opened either for reading or for writing, never both.
class File {
 public:
  // An existing file, for reading. Nothing when it cannot be opened (missing, a folder, no right).
  static std::optional<File> OpenForReading(const std::string& path);
  // A file created anew (an existing one is emptied), for writing.
  static std::optional<File> CreateForWriting(const std::string& path);

  // Reads up to n bytes at offset into dst and returns how many arrived: fewer at the end of the
  // file, 0 past it or on a failure. Bytes of dst beyond those are left as they were.
  std::size_t read_at(std::uint64_t offset, void* dst, std::size_t n);
  // Writes n bytes at offset and returns how many were written.
  std::size_t write_at(std::uint64_t offset, const void* src, std::size_t n);
  // The file's length in bytes.
  std::uint64_t size();

 private:
  struct Closer {
    void operator()(std::FILE* f) const;
  };
  explicit File(std::FILE* f) : file_(f) {}
  bool seek(std::uint64_t offset);

  std::unique_ptr<std::FILE, Closer> file_;
  // Where the stream stands, so that reads and writes that follow each other skip the seek and
  // keep the stream's buffer. kUnknown after a short transfer.
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  std::uint64_t position_ = 0;
};

}  // namespace pixolan
