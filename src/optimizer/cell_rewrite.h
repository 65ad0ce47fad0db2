#pragma once

#include <cstdint>

#include "app/options.h"
#include "files/workspace.h"

namespace pixolan {

// How the 8x8 conversion cuts each tile: split_x strips of 8 pixels, each of split_y pieces.
// 1 x 1 when there is no conversion.
struct Split {
  std::uint32_t x = 1;
  std::uint32_t y = 1;

  bool converts() const { return x != 1 || y != 1; }
  std::uint32_t pieces() const { return x * y; }
};

// Whether the tileset's tiles can be cut into 8x8 ones: both sides whole multiples of 8.
bool CanConvertTo8x8(const Workspace& ws);
// The split in effect for a run: the conversion applies only when it is asked for and the
// tiles can be cut.
Split SplitFor(const Options& options, const Workspace& ws);

// What the cell rewrite does to a cell whose old tile is T.
struct CellRewrite {
  bool known = false;      // T is a tile of the tileset; an unknown cell is kept as it is
  std::uint16_t tile = 0;  // the new tile number (of piece 0 under the conversion)
  bool invert_hflip = false;
  bool invert_vflip = false;
  std::uint32_t palette = 0;  // the tile's palette entry, for copying into the cell
};
CellRewrite RewriteCell(std::uint16_t tile, const Options& options, const Workspace& ws);

// The tile number of piece (a, b) of a cell whose tile has become new_tile.
inline std::uint16_t PieceTile(std::uint16_t new_tile, std::uint32_t a, std::uint32_t b,
                               const Split& split) {
  return static_cast<std::uint16_t>(std::uint32_t{new_tile} * split.pieces() + a * split.y + b);
}

// The row-major index in the output map of piece (a, b) of input cell (x, y). A mirrored cell
// shows its pieces in mirrored places, so that the converted map looks as the original did.
inline std::uint64_t PieceIndex(std::uint64_t x, std::uint64_t y, std::uint32_t a, std::uint32_t b,
                                bool hflip, bool vflip, const Split& split,
                                std::uint64_t output_width) {
  const std::uint64_t column = x * split.x + (hflip ? split.x - 1 - a : a);
  const std::uint64_t row = y * split.y + (vflip ? split.y - 1 - b : b);
  return row * output_width + column;
}

// Calls place(a, b, index) for every piece of input cell (x, y) with its place in the output
// map; a single call with piece (0, 0) at the cell's own place when nothing is cut.
template <typename Place>
void ForEachPiece(std::uint64_t x, std::uint64_t y, bool hflip, bool vflip, const Split& split,
                  std::uint64_t output_width, Place place) {
  for (std::uint32_t a = 0; a < split.x; ++a) {
    for (std::uint32_t b = 0; b < split.y; ++b) {
      place(a, b, PieceIndex(x, y, a, b, hflip, vflip, split, output_width));
    }
  }
}

}  // namespace pixolan
