#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder.h"

namespace pixolan {

// A Super Game Boy border as the Super Game Boy takes it (docs/sgb-border.md): 8x8 tiles of 4
// bits a pixel as CHR_TRN sends them, 32 x 28 map entries of 16 bits as PCT_TRN sends them from
// its start, and up to three palettes of 16 colours (colour 0 transparent) as PCT_TRN sends them
// from $800 on, palette 4 first. The import writes it into the working folder as NAME.border,
// these three parts behind a header; the export writes the parts, the preview draws them.

inline constexpr std::uint32_t kBorderWidth = 256, kBorderHeight = 224;
inline constexpr std::uint32_t kBorderColumns = 32, kBorderRows = 28;
// Where the Game Boy's screen shows in the border, in pixels: the middle 160 x 144.
inline constexpr std::uint32_t kBorderScreenX = 48, kBorderScreenY = 40;
inline constexpr std::size_t kBorderTileBytes = 32;
inline constexpr std::size_t kMaxBorderTiles = 256;  // two transfers of 128
inline constexpr std::size_t kMaxBorderPalettes = 3;
inline constexpr std::size_t kBorderPaletteColours = 16;
// The map entries name the Super Game Boy's palettes 4 to 6; 0 to 3 are the Game Boy screen's.
inline constexpr unsigned kFirstBorderPalette = 4;
inline constexpr std::string_view kBorderExtension = ".border";
// More than any border file holds (8 + 256 * 32 + 1792 + 3 * 32 bytes): a larger file is
// refused by its size, no more of it read.
inline constexpr std::uint64_t kMostBorderFile = 16384;

// The suffixes of a border's three outputs, NAME_border_tiles, _map and _palettes, in that
// order: the export writes them, the device check reads them.
inline constexpr std::string_view kBorderTilesSuffix = "_border_tiles";
inline constexpr std::string_view kBorderMapSuffix = "_border_map";
inline constexpr std::string_view kBorderPalettesSuffix = "_border_palettes";
inline constexpr std::string_view kBorderSuffixes[] = {kBorderTilesSuffix, kBorderMapSuffix,
                                                       kBorderPalettesSuffix};

// A map entry's fields.
inline constexpr std::uint16_t kBorderTileMask = 0x03ff;
inline constexpr unsigned kBorderPaletteShift = 10;
inline constexpr std::uint16_t kBorderHflip = 0x4000;
inline constexpr std::uint16_t kBorderVflip = 0x8000;

struct SgbBorder {
  std::vector<std::uint8_t> tiles;  // 32 bytes a tile, at most 256 tiles
  std::array<std::uint16_t, kBorderColumns * kBorderRows> map{};
  std::vector<std::array<std::uint16_t, kBorderPaletteColours>> palettes;  // 15-bit colours

  std::size_t tile_count() const { return tiles.size() / kBorderTileBytes; }
};

// A map entry: tile, palette (0 to 2, written as 4 to 6), flips.
std::uint16_t BorderEntry(std::size_t tile, std::size_t palette, bool hflip, bool vflip);

// An 8x8 tile of colour numbers 0 to 15, row by row, as 4 bits a pixel: for each row, its bit
// planes 0 and 1 in bytes 2r and 2r + 1, planes 2 and 3 in bytes 16 + 2r and 17 + 2r, the
// leftmost pixel the highest bit.
std::array<std::uint8_t, kBorderTileBytes> BorderTileBytes(std::span<const std::uint8_t> pixels);
// Pixel (x, y) of tile t: its colour number.
std::uint8_t BorderPixel(const SgbBorder& border, std::size_t t, unsigned x, unsigned y);

// The parts as the exports write them: the map's entries and the palettes' colours low byte
// first.
std::vector<std::uint8_t> BorderMapBytes(const SgbBorder& border);
std::vector<std::uint8_t> BorderPaletteBytes(const SgbBorder& border);

// The file of the working folder: "SGBB", a version byte (1), the palettes' count, the tiles'
// (two bytes, low first), then the tiles, the map and the palettes as above.
std::vector<std::uint8_t> BorderFileBytes(const SgbBorder& border);
// The border of a file's bytes; nothing, and why, for bytes that are no such file: a size that
// is not the counts', counts out of bounds, an entry naming a tile or palette the file lacks.
std::optional<SgbBorder> ReadBorderFile(std::span<const std::uint8_t> bytes, std::string& why);

// The folder's border files (NAME.border), by their names in order.
std::vector<std::string> BorderFiles(const Folder& folder);
// A border file's name less its ".border".
std::string BorderBase(std::string_view file);
// The border of the folder's file name; nothing, and why, when it cannot be read or is no
// border.
std::optional<SgbBorder> ReadBorder(const Folder& folder, std::string_view name, std::string& why);

// The border drawn: 256 x 224 pixels of 8-bit RGB, each channel of 5 bits widened as the device
// shows it ((c << 3) | (c >> 2)), and whether each pixel is transparent (colour 0), which takes
// clear.
struct BorderPicture {
  std::vector<std::uint8_t> rgb;
  std::vector<bool> transparent;
};
BorderPicture DrawBorder(const SgbBorder& border, std::uint32_t clear = 0xffffff);

}  // namespace pixolan
