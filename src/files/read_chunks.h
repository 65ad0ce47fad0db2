#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/copy_alignment.h"
#include "files/file_sizes.h"
#include "platform/file.h"
#include "platform/io_buffer.h"

namespace pixolan {

// Calls visit(first, cells, n) for each chunk of the count cells of cell_size bytes from offset,
// in order: n cells from cell number first, their bytes at cells. Reads them in chunks; stops
// where the file ends, so that a count far beyond the file costs nothing. Returns how many cells
// were visited.
template <typename VisitPiece>
std::uint64_t ForEachPiece(File& file, std::uint64_t offset, std::uint64_t count,
                           std::size_t cell_size, VisitPiece visit) {
  constexpr std::size_t kPieceBytes = 1 << 18;
  // A chunk of up to 256 KiB, no larger than the cells need: a count far beyond the file costs
  // one such chunk and one read.
  const auto chunk_bytes = static_cast<std::size_t>(
      std::min<std::uint64_t>(kPieceBytes, SaturatingProduct(count, cell_size)));
  if (chunk_bytes < cell_size) return 0;
  IoBuffer chunk(chunk_bytes + kCopyAlignment);
  const std::size_t per_chunk = chunk_bytes / cell_size;
  std::uint64_t done = 0;
  while (done < count) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, per_chunk));
    const std::uint64_t at = offset + done * cell_size;
    std::uint8_t* cells = AlignedLike(chunk.data(), at);
    const std::size_t got = file.read_at(at, cells, want * cell_size) / cell_size;
    if (got > 0) visit(done, static_cast<const std::uint8_t*>(cells), got);
    done += got;
    if (got < want) break;
  }
  return done;
}

// Calls visit(index, bytes) for each of count cells of cell_size bytes from offset, in order,
// as ForEachPiece reads them.
template <typename Visit>
std::uint64_t ForEachCell(File& file, std::uint64_t offset, std::uint64_t count,
                          std::size_t cell_size, Visit visit) {
  return ForEachPiece(file, offset, count, cell_size,
                      [&](std::uint64_t first, const std::uint8_t* cells, std::size_t n) {
                        for (std::size_t k = 0; k < n; ++k) visit(first + k, cells + k * cell_size);
                      });
}

}  // namespace pixolan
