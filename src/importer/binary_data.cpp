/*
 * Turns raw tile, map, attribute and palette bytes into the importer's tiles, palettes and cells.
 * ReadBinaryData has CheckSizes hold every given size against the layouts first, because the
 * decoding helpers index the bytes without bounds checks of their own. Tiles and palettes are then
 * decoded independently, and the map last, since its cells are checked against the tile count and
 * settle each tile's palette. A refusal adds to problems and returns nothing.
 */
#include "importer/binary_data.h"

#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::size_t kTileBytes = 16;
constexpr std::size_t kPaletteBytes = 8;
constexpr std::size_t kMostPalettes = 8;

// Needs 16 readable bytes. Returns 64 colour numbers from 0 to 3, row by row.
std::vector<std::uint8_t> TilePixels(const std::uint8_t* bytes) {
  std::vector<std::uint8_t> pixels(64);
  for (int y = 0; y < 8; ++y) {
    const std::uint8_t low = bytes[2 * y], high = bytes[2 * y + 1];
    for (int x = 0; x < 8; ++x) {
      const int bit = 7 - x;
      // The leftmost pixel is the top bit, and the second byte of a row gives the high bit: low
      // 0x01 and high 0x80 make pixel 0 colour 2 and pixel 7 colour 1.
      pixels[static_cast<std::size_t>(y * 8 + x)] =
          static_cast<std::uint8_t>(((low >> bit) & 1) | (((high >> bit) & 1) << 1));
    }
  }
  return pixels;
}

std::vector<std::vector<Rgb>> PalettesOf(const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes) return {{0xffffff, 0xaaaaaa, 0x555555, 0x000000}};
  std::vector<std::vector<Rgb>> palettes;
  for (std::size_t p = 0; p < bytes->size() / kPaletteBytes && p < kMostPalettes; ++p) {
    std::vector<Rgb> colours;
    for (std::size_t c = 0; c < 4; ++c) {
      const std::size_t at = p * kPaletteBytes + 2 * c;
      const unsigned v = (*bytes)[at] | unsigned{(*bytes)[at + 1]} << 8;
      // The mask drops the bits of the channels above, so v needs only shifting; bit 15 is
      // ignored. Bytes 1F 00 give v = 0x001F and so 0xF80000, a red of 248, not 255.
      const auto widen = [](unsigned five) { return Rgb{(five & 31u) << 3}; };
      colours.push_back(widen(v) << 16 | widen(v >> 5) << 8 | widen(v >> 10));
    }
    palettes.push_back(std::move(colours));
  }
  return palettes;
}

// The cells of the map, from the tile and attribute bytes of each.
ImportedMap MapOf(const BinaryData& data, std::size_t cells) {
  // The division relies on CheckSizes having refused a width of 0.
  ImportedMap map{data.width, static_cast<std::uint32_t>(cells / data.width), {}};
  for (std::size_t k = 0; k < cells; ++k) {
    // In a 16-bit map, cell k has its attribute at byte 2k and its tile at 2k + 1; separate
    // attributes are then not read.
    const std::uint8_t tile = data.map_16bit ? (*data.map)[2 * k + 1] : (*data.map)[k];
    const std::uint8_t a = data.map_16bit    ? (*data.map)[2 * k]
                           : data.attributes ? (*data.attributes)[k]
                                             : 0;
    // Tile 5 with attribute 0x2B becomes tile 261, flipped horizontally, in palette 3, without
    // priority.
    map.cells.push_back({static_cast<std::uint16_t>(tile + ((a & 0x08) ? 256 : 0)), (a & 0x20) != 0,
                         (a & 0x40) != 0, static_cast<std::uint8_t>(a & 7), (a & 0x80) != 0});
  }
  return map;
}

// Problems of sizes that fit no layout, each said; the cells of the map (0 without one).
std::size_t CheckSizes(const BinaryData& data, std::vector<std::string>& problems) {
  // Emptiness needs its own test, as 0 is a multiple of 16.
  if (data.tiles.empty() || data.tiles.size() % kTileBytes != 0 ||
      data.tiles.size() / kTileBytes > kMaxImportedTiles) {
    problems.push_back(Format("the tiles are %s bytes: give 16 bytes a tile, 1 to %s tiles",
                              std::to_string(data.tiles.size()).c_str(),
                              std::to_string(kMaxImportedTiles).c_str()));
  }
  if (data.palettes && (data.palettes->empty() || data.palettes->size() % kPaletteBytes != 0 ||
                        data.palettes->size() > kPaletteBytes * kMostPalettes)) {
    problems.push_back(Format("the palettes are %s bytes: give 8 bytes a palette, 1 to 8",
                              std::to_string(data.palettes->size()).c_str()));
  }
  if (!data.map) return 0;
  const std::size_t per_cell = data.map_16bit ? 2 : 1;
  const std::size_t cells = data.map->size() / per_cell;
  // The width is tested for 0 before it serves as a divisor.
  if (data.width == 0 || data.map->size() % per_cell != 0 || cells % data.width != 0 ||
      cells == 0) {
    problems.push_back(Format("the map is %s bytes, no whole number of rows of %s cells of %s",
                              std::to_string(data.map->size()).c_str(),
                              std::to_string(data.width).c_str(),
                              data.map_16bit ? "2 bytes" : "1 byte"));
  }
  if (data.attributes && data.attributes->size() != cells) {
    problems.push_back(Format("the attributes are %s bytes, and the map has %s cells",
                              std::to_string(data.attributes->size()).c_str(),
                              std::to_string(cells).c_str()));
  }
  return cells;
}

}  // namespace

std::optional<ImportedTiles> ReadBinaryData(const BinaryData& data,
                                            std::vector<std::string>& problems) {
  // The caller's list may already hold entries, so only an increase counts as failure.
  const std::size_t before = problems.size();
  const std::size_t cells = CheckSizes(data, problems);
  if (problems.size() > before) return std::nullopt;
  ImportedTiles out;
  out.proven = true;
  out.palettes = PalettesOf(data.palettes);
  for (std::size_t t = 0; t < data.tiles.size() / kTileBytes; ++t) {
    out.tiles.push_back(TilePixels(data.tiles.data() + t * kTileBytes));
  }
  // Tiles that no cell names stay in palette 0.
  out.tile_palettes.assign(out.tiles.size(), 0);
  if (data.map) {
    out.maps.push_back(MapOf(data, cells));
    // Kept apart from tile_palettes, where a 0 could be either the default or a cell's choice.
    std::vector<bool> named(out.tiles.size(), false);
    for (const ImportedCell& c : out.maps.back().cells) {
      // Only the decoded cells show this: with 256 tiles, tile 261 fits the size checks but does
      // not exist.
      if (c.tile >= out.tiles.size()) {
        problems.push_back(Format("the map names tile %s, and the tiles are %s",
                                  std::to_string(c.tile).c_str(),
                                  std::to_string(out.tiles.size()).c_str()));
        return std::nullopt;
      }
      // Each tile in the palette of the first cell that names it, as the import does.
      if (!named[c.tile]) out.tile_palettes[c.tile] = c.palette;
      named[c.tile] = true;
    }
  }
  return out;
}

}  // namespace pixolan
