#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/control.h"

namespace pixolan {

// What one call asks for.
struct Request {
  std::array<bool, kCheckBoxCount> ticked{};         // by the boxes' table, CheckBoxes()
  std::array<std::optional<std::string>, 3> scales;  // red, green, blue, as typed
  bool wav = false;
  bool no_resample = false;
  std::optional<std::string> resample_rate;
  bool batch_palettes = false;
  bool batch_tilesets = false;
  bool quiet = false;
  bool verbose = false;
  std::optional<std::string> syntax;  // --syntax isas|rgbds|c
  std::optional<int> c_bank;
  std::optional<int> tile_offset;  // scan, export: added to the tile bytes of maps
  std::optional<std::string> tile_range;
  std::optional<std::string> map_stride;  // export: the cells of a padded row (column)
  bool export_tile_palettes = false;
  bool export_unpacker = false;
  std::optional<std::string> pack;  // scan, export, preview: rle|lz, the compact boxes' form
  std::optional<std::string> label_prefix;
  bool export_properties = false;      // scan, export: FIRST-LAST of the tileset
  bool export_metasprites = false;     // scan, export: the maps as frames of metasprites
  std::optional<std::string> pivot;    // scan, export: X,Y of the frames' pivot
  std::optional<int> tile_bits;        // scan, export: 1 or 2 bits a pixel of the tileset
  bool strict = false;                 // status 1 also for what the scan passed over
  std::optional<std::string> depfile;  // optimize, export, preview: a Makefile rule
  bool phony_targets = false;
  bool prune = false;                 // remove the outputs no source writes any more
  std::optional<std::string> output;  // -o DIR: the outputs into DIR
  bool optimized = false;             // preview: optimized/ too
  std::optional<int> scale;           // preview: each pixel a square of N
  // import: the pictures and, last, the folder; the tileset's name, the tile size, the choices.
  std::vector<std::string> import_paths;
  std::optional<std::string> import_name;
  std::optional<std::string> tile_size;  // WxH; none: 8x8, or a standing tileset's
  bool dmg = false;
  std::optional<int> alpha_threshold;   // import: alpha below it is transparent
  std::optional<std::string> palettes;  // import: the artist's palettes
  bool keep_palette_order = false;      // import: the first picture's own palette
  bool import_hflip = false;
  bool import_vflip = false;
  bool force = false;
  std::optional<std::string> sprites;      // import: WxH, the sheets' frames
  std::optional<std::string> sprite_size;  // import: 8x8 or 8x16
  // import --binary: a game's 2bpp tiles, its map and attributes, the map's width, 16-bit cells.
  std::optional<std::string> binary_tiles;
  std::optional<std::string> binary_map;
  std::optional<std::string> binary_attributes;
  std::optional<int> binary_width;
  bool binary_16bit = false;
  // import: a Super Game Boy border's picture; scan, export, preview: the folder's borders too.
  std::optional<std::string> sgb_border_picture;
  bool sgb_border = false;
  bool device = false;  // preview: the device check
  bool frames = false;  // preview: the maps are frames of sprites (--sprites)
  std::string folder;
};

// Whether the request ticks the box id.
inline bool Ticked(const Request& request, Control id) {
  for (std::size_t i = 0; i < CheckBoxes().size(); ++i) {
    if (CheckBoxes()[i].id == id) return request.ticked[i];
  }
  return false;
}

// Where a command prints: out, and err, which draws the progress bar when draw_progress says
// it is a terminal that can.
struct Streams {
  std::ostream& out;
  std::ostream& err;
  bool draw_progress;
};

}  // namespace pixolan
