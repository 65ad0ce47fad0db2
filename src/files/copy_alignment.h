#pragma once

#include <cstddef>
#include <cstdint>

namespace pixolan {

// The system copies a file's bytes several times faster into memory that stands at the same
// place within a cache line as they stand in the file: reads land at AlignedLike(buffer, offset),
// up to kCopyAlignment - 1 bytes into a buffer that starts on a cache line and has that much room
// to spare. Map cells start some bytes into their records, so their reads would all be slow.
inline constexpr std::size_t kCopyAlignment = 64;
inline std::uint8_t* AlignedLike(std::uint8_t* buffer, std::uint64_t offset) {
  return buffer + static_cast<std::size_t>(offset % kCopyAlignment);
}

}  // namespace pixolan
