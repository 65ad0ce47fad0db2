#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace pixolan {

// Memory for large reads and writes, starting on a cache line. The system copies into and out
// of a buffer that starts 16 bytes into a page (where an ordinary large allocation starts)
// several times slower than into one that starts on a cache line: five times, measured on the
// wave converter's reads.
class IoBuffer {
 public:
  // size bytes, all zero. They come from calloc, which takes the zeros of memory fresh from the
  // system as they are instead of writing them once more: a map's buffers are megabytes.
  explicit IoBuffer(std::size_t size) : memory_(std::calloc(size + kLine, 1)), size_(size) {
    if (memory_ == nullptr) throw std::bad_alloc();
  }

  std::uint8_t* data() { return Aligned(memory_.get()); }
  const std::uint8_t* data() const { return Aligned(memory_.get()); }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }
  std::uint8_t operator[](std::size_t i) const { return data()[i]; }

 private:
  static constexpr std::size_t kLine = 64;
  // The first cache line boundary in the allocation (never past its end: kLine bytes spare).
  static std::uint8_t* Aligned(void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<std::uint8_t*>((at + kLine - 1) / kLine * kLine);
  }
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<void, Free> memory_;  // never null, so data() is never null
  std::size_t size_;
};

}  // namespace pixolan
