#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/object_file.h"
#include "files/progress.h"
#include "optimizer/cell_rewrite.h"
#include "platform/io_buffer.h"

namespace pixolan {

// Rewrites the w x h cells that stand at offset of in into out, for both map generations.
// Cells tells how a generation stores a cell: kSize, Tile(bytes), PutTile(bytes, tile) and
// Flips(bytes) (mirrored left to right, top to bottom). rewrite(cells, count, first, known)
// rewrites count cells in their own bytes (first: the index in the map of the first), sets
// known[i] to whether cell i's tile is a tile of the set, and returns how many are not.
//
// The cells are read some 64 KiB of rows at a time and rewritten where they were read. Without
// the 8x8 conversion they are written as they then stand; with it, each row's pieces follow in
// the order of ForEachOutputCell, each a copy of its cell with the piece's tile where the tile
// is known. The progress steps once for every output cell. Returns the count of unknown cells.
template <typename Cells, typename Rewrite>
std::uint64_t RewriteMapCells(File& in, std::uint64_t offset, std::uint64_t w, std::uint64_t h,
                              const Split& split, BatchedSteps& steps, Appender& out,
                              Rewrite rewrite) {
  if (w == 0) return 0;  // no cells, however many rows of none
  constexpr std::size_t kSize = Cells::kSize;
  const std::uint64_t row_bytes = w * kSize;
  const std::uint64_t rows_a_read = std::max<std::uint64_t>(1, 65536 / row_bytes);
  IoBuffer raw(row_bytes * rows_a_read + kCopyAlignment);
  std::vector<std::uint8_t> known(w * rows_a_read);
  // The output rows of one input row, written in one piece.
  IoBuffer pieces(split.converts() ? row_bytes * split.pieces() : 0);
  std::uint64_t unknown = 0;
  for (std::uint64_t y = 0; y < h; y += rows_a_read) {
    const std::uint64_t rows = std::min<std::uint64_t>(rows_a_read, h - y);
    const auto bytes = static_cast<std::size_t>(row_bytes * rows);
    const std::uint64_t at = offset + y * row_bytes;
    std::uint8_t* cells = AlignedLike(raw.data(), at);
    ReadZeroFilled(in, at, cells, bytes);
    unknown += rewrite(cells, rows * w, y * w, known.data());
    if (!split.converts()) {
      out.write(cells, bytes);
      for (std::uint64_t r = 0; r < rows; ++r) steps.step(static_cast<std::uint32_t>(w));
      continue;
    }
    for (std::uint64_t r = 0; r < rows; ++r) {
      const std::uint8_t* row = cells + r * row_bytes;
      const std::uint8_t* row_known = known.data() + r * w;
      std::uint8_t* piece = pieces.data();
      ForEachOutputCell(
          w, 1, split, [&](std::uint64_t x) { return Cells::Flips(row + x * kSize); },
          [&](std::uint64_t x, std::uint32_t a, std::uint32_t b) {
            const std::uint8_t* cell = row + x * kSize;
            std::memcpy(piece, cell, kSize);
            if (row_known[x] != 0) Cells::PutTile(piece, PieceTile(Cells::Tile(cell), a, b, split));
            piece += kSize;
          });
      out.write(pieces.data(), pieces.size());
      steps.step(static_cast<std::uint32_t>(w * split.pieces()));
    }
  }
  return unknown;
}

}  // namespace pixolan
