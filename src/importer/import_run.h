#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/prompts.h"
#include "app/readout.h"
#include "importer/picture_tiles.h"

namespace pixolan {

// The caption of the message boxes of an import that writes nothing, each saying why.
inline constexpr std::string_view kCouldNotImport = "could not import";

// The files of a game's binary data (import --binary): 2bpp tiles, and optionally a map of
// width cells a row (8-bit with its attributes apart or none, or 16-bit) and 15-bit palettes;
// "" where none is given.
struct BinaryPaths {
  std::string tiles;
  std::string map;
  std::string attributes;
  std::string palettes;
  std::uint32_t width = 0;
  bool map_16bit = false;
};

struct ImportRequest {
  std::vector<std::string> pictures;  // the PNG files, as the user named them
  std::string folder;                 // where the tileset and the maps go
  std::string name;                   // the tileset's: NAME.gbr; empty: the first picture's
  ImportOptions options;
  std::string palettes;  // the file of the palettes the artist gives (--palettes), or ""
  // The first picture's own palette, four entries a palette, as the given palettes
  // (--keep-palette-order: an indexed PNG's).
  bool keep_palette_order = false;
  // Whether the tile size was asked for: pictures added to a standing tileset are cut in its
  // tiles' size, and one asked for must be it.
  bool tile_size_given = false;
  // Replace files of the names, and make a tileset of the pictures' own beside or in place of
  // one that stands; never one that another map of the folder names.
  bool force = false;
  // The pictures are sprite sheets, cut into frames of this size (options.tile the sprites',
  // 8x8 or 8x16): the tileset is the sprites' tiles, tile 0 blank, and each frame a map,
  // SHEET_N.gbm, whose fully transparent pieces name tile 0.
  std::optional<TileSize> frame;
  // The inputs are a game's binary data, made back into a tileset (NAME.gbr, the tiles file's
  // name less its extension unless --name) and a map (the map file's name, .gbm); no pictures.
  std::optional<BinaryPaths> binary;
  // The picture of a Super Game Boy border (256x224, its middle transparent), made into
  // NAME.border (the picture's name less .png unless --name) beside what the folder holds; no
  // other pictures. Only options.alpha_threshold counts for it.
  std::string border;
};

struct ImportReport {
  bool written = false;
  std::size_t tiles = 0;
  std::size_t palettes = 0;
  bool proven = false;
  std::vector<std::string> files;           // written, by their names in the folder
  std::vector<std::string> warnings;        // what the import said and went on, a line each
  std::vector<std::size_t> clear_palettes;  // whose colour 0 is the transparent pixels'
  std::string palettes_from;  // the file the palettes were given in, or "" for the fewest
  bool greys = false;         // binary data without palettes: four greys
  bool border = false;        // a Super Game Boy border, files.front()
  // Added to the tileset that stood in the folder (files.front()): its tiles and palettes, which
  // come first, and those of its palettes whose free slots took new colours.
  bool added = false;
  std::size_t standing_tiles = 0;
  std::size_t standing_palettes = 0;
  std::vector<std::size_t> filled_palettes;
};

// The summary line of a written import: "imported: M maps, T tiles, P palettes (the fewest
// there are)", each noun one or many by its count, or "(not proven the fewest)" when the
// search stopped at its bound; pictures added to a standing tileset: "added to NAME.gbr: M
// maps, N new tiles (T in all), K new palettes (P in all)", and the palettes whose free
// slots took colours ("; new colours in palette 1").
std::string ImportSummary(const ImportReport& report);
// The line that says which palettes' colour 0 stands for the fully transparent pixels ("colour 0
// of palette 1 stands for the fully transparent pixels; the tileset gives it as white"), or ""
// for none.
std::string ClearColourLine(const ImportReport& report);

// Reads the pictures, cuts them into tiles (CutIntoTiles) and writes into the folder one
// tileset NAME.gbr and one map PICTURE.gbm for each picture, naming it: first into a scratch
// folder, where each map is drawn back through the tileset and compared with its picture pixel
// for pixel (the opaque ones), then, when every one draws as its picture, into the folder as
// every output is written (a temporary file, then the rename; never through a link). Into a
// folder that holds a tileset (the one of that name, or the only one) the pictures are added:
// its tiles keep their numbers and pixels and are reused, its palettes keep their places and
// every colour its tiles and the folder's maps draw, and it is rewritten with its other records
// as they stand, so that every map of the folder draws as before. Nothing is written when a
// picture cannot be read or imported, when a file of those names stands in the folder or the
// folder holds tilesets but none to add to (unless force), when force would replace a tileset
// that another map names, when the tiles or palettes would pass what a tileset holds, or when
// the proof fails: a message box says why.
ImportReport RunImport(const ImportRequest& request, Readout& readout, Prompts& prompts);

}  // namespace pixolan
