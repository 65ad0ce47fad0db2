#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixolan {

// Memory for large reads and writes, starting on a cache line. The system copies into and out
// of a buffer that starts 16 bytes into a page (where an ordinary large allocation starts)
// several times slower than into one that starts on a cache line: five times, measured on the
// wave converter's reads.
class IoBuffer {
 public:
  explicit IoBuffer(std::size_t size) : lines_((size + kLine - 1) / kLine), size_(size) {}

  std::uint8_t* data() { return lines_.empty() ? nullptr : lines_.front().bytes; }
  const std::uint8_t* data() const { return lines_.empty() ? nullptr : lines_.front().bytes; }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }
  std::uint8_t operator[](std::size_t i) const { return data()[i]; }

 private:
  static constexpr std::size_t kLine = 64;
  struct alignas(kLine) Line {
    std::uint8_t bytes[kLine];
  };
  std::vector<Line> lines_;
  std::size_t size_;
};

}  // namespace pixolan
