/*
 * Walks the file once and sorts its records by type into three lists, keeping each record's header
 * and payload position but not the payload itself; other types are dropped.
 */
#include "files/tileset_records.h"

#include "files/gbo0.h"

namespace pixolan {

TilesetRecords ReadTilesetRecords(File& file) {
  TilesetRecords records;
  for (RecordWalker walk = Gbo0Walker(file); auto record = walk.next();) {
    switch (record->type) {
      case gbo0::kTileData:
        records.tile_data.push_back(*record);
        break;
      case gbo0::kPalettes:
        records.palettes.push_back(*record);
        break;
      case gbo0::kTilePalette:
        records.tile_palettes.push_back(*record);
        break;
      default:
        break;
    }
  }
  return records;
}

}  // namespace pixolan
