#pragma once

#include "app/options.h"
#include "files/progress.h"
#include "files/workspace.h"

namespace pixolan {

// Decides which tiles of the loaded tileset survive: every tile that takes part (tile_used
// non-zero) and equals no earlier survivor under the enabled tests gets the next new number;
// every other one is given its survivor's number and the mirror flags of the test that matched.
// Fills tile_relocation, tile_hflip and tile_vflip, leaves tile_used non-zero exactly for the
// survivors and used_count at their number. Steps the progress bar once per tile.
void RemoveRedundantTiles(const Options& options, Workspace& ws, Progress& progress);

}  // namespace pixolan
