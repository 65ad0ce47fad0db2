#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/syntax.h"

namespace pixolan {

// The metasprite tables of the sprite exports (docs/metasprites.md): a frame is a row of
// hardware sprites, its pieces, each placed from the frame's pivot.
struct MetaspritePiece {
  int y = 0;  // pixels from the pivot, down
  int x = 0;  // pixels from the pivot, right
  std::uint8_t tile = 0;
  std::uint8_t attributes = 0;  // flips, palette, bank, as sprite attribute memory takes them
};

struct MetaspriteFrame {
  std::string symbol;  // MAP_metasprite, the prefix included
  std::vector<MetaspritePiece> pieces;
};

// A sheet: its frames in order, and the symbol of its table of frames (SHEET_metasprites).
struct MetaspriteSheet {
  std::string symbol;
  std::vector<MetaspriteFrame> frames;
};

// The sheet of a map of that base name: the name less "_N" (the sprite import's frame number),
// or the map's own name.
std::string MetaspriteSheetOf(std::string_view map_base);

// The attribute bits of a piece, as sprite attribute memory has them.
inline constexpr std::uint8_t kSpriteVflip = 0x40;
inline constexpr std::uint8_t kSpriteHflip = 0x20;
inline constexpr std::uint8_t kSpriteDmgPalette = 0x10;  // OBP1 on the original Game Boy
inline constexpr std::uint8_t kSpriteBank = 0x08;        // VRAM bank 1 on the Game Boy Color
// The byte that ends a frame's table where a y would stand (no piece lies 128 above its pivot).
inline constexpr std::uint8_t kMetaspriteEnd = 0x80;
// The farthest a piece may lie from its pivot, and one entry from the next in GBDK's table.
inline constexpr int kMetaspriteReach = 127;

// A frame's table in the absolute form: y, x, tile, attributes for each piece (y and x as
// signed bytes), then kMetaspriteEnd.
std::vector<std::uint8_t> MetaspriteTable(std::span<const MetaspritePiece> pieces);
// The bytes of a sheet in the binary and ISAS form: a table of frames, two bytes each (little
// endian), the offset of each frame's table from the start; then the frames' tables.
std::vector<std::uint8_t> MetaspriteSheetBytes(const MetaspriteSheet& sheet);
// Whether GBDK's form can hold the frame: each entry's y and x as the change from the entry
// before (the first from the pivot), each within a signed byte.
bool FitsGbdkForm(std::span<const MetaspritePiece> pieces);

// The text of a sheet in the syntax of kind (ISAS or RGBDS): a comment, the table of frames and
// each frame's table under its label, with the counts as constants (RGBDS) or comments (ISAS).
std::string MetaspriteText(OutputKind kind, const MetaspriteSheet& sheet);
// The C source and header of a sheet in GBDK's form: each frame a const metasprite_t array of
// METASPR_ITEMs ended by METASPR_TERM, and the sheet's array of pointers to them; the header
// declares them with the counts, and metasprite_t and its macros as GBDK's gb/metasprites.h
// has them unless that header came first. header is the header's file name.
std::string CMetaspriteSource(const MetaspriteSheet& sheet, std::string_view header);
std::string CMetaspriteHeader(const MetaspriteSheet& sheet);

// The routine that places a frame into sprite attribute memory, pixolan_metasprite, in the
// syntax of kind (sdcc's assembler for ISAS and binary), named name; and its C header.
std::string MetaspriteRoutine(OutputKind kind, std::string_view name);
std::string CMetaspriteRoutineHeader(std::string_view name);

}  // namespace pixolan
