#pragma once

#include "exporter/export_job.h"

namespace pixolan {

// Writes each Super Game Boy border of the working folder (NAME.border, in the order of their
// names) as three outputs in the run's form, the layouts of docs/sgb-border.md: NAME_border_tiles
// (4 bits a pixel, 32 bytes a tile, as the two CHR_TRN transfers take them), NAME_border_map
// (32 x 28 entries of two bytes, low first, as PCT_TRN takes them from its start) and
// NAME_border_palettes (16 colours of two bytes a palette, palette 4 first, as PCT_TRN takes
// them from $800). A file that is no border is said and left out.
void ExportBorders(const ExportJob& job);

}  // namespace pixolan
