#pragma once

#include <cstdint>

#include "exporter/export_job.h"
#include "files/gbc_colour.h"

namespace pixolan {

// Writes the tileset's palettes as Game Boy Color colours, each channel scaled by its factor,
// into exported/<base>_palette.z80 or .bin.
void ExportPalette(const ExportJob& job);

}  // namespace pixolan
