// The window's help texts, written out here as they are specified, control by control: a text
// lost, changed or given to another control fails.

#include "app/help_texts.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace pixolan {
namespace {

// Rows pair a control's number with its text. The numbers are written out and not taken from the
// Control enumerators, so an enumerator that moves to another value fails here too. They run from
// 1000 to 1040 without 1001, which the test therefore does not look at. A new control needs a row
// of its own: the test walks this table, not the program's controls, and would not notice one that
// has no row. Rows 1032 to 1034 repeat in 1035 to 1037 with the same three texts, so an exchange
// within such a pair, 1032 with 1035 for example, makes no difference.
constexpr std::pair<int, std::string_view> kSpecified[] = {
    {1000,
     "Browse Button: Pick the directory that contains the tileset and maps that you want to work "
     "with.  Only one tileset per directory, or else you will only be able to do batch export."},
    {1002,
     "Progress Indicator: Sometimes the little dots go from left to right when the program is "
     "working."},
    {1003,
     "Optimize Button: After you have selected your optimization options on the left, hit this "
     "button.  The program will then do some work and save the optimized stuff in a subdirectory "
     "called optimized."},
    {1004,
     "Same Palette Redundancy:  When this is checked, optimization removes equal tiles that share "
     "palettes."},
    {1005,
     "Different Palette Redundancy:  When this is checked, optimization removes equal tiles with "
     "no regard to palettes.  Note that when this is checked, Same Palette Redundancy is also "
     "checked.  Also note that it sets a palette location property in any map that accessed that "
     "tile.  Some loss of previous location properties may occur."},
    {1006,
     "Horizontal Flip Redundancy:  When this is checked, optimization removes tiles that are equal "
     "when flipped horizontally.  Note that this is used in conjunction with the palette "
     "redundancy options.  Also note that it also sets an hflip location property in any map that "
     "accesses the tile.  Some loss of previous location properties may occur."},
    {1007,
     "Vertical Flip Redundancy:  When this is checked, optimization removes tiles that are equal "
     "when flipped vertically.  Note that this is used in conjunction with the palette redundancy "
     "options.  Also note that it also sets a vflip location property in any map that accesses the "
     "tile.  Some loss of previous location properties may occur."},
    {1008,
     "File Text Area: This is where you get information about the directory you have selected.  "
     "When it's right, it will tell you the filename of the tileset, and the number of valid maps "
     "that were found."},
    {1009,
     "File Group: This is where you browse for the working directory, and find out about what's in "
     "it."},
    {1010,
     "Optimization Group:  This is where you set your optimization options, get some info about "
     "something or other, and perhaps even hit the optimization button."},
    {1011,
     "Convert to 8x8: If you check this and you have a non 8x8 tileset, it will convert your "
     "tileset to an 8x8 tileset, and then convert all of the maps to properly use that 8x8 "
     "tileset.  Note that it does this AFTER it has optimized the tileset, so you may want to "
     "optimize it again after doing this."},
    {1012,
     "Optimiztion Text Area: This provides some clues to what the program is doing after you hit "
     "the optimize button."},
    {1013,
     "Export Group: This area contains all of the export options for exporting the files into a "
     "readily useable format for my routines and the ISAS assembler."},
    {1014,
     "Export Palette: If you have this checked, when it does the export, it will also export the "
     "palette, in a ready-to-use gameboy color format.  The palette values in the original tileset "
     "are multiplied by the scale values located to the right.  By boosting the red value slightly "
     "or lowering the blue and green, you can approximate the palette that you see in "
     "tiledesigner."},
    {1015,
     "Export Button: When you are all set, hit this button, and it will export the current tileset "
     "and maps (and possibly palette) into a directory called exported.  Note that this just works "
     "with the current stuff, it does not optimize first."},
    {1016,
     "Export Text Area: If I ever have anything usefull to say about the export process, this is "
     "where it is going to happen."},
    {1017,
     "Add $80 to tile numbers in maps: Well, if you use the lcdc like I do, all your stinking tile "
     "numbers are off by $80 compared to the ones that mapbuilder spits out. Precalculation makes "
     "for faster routines."},
    {1018,
     "Export Columns: My scroller uses 2 maps for every screen, one horizontally oriented, and one "
     "vertically oriented.  Check both buttons and you get both at once."},
    {1019,
     "Compact Tileset:  Export the tileset packed with a really fast equal-byte packer, as "
     "NAME_tileset_packed, with pixolan_unpack beside it: the routine that unpacks it into RAM or "
     "video memory, in the syntax of the text outputs (RGBDS or C; sdcc's assembler else)."},
    {1020,
     "Compact Maps:  Export the maps (and their attributes) packed with a really fast "
     "equal-byte packer, as NAME_x_packed and NAME_y_packed, with pixolan_unpack beside them.  "
     "A map 32 cells wide with its attributes apart unpacks straight into video memory."},
    // The box's feature is built: its text says what it does now.
    {1021,
     "Convert to Gameboy: for the original Game Boy, whose background cannot flip tiles.  "
     "Optimize then gives every flipped cell of the maps a tile of its own, drawn flipped (each "
     "flipped form once, after the other tiles), and drops the cells' palettes and priorities, as "
     "the 8 bit map format does.  It takes 8x8 tiles, clears the flip redundancy, whose work it "
     "would undo, and writes nothing when the tiles would be more than the original Game Boy's "
     "256."},
    {1022, "Export to 8 bit: Strips all palette, hlfip, vflip properties and any tiles past 255."},
    {1023, "Export to 16 bit:  Exports the maps as full-on "},
    {1024,
     "Export Rows: For static screens, you just need the map exported once, layed out in rows."},
    {1025,
     "Copy Palette: Copies the palette info from tile designer to the tiles used by mapbuilder."},
    {1026, "Working Directory: This is the directory you chose."},
    {1027,
     "Remove Unused Tiles: Searches through all the maps and removes any tiles from the tileset "
     "that are unused."},
    {1028,
     "Merge Tilesets: For a folder of several tilesets of one tile size: Optimize merges them "
     "into one, merged.gbr in the optimized folder (the tiles of each in the order of their "
     "names, the palettes of all, at most 8), with the redundancy options applied across all, "
     "and rewrites every map of any of them to use it."},
    {1029, "Export Tileset: If you check this, the tileset will be exported."},
    {1030,
     "Save Attribute Data Separate:  Some scroller/display routines might want the map data and "
     "attributes separate, in which case, export using the 8 bit option and this option together."},
    {1031,
     "Write Tile Relocation List:When checked, a text file is written out listing what tiles got "
     "moved where."},
    {1032,
     "Red Scale: The tileset palette's red value is multiplied by this number during export."},
    {1033,
     "Green Scale: The tileset palette's green value is multiplied by this number during export."},
    {1034,
     "Blue Scale: The tileset palette's blue value is multiplied by this number during export."},
    {1035,
     "Red Scale: The tileset palette's red value is multiplied by this number during export."},
    {1036,
     "Green Scale: The tileset palette's green value is multiplied by this number during export."},
    {1037,
     "Blue Scale: The tileset palette's blue value is multiplied by this number during export."},
    {1038,
     "The Fitterizer: This is a rom bank allocation tool.  Select a directory, and the fitterizer "
     "will do a recursive search for ISAS format .z80 and .bin files, and then calculates a chart "
     "of the optimal ordering to get the most out of yout banks called bank_list.txt."},
    {1039, "ISAS Format: exports .z80 files in ISAS format."},
    {1040, "Binary Format: exports .bin files in binary format."},
};

// Compares by content, character for character: the two blanks after many full stops count, and so
// does the blank that ends the text of 1023. The compiler joins the pieces of a long text with
// nothing between them, so a blank at a line's break has to stand inside one of the two pieces.
// When a text is changed on purpose, the program's copy and the one here have to change together.
TEST(HelpTexts, AreTheSpecifiedTextsOfTheirControls) {
  // Binds by reference to the rows of the constant table; the texts are views of string literals,
  // so nothing is copied and nothing can go out of scope during the loop.
  for (const auto& [id, text] : kSpecified) {
    // EXPECT and not ASSERT, so that one run reports each differing text instead of stopping at
    // the first. The number is added to the message because the texts alone do not always tell the
    // control: 1032 and 1035, for one, read the same.
    EXPECT_EQ(HelpText(static_cast<Control>(id)), text) << "control " << id;
  }
}

}  // namespace
}  // namespace pixolan
