/*
 * Holds the fixed tables that tie the window's controls to the fields of Options, and the lookups
 * over them. A row carries a pointer to member, so one piece of code can read or set whichever
 * field a control stands for: Controls finds the row by id and applies its field to its own
 * Options. The tables are constants and hold no setting themselves. Which boxes exclude or disable
 * each other is not recorded here; Controls::apply_rule decides that.
 */
#include "app/control.h"

#include <array>

namespace pixolan {

namespace {

// Kept by hand in ascending order of id, as AllControls promises. The ids run from 1000 to 1040
// with 1001 unused, hence 40 entries and not 41. A new control needs its entry here and a larger
// size: with too many entries the array does not compile, but with too few it does, and the rest
// become controls of id 0.
constexpr std::array<Control, 40> kAllControls{{
    Control::kBrowse,
    Control::kProgress,
    Control::kOptimize,
    Control::kSamePaletteRedundancy,
    Control::kDifferentPaletteRedundancy,
    Control::kHflipRedundancy,
    Control::kVflipRedundancy,
    Control::kFileText,
    Control::kFileGroup,
    Control::kOptimizationGroup,
    Control::kConvertTo8x8,
    Control::kOptimizationText,
    Control::kExportGroup,
    Control::kExportPalette,
    Control::kExport,
    Control::kExportText,
    Control::kAdd80ToTileNumbers,
    Control::kExportColumns,
    Control::kCompactTileset,
    Control::kCompactMaps,
    Control::kConvertToGameboyFormat,
    Control::kMap8bit,
    Control::kMap16bit,
    Control::kExportRows,
    Control::kCopyPaletteProperties,
    Control::kFolderText,
    Control::kRemoveUnusedTiles,
    Control::kMergeTilesets,
    Control::kExportTileset,
    Control::kSeparateAttributes,
    Control::kWriteRelocationList,
    Control::kRedScale,
    Control::kGreenScale,
    Control::kBlueScale,
    Control::kRedScaleLabel,
    Control::kGreenScaleLabel,
    Control::kBlueScaleLabel,
    Control::kFitterizer,
    Control::kIsasFormat,
    Control::kBinaryFormat,
}};

// The order is that of the Options record, not of the ids. If kCheckBoxCount grows without a row
// being added, the last element gets id 0 and a null field, which must not be applied to an
// Options. An empty last string, as for kRemoveUnusedTiles, makes the window's help text serve for
// the flag too. The pairs kMap8bit and kMap16bit, and kIsasFormat and kBinaryFormat, are plain
// independent rows: Controls::set_checked on one leaves the other as it was, and only click and
// tick go on to the rule that flips it.
constexpr std::array<CheckBox, kCheckBoxCount> kCheckBoxes{{
    {Control::kSamePaletteRedundancy, &Options::same_palette_redundancy, "same_palette_redundancy",
     "Same Palette Redundany Removal",
     "Remove tiles equal to an earlier tile with the same palette."},
    {Control::kDifferentPaletteRedundancy, &Options::different_palette_redundancy,
     "different_palette_redundancy", "Different Palette Redundany Removal",
     "Remove equal tiles whatever their palettes (needs "
     "--same-palette-redundancy)."},
    {Control::kHflipRedundancy, &Options::hflip_redundancy, "hflip_redundancy",
     "Horizontal Flip Redundany Removal",
     "Also remove tiles equal to an earlier one mirrored left to right; map "
     "cells get the flip (needs --same-palette-redundancy)."},
    {Control::kVflipRedundancy, &Options::vflip_redundancy, "vflip_redundancy",
     "Vertical Flip Redundany Removal",
     "Also remove tiles equal to an earlier one mirrored top to bottom; map "
     "cells get the flip (needs --same-palette-redundancy)."},
    {Control::kRemoveUnusedTiles, &Options::remove_unused_tiles, "remove_unused_tiles",
     "Remove Tiles that are Unused in Maps", ""},
    {Control::kCopyPaletteProperties, &Options::copy_palette_properties, "copy_palette_properties",
     "Copy Palette Location Properties from Tiles",
     "Copy each tile's palette from the tile designer into the map cells that "
     "use it."},
    {Control::kWriteRelocationList, &Options::write_relocation_list, "write_relocation_list",
     "Write Tile Relocation List",
     "Write optimized/tile_relocation_list.txt, listing what tiles got moved "
     "where."},
    {Control::kConvertTo8x8, &Options::convert_to_8x8, "convert_to_8x8",
     "Convert to 8x8 Pixel Tileset",
     "Cut tiles larger than 8x8 into 8x8 tiles after optimizing, and convert "
     "the maps to match."},
    {Control::kConvertToGameboyFormat, &Options::convert_to_gameboy_format,
     "convert_to_gameboy_format", "Convert to Gameboy Format (De-Optimize)",
     "For the original Game Boy, which cannot flip background tiles: give every "
     "flipped map cell a tile of its own drawn flipped and drop palettes and "
     "priorities (8x8 tiles, at most 256 in all)."},
    {Control::kMergeTilesets, &Options::merge_tilesets, "merge_tilesets", "Merge Tilesets",
     "For a folder of several tilesets: Optimize merges them into "
     "optimized/merged.gbr and rewrites every map of any of them to use it."},
    {Control::kExportPalette, &Options::export_palette, "export_palette", "Export Palette",
     "Export the palettes in Game Boy Color format, each channel multiplied by "
     "its scale."},
    {Control::kExportTileset, &Options::export_tileset, "export_tileset", "Export Tileset",
     "Export the tileset as 2bpp Game Boy tiles."},
    {Control::kMap8bit, &Options::map_8bit, "map_8bit", "Use 8 bit Gameboy Format Map",
     "Export maps as 8-bit Game Boy maps: strips all palette, hflip, vflip "
     "properties and any tiles past 255."},
    {Control::kMap16bit, &Options::map_16bit, "map_16bit", "Use 16 bit Gameboy Color Format Map",
     "Export maps as 16-bit Game Boy Color maps: attribute and tile bytes."},
    {Control::kSeparateAttributes, &Options::separate_attributes, "separate_attributes",
     "Save Map Attribute Data Seperately",
     "Save map attribute data separately, in _attributes_x and _attributes_y "
     "files."},
    {Control::kExportRows, &Options::export_rows, "export_rows",
     "Export Map in Rows (For Static Screens)", "Export each map in rows (for static screens)."},
    {Control::kExportColumns, &Options::export_columns, "export_columns",
     "Export Columns (For Scrolling Screen)",
     "Export each map in columns (for scrolling screens)."},
    {Control::kAdd80ToTileNumbers, &Options::add_80_to_tile_numbers, "add_80_to_tile_numbers",
     "Add $80 to Tile Numbers in Maps", "Add $80 to the tile numbers in exported maps."},
    {Control::kCompactTileset, &Options::compact_tileset, "compact_tileset", "Compact Tileset",
     "Export the tileset packed (docs/packed.md) as NAME_tileset_packed, with "
     "the unpacker pixolan_unpack beside it (--pack lz: smaller, with pixolan_unlz)."},
    {Control::kCompactMaps, &Options::compact_maps, "compact_maps", "Compact Maps",
     "Export the maps and their attributes packed as NAME_x_packed, "
     "NAME_y_packed and NAME_attributes_x_packed..., with the unpacker "
     "pixolan_unpack beside them (--pack lz: smaller, with pixolan_unlz)."},
    {Control::kIsasFormat, &Options::isas_format, "isas_format", "ISAS Format", ""},
    {Control::kBinaryFormat, &Options::binary_format, "binary_format", "Binary Format",
     "Exports .bin files in binary format (the default)."},
}};

// Controls relies on exactly these three ids. AtStart uses the result of FindScaleEdit for each
// without a null check, so no row can go, and scale_out_of_range asks for the text of each row,
// which throws for an id that Controls::scale_index does not know. The order also decides which
// edit is reported first: with red and blue both out of range, it is red.
constexpr std::array<ScaleEdit, 3> kScaleEdits{{
    {Control::kRedScale, &Options::red_scale, "red_scale", "Red Scale:"},
    {Control::kGreenScale, &Options::green_scale, "green_scale", "Green Scale:"},
    {Control::kBlueScale, &Options::blue_scale, "blue_scale", "Blue Scale:"},
}};

}  // namespace

std::span<const CheckBox> CheckBoxes() { return kCheckBoxes; }

// A linear search, enough for 22 rows. The pointer leads into the constant table, so it stays
// valid for the whole run and nobody frees it. For a control without a row, such as kBrowse, the
// result is null, which Controls::checked and set_checked turn into an exception.
const CheckBox* FindCheckBox(Control id) {
  for (const CheckBox& box : kCheckBoxes) {
    if (box.id == id) return &box;
  }
  return nullptr;
}

std::span<const ScaleEdit> ScaleEdits() { return kScaleEdits; }

// Works as FindCheckBox does, over the scale table. The labels have ids of their own and no row,
// so kRedScaleLabel gives null where kRedScale gives its edit.
const ScaleEdit* FindScaleEdit(Control id) {
  for (const ScaleEdit& edit : kScaleEdits) {
    if (edit.id == id) return &edit;
  }
  return nullptr;
}

// The span views the constant array without copying it, so callers may keep it.
std::span<const Control> AllControls() { return kAllControls; }

}  // namespace pixolan
