#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "importer/picture_tiles.h"

namespace pixolan {

// A tile layer of a Tiled map, drawn from its tilesets' images as a picture for the PNG import
// (an empty cell fully transparent), and the integer properties of its cells' tiles, a value a
// cell of the layer (0 where the tile has none), row by row.
struct TiledLayer {
  std::string name;
  RgbaPicture picture;
  std::uint32_t width = 0, height = 0;  // in Tiled's cells
  std::map<std::string, std::vector<std::uint32_t>> properties;
};

struct TiledMap {
  std::uint32_t tile_width = 0, tile_height = 0;  // Tiled's cells, in pixels
  std::vector<TiledLayer> layers;
};

// Whether this build reads Tiled maps (the XML library and zlib are the Linux build's).
bool ReadsTiledMaps();

// The Tiled map at path (.tmx, orthogonal): its tilesets, embedded or in .tsx files beside it,
// whose images are PNGs of tiles of multiples of 8; its tile layers in CSV, base64, or base64
// with zlib or gzip, or as XML tiles, their cells' flips from the gids' flag bits. Nothing when
// it cannot be read or is refused: problems then names why (isometric or hexagonal maps, tiles
// of other sizes, rotated tiles, a tile of no tileset, an encoding of another kind).
std::optional<TiledMap> ReadTiledMap(const std::string& path, std::vector<std::string>& problems);

}  // namespace pixolan
