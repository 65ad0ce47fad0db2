#pragma once

#include "exporter/export_job.h"

namespace pixolan {

// Writes the tiles of the tileset as Game Boy 2bpp tile data: 16 bytes for each 8x8 piece, the
// blocks of a tile column by column, into exported/<base>_tileset.z80 or .bin.
void ExportTileset(const ExportJob& job);

// The two bit planes of one row of 8 pixels, leftmost pixel in bit 7.
struct PlaneBytes {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
};
PlaneBytes ToPlanes(const std::uint8_t* pixels);

}  // namespace pixolan
