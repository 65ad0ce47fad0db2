/*
 * Answers which explanatory text belongs to a control, from a table fixed at compile time.
 * HelpText walks the table from the top, compares keys and hands back a view of the first match,
 * cut to the length the window reads, or an empty view when no key matches. Nothing here changes
 * at run time, so calls may come in any order and number. The texts only describe behaviour that
 * is kept elsewhere, such as the interlocks in Controls::apply_rule, so a change to a rule there
 * needs its text here changed by hand.
 */
#include "app/help_texts.h"

#include <array>
#include <utility>

namespace pixolan {

namespace {

// The three scale texts are named constants because each one serves two keys of the table, the
// edit and the label beside it. Help asked for on either then reads the same, and a change of
// wording is made once.
constexpr std::string_view kRedScaleHelp =
    "Red Scale: The tileset palette's red value is multiplied by this number during export.";
constexpr std::string_view kGreenScaleHelp =
    "Green Scale: The tileset palette's green value is multiplied by this number during export.";
// These constants have to stay above kHelpTexts, whose constexpr initializer reads them.
constexpr std::string_view kBlueScaleHelp =
    "Blue Scale: The tileset palette's blue value is multiplied by this number during export.";

// Lookup is by key, so the order of the rows carries no meaning and a new one can go anywhere. The
// size is written out: a row beyond 40 fails to compile until the number is raised, while a
// removed row compiles and leaves a zero key with an empty text at the end, so change the number
// with the rows. Neighbouring literals are joined with nothing between them, which is why a piece
// that continues on the next line ends in its own space. Give a control one row only, since a
// second would never be reached.
constexpr std::array<std::pair<Control, std::string_view>, 40> kHelpTexts{{
    {Control::kBrowse,
     "Browse Button: Pick the directory that contains the tileset and maps that you want to work "
     "with.  Only one tileset per directory, or else you will only be able to do batch export."},
    {Control::kProgress,
     "Progress Indicator: Sometimes the little dots go from left to right when the program is "
     "working."},
    {Control::kOptimize,
     "Optimize Button: After you have selected your optimization options on the left, hit this "
     "button.  The program will then do some work and save the optimized stuff in a subdirectory "
     "called optimized."},
    {Control::kSamePaletteRedundancy,
     "Same Palette Redundancy:  When this is checked, optimization removes equal tiles that share "
     "palettes."},
    {Control::kDifferentPaletteRedundancy,
     "Different Palette Redundancy:  When this is checked, optimization removes equal tiles with "
     "no regard to palettes.  Note that when this is checked, Same Palette Redundancy is also "
     "checked.  Also note that it sets a palette location property in any map that accessed that "
     "tile.  Some loss of previous location properties may occur."},
    {Control::kHflipRedundancy,
     "Horizontal Flip Redundancy:  When this is checked, optimization removes tiles that are equal "
     "when flipped horizontally.  Note that this is used in conjunction with the palette "
     "redundancy options.  Also note that it also sets an hflip location property in any map that "
     "accesses the tile.  Some loss of previous location properties may occur."},
    {Control::kVflipRedundancy,
     "Vertical Flip Redundancy:  When this is checked, optimization removes tiles that are equal "
     "when flipped vertically.  Note that this is used in conjunction with the palette redundancy "
     "options.  Also note that it also sets a vflip location property in any map that accesses the "
     "tile.  Some loss of previous location properties may occur."},
    {Control::kFileText,
     "File Text Area: This is where you get information about the directory you have selected.  "
     "When it's right, it will tell you the filename of the tileset, and the number of valid maps "
     "that were found."},
    {Control::kFileGroup,
     "File Group: This is where you browse for the working directory, and find out about what's in "
     "it."},
    {Control::kOptimizationGroup,
     "Optimization Group:  This is where you set your optimization options, get some info about "
     "something or other, and perhaps even hit the optimization button."},
    {Control::kConvertTo8x8,
     "Convert to 8x8: If you check this and you have a non 8x8 tileset, it will convert your "
     "tileset to an 8x8 tileset, and then convert all of the maps to properly use that 8x8 "
     "tileset.  Note that it does this AFTER it has optimized the tileset, so you may want to "
     "optimize it again after doing this."},
    {Control::kOptimizationText,
     "Optimiztion Text Area: This provides some clues to what the program is doing after you hit "
     "the optimize button."},
    {Control::kExportGroup,
     "Export Group: This area contains all of the export options for exporting the files into a "
     "readily useable format for my routines and the ISAS assembler."},
    {Control::kExportPalette,
     "Export Palette: If you have this checked, when it does the export, it will also export the "
     "palette, in a ready-to-use gameboy color format.  The palette values in the original tileset "
     "are multiplied by the scale values located to the right.  By boosting the red value slightly "
     "or lowering the blue and green, you can approximate the palette that you see in "
     "tiledesigner."},
    {Control::kExport,
     "Export Button: When you are all set, hit this button, and it will export the current tileset "
     "and maps (and possibly palette) into a directory called exported.  Note that this just works "
     "with the current stuff, it does not optimize first."},
    {Control::kExportText,
     "Export Text Area: If I ever have anything usefull to say about the export process, this is "
     "where it is going to happen."},
    {Control::kAdd80ToTileNumbers,
     "Add $80 to tile numbers in maps: Well, if you use the lcdc like I do, all your stinking tile "
     "numbers are off by $80 compared to the ones that mapbuilder spits out. Precalculation makes "
     "for faster routines."},
    {Control::kExportColumns,
     "Export Columns: My scroller uses 2 maps for every screen, one horizontally oriented, and one "
     "vertically oriented.  Check both buttons and you get both at once."},
    {Control::kCompactTileset,
     "Compact Tileset:  Export the tileset packed with a really fast equal-byte packer, as "
     "NAME_tileset_packed, with pixolan_unpack beside it: the routine that unpacks it into RAM or "
     "video memory, in the syntax of the text outputs (RGBDS or C; sdcc's assembler else)."},
    {Control::kCompactMaps,
     "Compact Maps:  Export the maps (and their attributes) packed with a really fast "
     "equal-byte packer, as NAME_x_packed and NAME_y_packed, with pixolan_unpack beside them.  "
     "A map 32 cells wide with its attributes apart unpacks straight into video memory."},
    {Control::kConvertToGameboyFormat,
     "Convert to Gameboy: for the original Game Boy, whose background cannot flip tiles.  "
     "Optimize then gives every flipped cell of the maps a tile of its own, drawn flipped (each "
     "flipped form once, after the other tiles), and drops the cells' palettes and priorities, as "
     "the 8 bit map format does.  It takes 8x8 tiles, clears the flip redundancy, whose work it "
     "would undo, and writes nothing when the tiles would be more than the original Game Boy's "
     "256."},
    {Control::kMap8bit,
     "Export to 8 bit: Strips all palette, hlfip, vflip properties and any tiles past 255."},
    {Control::kMap16bit, "Export to 16 bit:  Exports the maps as full-on "},
    {Control::kExportRows,
     "Export Rows: For static screens, you just need the map exported once, layed out in rows."},
    {Control::kCopyPaletteProperties,
     "Copy Palette: Copies the palette info from tile designer to the tiles used by mapbuilder."},
    {Control::kFolderText, "Working Directory: This is the directory you chose."},
    {Control::kRemoveUnusedTiles,
     "Remove Unused Tiles: Searches through all the maps and removes any tiles from the tileset "
     "that are unused."},
    {Control::kMergeTilesets,
     "Merge Tilesets: For a folder of several tilesets of one tile size: Optimize merges them "
     "into one, merged.gbr in the optimized folder (the tiles of each in the order of their "
     "names, the palettes of all, at most 8), with the redundancy options applied across all, "
     "and rewrites every map of any of them to use it."},
    {Control::kExportTileset, "Export Tileset: If you check this, the tileset will be exported."},
    {Control::kSeparateAttributes,
     "Save Attribute Data Separate:  Some scroller/display routines might want the map data and "
     "attributes separate, in which case, export using the 8 bit option and this option together."},
    {Control::kWriteRelocationList,
     "Write Tile Relocation List:When checked, a text file is written out listing what tiles got "
     "moved where."},
    {Control::kRedScale, kRedScaleHelp},
    {Control::kGreenScale, kGreenScaleHelp},
    {Control::kBlueScale, kBlueScaleHelp},
    {Control::kRedScaleLabel, kRedScaleHelp},
    {Control::kGreenScaleLabel, kGreenScaleHelp},
    {Control::kBlueScaleLabel, kBlueScaleHelp},
    {Control::kFitterizer,
     "The Fitterizer: This is a rom bank allocation tool.  Select a directory, and the fitterizer "
     "will do a recursive search for ISAS format .z80 and .bin files, and then calculates a chart "
     "of the optimal ordering to get the most out of yout banks called bank_list.txt."},
    {Control::kIsasFormat, "ISAS Format: exports .z80 files in ISAS format."},
    {Control::kBinaryFormat, "Binary Format: exports .bin files in binary format."},
}};

// The window reads at most this many characters of a help text.
constexpr std::size_t kMaxHelpText = 511;

}  // namespace

// The view returned points into string literals, which live as long as the program, so a caller
// may keep it without copying. Take its length from size() and not from a closing zero: if a text
// were ever cut, the character after the view would be the rest of the text, not a terminator.
std::string_view HelpText(Control id) {
  // A plain linear search is enough for 40 short rows looked up one at a time. The binding is by
  // reference, so neither the pair nor its view is copied on the way.
  for (const auto& [key, text] : kHelpTexts) {
    // substr clamps the count to what is there, so a shorter text comes back whole and starting at
    // 0 cannot throw, even for an empty one. The longest text, that of kConvertToGameboyFormat, is
    // still under the limit of 511, so at present nothing is lost. A text that grew to 600
    // characters would drop its last 89 without any error, so check the length when extending one.
    if (key == id) return text.substr(0, kMaxHelpText);
  }
  // A control without a row is a normal case and not an error. The caller tells it by empty();
  // this view has a null data pointer, so do not pass data() on as a C string.
  return {};
}

}  // namespace pixolan
