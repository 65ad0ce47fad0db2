#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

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

// RewriteCell for every tile of the set, worked out once for all the cells of a run.
class CellRewrites {
 public:
  CellRewrites(const Options& options, const Workspace& ws);
  CellRewrite operator()(std::uint16_t tile) const {
    if (tile < known_) return table_[tile];
    CellRewrite unknown;
    unknown.tile = tile;
    return unknown;
  }

 private:
  std::array<CellRewrite, kMaxTiles> table_{};
  std::size_t known_ = 0;  // the tiles of the set that the table holds
};

// The original Game Boy cannot flip a background tile: for it, every flipped form of a tile that
// the maps use becomes a tile of its own, after the tileset's, and the cells name it unflipped.
class FlippedForms {
 public:
  struct Form {
    std::uint16_t tile = 0;  // the tile of the optimized set it is a form of
    bool hflip = false;
    bool vflip = false;
  };
  // first: the number the first form takes, the count of the tiles before them.
  explicit FlippedForms(std::uint16_t first) : first_(first) {}

  // Takes the form of tile, if it is flipped, once.
  void add(std::uint16_t tile, bool hflip, bool vflip);
  // The tile that draws tile so flipped: itself when it is not.
  std::uint16_t tile(std::uint16_t tile, bool hflip, bool vflip) const;
  const std::vector<Form>& forms() const { return forms_; }

 private:
  static std::uint32_t Key(std::uint16_t tile, bool hflip, bool vflip) {
    return (std::uint32_t{tile} << 2) | (hflip ? 1u : 0u) | (vflip ? 2u : 0u);
  }
  std::uint16_t first_;
  std::vector<Form> forms_;
  std::unordered_map<std::uint32_t, std::uint16_t> number_;
};

}  // namespace pixolan
