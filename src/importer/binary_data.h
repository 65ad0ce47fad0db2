#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "importer/picture_tiles.h"

namespace pixolan {

// A game's graphics as its binary data, made back into a tileset and a map (import --binary):
// 2bpp tiles (16 bytes a tile of 8x8), a map of width cells a row, 8-bit (a tile byte a cell,
// with its attribute bytes apart or none) or 16-bit (attribute, then tile), and 15-bit
// palettes (low byte first, four colours a palette), as the exports write them.
struct BinaryData {
  std::vector<std::uint8_t> tiles;
  std::optional<std::vector<std::uint8_t>> map;
  std::optional<std::vector<std::uint8_t>> attributes;
  bool map_16bit = false;
  std::uint32_t width = 0;
  std::optional<std::vector<std::uint8_t>> palettes;
};

// The tiles, palettes and map of the data: each tile's pixels from its two planes; each cell's
// tile (the bank bit adding 256), flips and palette from its attribute byte (none: 0); the
// palettes' colours widened to 8 bits a channel (the 5 bits shifted up, so that the palette
// export gives them back), or, without palettes, four greys. Nothing when the sizes do not fit
// the layouts or a tileset's bounds: problems then says why.
std::optional<ImportedTiles> ReadBinaryData(const BinaryData& data,
                                            std::vector<std::string>& problems);

}  // namespace pixolan
