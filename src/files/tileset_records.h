#pragma once

#include <vector>

#include "files/object_file.h"
#include "platform/file.h"

namespace pixolan {

// The one reader of a tileset's records: every tile data, palettes and tile palette record of
// the file, each kind in file order, walked as GBO0 records whatever the file's first four
// bytes say (the exports walk any file so; the consumers that need the magic check it). Each
// consumer keeps its own rule for a file with several of a kind: classification and Optimize
// take the last tile data and tile palette records, the previews the first tile data record
// and the last palettes and tile palette records, the exports write every one.
struct TilesetRecords {
  std::vector<Record> tile_data;
  std::vector<Record> palettes;
  std::vector<Record> tile_palettes;
};

TilesetRecords ReadTilesetRecords(File& file);

}  // namespace pixolan
