#pragma once

#include <cstdint>

#include "exporter/export_job.h"

namespace pixolan {

// Writes the tileset's palettes as Game Boy Color colours, each channel scaled by its factor,
// into exported/<base>_palette.z80 or .bin.
void ExportPalette(const ExportJob& job);

// A channel 0..255 times its factor and 1/8, truncated, at most 31.
std::uint8_t ScaleChannel(std::uint8_t value, float scale);

}  // namespace pixolan
