#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/gbo0.h"

namespace pixolan {

// Files of the tile designer and the map builder made anew, not rewritten from others: what an
// import writes. They hold the records the readers here use, in the order the tools' own files
// put them; the records whose layout these formats leave undefined (the tools' settings and
// views) are left out, so the tools themselves may not open such a file.

// A tileset (GBO0): the tile data record, the palettes record and the tile palette record.
struct MadeTileset {
  std::string name;  // kept in the tile data record's first 30 bytes, cut to 29 characters
  std::uint16_t width = 8;
  std::uint16_t height = 8;
  // One colour index (0 to 3) a byte, tile after tile, each row by row.
  std::vector<std::uint8_t> pixels;
  std::vector<Palette> palettes;
  std::vector<std::uint32_t> tile_palettes;  // one a tile

  std::uint16_t count() const {
    return static_cast<std::uint16_t>(pixels.size() / (std::size_t{width} * height));
  }
};
std::vector<std::uint8_t> TilesetBytes(const MadeTileset& tileset);

struct MadeCell {
  std::uint16_t tile = 0;
  bool hflip = false;
  bool vflip = false;
  std::uint16_t palette = 0;
  std::uint16_t priority = 0;
};

// A map (GBO1): the map record, its tile data, the properties "palette" (largest value 7) and
// "priority" (1), and their planes.
struct MadeMap {
  std::string tileset;  // the .gbr file the map names
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<MadeCell> cells;  // row by row
  // Location properties beyond palette and priority: each a name and a value a cell.
  struct Property {
    std::string name;
    std::vector<std::uint16_t> values;
  };
  std::vector<Property> properties;
};
std::vector<std::uint8_t> MapBytes(const MadeMap& map);

}  // namespace pixolan
