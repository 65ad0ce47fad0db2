#pragma once

#include "exporter/export_job.h"

namespace pixolan {

// Writes the metasprite tables of the folder's maps, each map a frame of sprites (the sprite
// import's SHEET_N.gbm): for each sheet (the maps of one name less "_N"), SHEET_metasprites in
// the run's form (docs/metasprites.md), a table for each frame of the pieces whose tile is not
// blank, placed from the frame's pivot (its centre, or Options::pivot), and beside them the
// routine that places a frame into sprite attribute memory, pixolan_metasprite. The tiles must
// be 8x8 or 8x16. More than 10 sprites on a line of pixels, and a sheet whose largest frame
// needs more than 40, are warnings; a frame beyond a table's reach is said and left out.
void ExportMetasprites(const ExportJob& job);

}  // namespace pixolan
