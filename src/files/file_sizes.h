#pragma once

#include <algorithm>
#include <cstdint>

namespace pixolan {

// a times b, or the largest number where that does not fit in 64 bits: for sizes from a file.
inline std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > ~std::uint64_t{0} / a ? ~std::uint64_t{0} : a * b;
}

// Whether the file holds count items of size bytes from offset.
inline bool FileHolds(std::uint64_t file_size, std::uint64_t offset, std::uint64_t count,
                      std::uint64_t size) {
  return offset <= file_size && SaturatingProduct(count, size) <= file_size - offset;
}

// How many of count items of size bytes from offset the file holds whole.
inline std::uint64_t HeldItems(std::uint64_t file_size, std::uint64_t offset, std::uint64_t count,
                               std::uint64_t size) {
  const std::uint64_t room = offset < file_size ? (file_size - offset) / size : 0;
  return std::min(count, room);
}

// Data that a file claims but cannot hold: more than 16 times its own size (and 64 KiB). Such
// sizes come only from a damaged or hostile header; the runs then write no data for them,
// rather than gigabytes of zeros or files with holes of terabytes.
inline bool ClaimsTooMuch(std::uint64_t bytes, std::uint64_t file_size) {
  return bytes > 16 * file_size + 65536;
}

}  // namespace pixolan
