#pragma once

#include <cstdint>
#include <string>

#include "exporter/export_job.h"

namespace pixolan {

// Exports map i of the working folder cell by cell as a Game Boy background map (8-bit: tile
// bytes; 16-bit: attribute and tile bytes), with the attribute bytes once more in an output of
// their own when asked: in rows into <base>_x, in columns into <base>_y.
void ExportMapRows(const ExportJob& job, std::size_t i);
void ExportMapColumns(const ExportJob& job, std::size_t i);

// The values of one cell, whatever the generation of its file.
struct MapCell {
  std::uint16_t tile = 0;
  std::uint8_t palette = 0;
  std::uint8_t hflip = 0;
  std::uint8_t vflip = 0;
  std::uint8_t priority = 0;
};
std::uint8_t TileByte(const MapCell& cell, bool add_80);
std::uint8_t AttributeByte(const MapCell& cell);

// A data line of n values: "\tdb ", the values, blanks and the comment, so that the ";"
// stands where a full line of `full` values has it.
void AppendDataLine(std::string& out, const std::uint8_t* values, std::size_t n, std::size_t full,
                    int x, int y);

}  // namespace pixolan
