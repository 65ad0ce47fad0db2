/*
 * Ties the numeric ids of the window's controls to the Options fields they edit, using three
 * constant tables. Callers either walk a whole table through a span or look up one row by its id.
 * A row carries a pointer to member, so generic code can read or set the right field of whichever
 * Options object it holds, with no switch over the controls. The tables are never modified and
 * live as long as the program, so the spans and row pointers handed out stay valid and need no
 * release.
 */
#include "app/control.h"

#include <array>

namespace pixolan {

namespace {

// The size is written by hand and must grow with the enum: an extra entry fails to compile, but a
// missing one leaves a trailing Control of value 0, which is no enumerator.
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

// Position matters as well as content: the fuzz target ticks row b when bit b of its input is set,
// so bit 0 is convert_to_8x8 and bit 21 is binary_format. The compiler checks only that a field is
// a bool, so a row naming another row's field would still build.
constexpr std::array<CheckBox, 22> kCheckBoxes{{
    {Control::kConvertTo8x8, &Options::convert_to_8x8, "convert_to_8x8",
     "Convert to 8x8 Pixel Tileset"},
    {Control::kSamePaletteRedundancy, &Options::same_palette_redundancy, "same_palette_redundancy",
     "Same Palette Redundany Removal"},
    {Control::kDifferentPaletteRedundancy, &Options::different_palette_redundancy,
     "different_palette_redundancy", "Different Palette Redundany Removal"},
    {Control::kHflipRedundancy, &Options::hflip_redundancy, "hflip_redundancy",
     "Horizontal Flip Redundany Removal"},
    {Control::kVflipRedundancy, &Options::vflip_redundancy, "vflip_redundancy",
     "Vertical Flip Redundany Removal"},
    {Control::kRemoveUnusedTiles, &Options::remove_unused_tiles, "remove_unused_tiles",
     "Remove Tiles that are Unused in Maps"},
    {Control::kCopyPaletteProperties, &Options::copy_palette_properties, "copy_palette_properties",
     "Copy Palette Location Properties from Tiles"},
    {Control::kWriteRelocationList, &Options::write_relocation_list, "write_relocation_list",
     "Write Tile Relocation List"},
    {Control::kConvertToGameboyFormat, &Options::convert_to_gameboy_format,
     "convert_to_gameboy_format", "Convert to Gameboy Format (De-Optimize)"},
    {Control::kMergeTilesets, &Options::merge_tilesets, "merge_tilesets", "Merge Tilesets"},
    {Control::kExportPalette, &Options::export_palette, "export_palette", "Export Palette"},
    {Control::kExportTileset, &Options::export_tileset, "export_tileset", "Export Tileset"},
    {Control::kMap8bit, &Options::map_8bit, "map_8bit", "Use 8 bit Gameboy Format Map"},
    {Control::kMap16bit, &Options::map_16bit, "map_16bit", "Use 16 bit Gameboy Color Format Map"},
    {Control::kSeparateAttributes, &Options::separate_attributes, "separate_attributes",
     "Save Map Attribute Data Seperately"},
    {Control::kExportRows, &Options::export_rows, "export_rows",
     "Export Map in Rows (For Static Screens)"},
    {Control::kExportColumns, &Options::export_columns, "export_columns",
     "Export Columns (For Scrolling Screen)"},
    {Control::kAdd80ToTileNumbers, &Options::add_80_to_tile_numbers, "add_80_to_tile_numbers",
     "Add $80 to Tile Numbers in Maps"},
    {Control::kCompactTileset, &Options::compact_tileset, "compact_tileset", "Compact Tileset"},
    {Control::kCompactMaps, &Options::compact_maps, "compact_maps", "Compact Maps"},
    {Control::kIsasFormat, &Options::isas_format, "isas_format", "ISAS Format"},
    {Control::kBinaryFormat, &Options::binary_format, "binary_format", "Binary Format"},
}};

// These fields are floats, hence a table apart from the check boxes. The fuzz target takes three
// bits for each row by position, red from bit 6, green from bit 9 and blue from bit 12.
constexpr std::array<ScaleEdit, 3> kScaleEdits{{
    {Control::kRedScale, &Options::red_scale, "red_scale", "Red Scale:"},
    {Control::kGreenScale, &Options::green_scale, "green_scale", "Green Scale:"},
    {Control::kBlueScale, &Options::blue_scale, "blue_scale", "Blue Scale:"},
}};

}  // namespace

std::span<const CheckBox> CheckBoxes() { return kCheckBoxes; }

const CheckBox* FindCheckBox(Control id) {
  // Bound by reference because the address of the row is returned; a copy would be gone after the
  // loop.
  for (const CheckBox& box : kCheckBoxes) {
    if (box.id == id) return &box;
  }
  // Reached for ids such as kBrowse or a scale edit, so callers must test the result before using
  // it.
  return nullptr;
}

std::span<const ScaleEdit> ScaleEdits() { return kScaleEdits; }

// Only the edit's own id matches: kRedScale finds a row, while kRedScaleLabel gives null.
const ScaleEdit* FindScaleEdit(Control id) {
  for (const ScaleEdit& edit : kScaleEdits) {
    if (edit.id == id) return &edit;
  }
  return nullptr;
}

// Safer to walk than the numbers from kFirstControl to kLastControl, since 1001 lies between them
// and belongs to no control.
std::span<const Control> AllControls() { return kAllControls; }

}  // namespace pixolan
