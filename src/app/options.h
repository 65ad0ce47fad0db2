#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/packed.h"
#include "formats/syntax.h"

namespace pixolan {

// Every setting of the main window: one field per check box or edit. The runs read it as it
// stands when they start.
struct Options {
  bool same_palette_redundancy = false;
  bool different_palette_redundancy = false;
  bool hflip_redundancy = false;
  bool vflip_redundancy = false;
  bool remove_unused_tiles = false;
  bool copy_palette_properties = false;
  bool write_relocation_list = false;
  bool convert_to_8x8 = false;
  bool convert_to_gameboy_format = false;
  bool merge_tilesets = false;
  bool export_palette = false;
  bool export_tileset = false;
  bool map_8bit = false;
  bool map_16bit = false;
  bool separate_attributes = false;
  bool export_rows = false;
  bool export_columns = false;
  bool add_80_to_tile_numbers = false;
  bool compact_tileset = false;
  bool compact_maps = false;
  // The unpacker of the packed outputs as an output of its own (the command line's
  // --export-unpacker); the packed outputs bring it along anyway.
  bool export_unpacker = false;
  // The form the compact boxes pack in (the command line's --pack; the window's context menu).
  PackForm pack = PackForm::kRle;
  bool isas_format = false;
  bool binary_format = true;
  // The syntax of the text outputs (when isas_format is on): the ISAS text, RGBDS assembly or
  // C for GBDK. The window has no box for it: its context menu chooses.
  TextSyntax text_syntax = TextSyntax::kIsas;
  // With the C syntax: the ROM bank of the data for GBDK's banking; -1 for none.
  int c_bank = -1;
  // Added to every tile byte written into a map, modulo 256, for a game that loads its tiles
  // after others (the +$80 box adds 128 the same way). No box holds it: the command line's
  // --tile-offset sets it.
  std::uint8_t tile_offset = 0;
  // The tiles the tileset export holds, first to last as the tileset counts them (a 16x16 tile
  // is one); all when unset. The command line's --tile-range sets it.
  struct TileRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };
  std::optional<TileRange> tile_range;
  // Each row of a map's row outputs (each column of its column outputs) padded to this many
  // cells with tile 0 and attribute 0, as a screen map wider than the map lays it out; 0: as
  // the map is. The command line's --map-stride sets it.
  std::uint32_t map_stride = 0;
  // The table of each 8x8 piece's palette, NAME_tile_palettes (the command line's
  // --export-tile-palettes).
  bool export_tile_palettes = false;
  // Each new map's own location properties as outputs (the command line's --export-properties).
  bool export_properties = false;
  // The maps as frames of metasprites: their tables and the routine that places them (the
  // command line's --export-metasprites).
  bool export_metasprites = false;
  // Bits a pixel of the tileset export: 2 (the Game Boy's tiles), or 1 for tiles of two colours
  // such as a font (the command line's --tile-bits 1).
  int tile_bits = 2;
  // The working folder's Super Game Boy borders (NAME.border, as import --sgb-border makes
  // them): the export writes their tiles, map and palettes, the preview draws them and the
  // device check shows them on the emulated Super Game Boy; none of it needs a tileset (the
  // command line's --sgb-border).
  bool sgb_border = false;
  // The frames' pivot, in pixels from their top left; none: each frame's centre.
  struct Pivot {
    int x = 0;
    int y = 0;
  };
  std::optional<Pivot> pivot;
  // The maps are frames of sprites (the sprite import's): the preview draws them on a checkered
  // background with a picture of each sheet, and the device check places them as sprites
  // (the command line's preview --sprites).
  bool sprites = false;
  // What starts every RGBDS label and constant and every C identifier (the command line's
  // --label-prefix), so that two folders that both hold tiles.gbr link into one game.
  std::string label_prefix;
  float red_scale = 1.0f;
  float green_scale = 1.0f;
  float blue_scale = 1.0f;
};

}  // namespace pixolan
