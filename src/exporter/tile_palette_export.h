#pragma once

#include "exporter/export_job.h"

namespace pixolan {

// Writes the palette number of every 8x8 piece of the loaded tileset, in the order the tileset
// export writes the blocks (a 16x16 tile gives four equal bytes), one byte each (the low byte of
// the tile's palette entry), into exported/<base>_tile_palettes: a game indexes its tiles in
// video memory so. With a tile range, of those tiles alone.
void ExportTilePalettes(const ExportJob& job);

}  // namespace pixolan
