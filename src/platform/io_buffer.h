#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pixolan {

// Memory for large reads and writes, starting on a cache line. The system copies into and out
// of a buffer that starts 16 bytes into a page (where an ordinary large allocation starts)
// several times slower than into one that starts on a cache line: five times, measured on the
// wave converter's reads.
class IoBuffer {
 public:
  // size bytes, all zero.
  explicit IoBuffer(std::size_t size) : lines_(new Line[size / kLine + 1]()), size_(size) {}

  std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(lines_.get()); }
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(lines_.get()); }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }
  std::uint8_t operator[](std::size_t i) const { return data()[i]; }

 private:
  static constexpr std::size_t kLine = 64;
  struct alignas(kLine) Line {
    std::uint8_t bytes[kLine];
  };
  std::unique_ptr<Line[]> lines_;  // never empty, so data() is never null
  std::size_t size_;
};

}  // namespace pixolan
