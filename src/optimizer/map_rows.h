#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "files/appender.h"
#include "files/copy_alignment.h"
#include "files/map_cells.h"
#include "files/object_file.h"
#include "files/progress.h"
#include "optimizer/cell_rewrite.h"
#include "platform/io_buffer.h"

namespace pixolan {

// Rewrites the w x h cells that stand at offset of in into out, for both map generations.
// Cells is the generation's cell layout of files/map_cells.h (OldCellLayout, NewCellLayout).
// rewrite(cells, count, first, known)
// rewrites count cells in their own bytes (first: the index in the map of the first), sets
// known[i] to whether cell i's tile is a tile of the set, and returns how many are not.
//
// The output rows of one row of w rewritten cells under the conversion, into pieces: row by
// row of pieces, each from left to right, each cell giving split.x pieces to each of split.y
// rows. A piece is a copy of its cell with, where the cell's tile is known, the piece's tile:
// piece (a across, b down) of new tile T is T x pieces + a x split.y + b. A mirrored cell shows
// its pieces in mirrored places, so that the map looks as it did. The common split of 16x16
// tiles into four is made with its sizes as constants, which take the multiplications and the
// loops over pieces out.
template <typename Cells>
void ConvertRow(const std::uint8_t* row, const std::uint8_t* known, std::uint64_t w,
                const Split& split, std::uint8_t* pieces) {
  constexpr std::size_t kSize = Cells::kSize;
  const auto convert = [&](auto across, auto down) {
    const std::uint32_t sx = across, sy = down;
    for (std::uint32_t piece_row = 0; piece_row < sy; ++piece_row) {
      for (std::uint64_t x = 0; x < w; ++x) {
        const std::uint8_t* const cell = row + x * kSize;
        const auto [hflip, vflip] = Cells::Flips(cell);
        const std::uint32_t b = vflip ? sy - 1 - piece_row : piece_row;
        const std::uint32_t first = std::uint32_t{Cells::Tile(cell)} * (sx * sy) + b;
        for (std::uint32_t column = 0; column < sx; ++column) {
          std::memcpy(pieces, cell, kSize);
          const std::uint32_t a = hflip ? sx - 1 - column : column;
          if (known[x] != 0) Cells::PutTile(pieces, static_cast<std::uint16_t>(first + a * sy));
          pieces += kSize;
        }
      }
    }
  };
  if (split.x == 2 && split.y == 2) {
    convert(std::integral_constant<std::uint32_t, 2>{}, std::integral_constant<std::uint32_t, 2>{});
  } else {
    convert(split.x, split.y);
  }
}

// The cells are read some 64 KiB of rows at a time and rewritten where they were read. Without
// the 8x8 conversion they are written as they then stand; with it, each row's pieces follow in
// the order of ConvertRow, each a copy of its cell with the piece's tile where the tile is
// known. The progress steps once for every output cell. Stops at the first read that comes short
// (a file cut, or cut while the run reads it): the output is then no map, and the caller drops
// it.
struct CellsRewritten {
  std::uint64_t unknown = 0;  // cells whose tile is none of the set
  std::uint64_t held = 0;     // cells that the file held in full
};
template <typename Cells, typename Rewrite>
CellsRewritten RewriteMapCells(CellReader& reader, std::uint64_t w, std::uint64_t h,
                               const Split& split, BatchedSteps& steps, Appender& out,
                               Rewrite rewrite) {
  if (w == 0) return {};  // no cells, however many rows of none
  constexpr std::size_t kSize = Cells::kSize;
  const std::uint64_t row_bytes = w * kSize;
  const std::uint64_t rows_a_read = std::max<std::uint64_t>(1, 65536 / row_bytes);
  std::vector<std::uint8_t> known(w * rows_a_read);
  // The output rows of one input row, written at once.
  IoBuffer pieces(split.converts() ? row_bytes * split.pieces() : 0);
  CellsRewritten done;
  for (std::uint64_t y = 0; y < h; y += rows_a_read) {
    const std::uint64_t rows = std::min<std::uint64_t>(rows_a_read, h - y);
    const auto bytes = static_cast<std::size_t>(row_bytes * rows);
    const CellChunk& chunk = reader.chunk(y * w, static_cast<std::size_t>(rows * w));
    std::uint8_t* const cells = chunk.cells;
    done.held += chunk.held;
    if (chunk.held < rows * w) break;
    done.unknown += rewrite(cells, rows * w, y * w, known.data());
    if (!split.converts()) {
      out.write(cells, bytes);
      for (std::uint64_t r = 0; r < rows; ++r) steps.step(static_cast<std::uint32_t>(w));
      continue;
    }
    for (std::uint64_t r = 0; r < rows; ++r) {
      ConvertRow<Cells>(cells + r * row_bytes, known.data() + r * w, w, split, pieces.data());
      out.write(pieces.data(), pieces.size());
      steps.step(static_cast<std::uint32_t>(w * split.pieces()));
    }
  }
  return done;
}

}  // namespace pixolan
