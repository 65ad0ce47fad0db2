#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/progress.h"
#include "importer/palette_search.h"

namespace pixolan {

// A picture as 8-bit RGBA, four bytes a pixel, top row first.
struct RgbaPicture {
  std::string name;  // for the messages
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct TileSize {
  std::uint32_t width = 8;
  std::uint32_t height = 8;
};

// A tileset the pictures are added to, as it stands: its tiles keep their numbers and pixels,
// its palettes their places and every colour that a tile or a cell of the folder's maps draws.
struct StandingTiles {
  std::vector<std::vector<std::uint8_t>> tiles;  // colour numbers, row by row
  std::vector<std::uint8_t> tile_palettes;       // each tile's, as the file gives it (at most 255)
  std::vector<std::vector<Rgb>> palettes;        // four colours each, in their places
  // Palette by palette, the colour slots something draws: those no tile of the palette and no
  // cell in it uses are free for new colours.
  std::vector<std::array<bool, 4>> used;
};

struct ImportOptions {
  TileSize tile;
  bool hflip_redundancy = false;  // a tile and its mirror image left to right are one
  bool vflip_redundancy = false;  // top to bottom
  bool dmg = false;               // the original Game Boy: at most 4 greys, one palette
  // Alpha below this is fully transparent, at or above it opaque (1 to 255); none: a pixel
  // whose alpha is neither 0 nor 255 is refused.
  std::optional<std::uint8_t> alpha_threshold;
  // The palettes the artist gives (--palettes), in order, and the file's name: they are the
  // tileset's palettes, exactly, and every tile's colours must be of one of them (compared as
  // the device shows them); a tile's fully transparent pixels take its palette's colour 0,
  // which the tile's opaque ones then cannot. None: the fewest palettes are chosen.
  std::optional<std::vector<std::vector<Rgb>>> palettes;
  std::string palettes_name;
  PaletteLimits limits;
  // The tileset the pictures are added to; none: the pictures make a tileset of their own.
  std::optional<StandingTiles> standing;
  // The pictures are a sprite's frames: every palette holds the transparent colour at 0 and
  // three colours beside it (the search works on three colours a palette), and with dmg there
  // are two palettes of greys, the original Game Boy's two sprite palettes.
  bool sprites = false;
  // The picture is a Super Game Boy border: as for sprites every palette holds the transparent
  // colour at 0, here with up to 15 colours beside it (limits.colours 16).
  bool border = false;
};

// Whether a pixel of 8-bit RGBA is fully transparent for the import: its alpha below the
// threshold, or 0 where there is none.
inline bool FullyTransparent(const std::uint8_t* rgba, const ImportOptions& options) {
  return options.alpha_threshold ? rgba[3] < *options.alpha_threshold : rgba[3] == 0;
}

struct ImportedCell {
  std::uint16_t tile = 0;
  bool hflip = false;
  bool vflip = false;
  std::uint8_t palette = 0;
  bool priority = false;  // over the sprites: binary data's attribute bit 7; pictures have none
};

struct ImportedMap {
  std::uint32_t width = 0;  // in cells
  std::uint32_t height = 0;
  std::vector<ImportedCell> cells;  // row by row
};

// What the pictures make: one set of tiles and palettes, and a map of cells for each picture.
struct ImportedTiles {
  TileSize size;
  // Each tile's pixels as colour numbers 0 to 3 into its cell's palette, row by row.
  std::vector<std::vector<std::uint8_t>> tiles;
  // Each tile's palette: that of the first cell that names it.
  std::vector<std::uint8_t> tile_palettes;
  std::vector<std::vector<Rgb>> palettes;  // at most 4 colours each, light to dark
  bool proven = false;                     // no fewer palettes hold the pictures
  std::vector<ImportedMap> maps;
  // What the import says and goes on: colours the device shows as one, more tiles than a
  // background shows.
  std::vector<std::string> warnings;
  // The palettes whose colour 0 is the fully transparent pixels', in order.
  std::vector<std::size_t> clear_palettes;
  // Of tiles and palettes, those of the standing tileset, which come first (none without one);
  // and the standing palettes whose free slots took new colours.
  std::size_t standing_tiles = 0;
  std::size_t standing_palettes = 0;
  std::vector<std::size_t> filled_palettes;
};

// The tiles a background shows: the original Game Boy's 256, the Game Boy Color's 512 (256 in
// each bank of video memory).
inline constexpr std::size_t kOriginalBackgroundTiles = 256;
inline constexpr std::size_t kColourBackgroundTiles = 512;
// The sprite palettes of the original Game Boy (OBP0, OBP1); the Game Boy Color has 8.
inline constexpr std::size_t kOriginalSpritePalettes = 2;
// The colour of the fully transparent pixels: a colour of its own (no colour of 24 bits is
// it), so that tiles that differ only there stay apart; it takes colour 0 of each palette that
// holds it, which no opaque colour shares, and the tileset gives that colour as white.
inline constexpr Rgb kClearColour = 0x01000000u;

// Two colours the Game Boy Color shows alike (5 bits a channel) are one colour of the import.
inline Rgb DeviceColour(Rgb c) { return c & 0xf8f8f8u; }

// The most a tileset holds, as the Workspace does.
inline constexpr std::size_t kMaxImportedTiles = 1024;
inline constexpr std::size_t kMaxImportedPixelBytes = 65536;

// The pictures cut into tiles of options.tile, their colours put into the fewest palettes
// there are, equal tiles (and mirror images, where the options say) made one, each tile in the
// palette under which it equals a tile already there. With a standing tileset its tiles come
// first and are found as any other; a tile that one of its palettes holds goes there; the others'
// palettes are the fewest for them, each put into a standing palette whose free slots take it,
// else after the standing ones. A fully transparent pixel takes colour 0
// of its palette. Nothing when a picture cannot be imported: problems then holds a line for
// each reason (a size that is no multiple of the tile, partly transparent pixels, tiles of
// more than four colours or that no palette can hold, by their pixel positions; more tiles or
// palettes than a tileset holds).
// progress, when given, steps once a tile as the tiles are made.
std::optional<ImportedTiles> CutIntoTiles(const std::vector<RgbaPicture>& pictures,
                                          const ImportOptions& options,
                                          std::vector<std::string>& problems,
                                          Progress* progress = nullptr);

}  // namespace pixolan
