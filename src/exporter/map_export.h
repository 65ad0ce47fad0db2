#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exporter/export_job.h"
#include "formats/text_line.h"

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
// The tile byte of a cell: the low byte of its tile number plus offset, modulo 256.
std::uint8_t TileByte(const MapCell& cell, std::uint8_t offset);
std::uint8_t AttributeByte(const MapCell& cell);

// The tile and attribute bytes of one map (or one map record of an old map file), row by row.
struct MapCells {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t held = 0;           // how many of the cells the file holds whole
  std::uint64_t outside_range = 0;  // cells naming a tile the tileset export leaves out
  // What an 8-bit map without its attributes loses: the cells whose attribute byte holds flips,
  // a palette, the priority, and the cells whose tile number passes 255.
  struct Dropped {
    std::uint64_t flips = 0;
    std::uint64_t palettes = 0;
    std::uint64_t priorities = 0;
    std::uint64_t wide_tiles = 0;

    Dropped& operator+=(const Dropped& more) {
      flips += more.flips;
      palettes += more.palettes;
      priorities += more.priorities;
      wide_tiles += more.wide_tiles;
      return *this;
    }
  } dropped;
  // width x height bytes each, or none when the file cannot back the cells. They are not
  // zeroed first: the readers write every byte, and the zeros of megabytes cost a pass.
  std::unique_ptr<std::uint8_t[]> tiles;
  std::unique_ptr<std::uint8_t[]> attributes;

  bool has_cells() const { return tiles != nullptr; }
};

// The maps an export run reads for its rows, kept for its columns. Each is read once and let
// go after its second use.
class MapCache {
 public:
  template <typename Read>
  std::shared_ptr<const MapCells> take_or_keep(std::size_t map, std::size_t part, Read read) {
    const auto key = std::pair{map, part};
    if (const auto it = kept_.find(key); it != kept_.end()) {
      std::shared_ptr<const MapCells> cells = std::move(it->second);
      kept_.erase(it);
      return cells;
    }
    auto cells = std::make_shared<const MapCells>(read());
    kept_.emplace(key, cells);
    return cells;
  }

 private:
  std::map<std::pair<std::size_t, std::size_t>, std::shared_ptr<const MapCells>> kept_;
};

// A data line of n values: "\tdb ", the values, blanks and the comment, so that the ";"
// stands where a full line of `full` values has it.
void AppendDataLine(TextLine& out, const std::uint8_t* values, std::size_t n, std::size_t full,
                    int x, int y);

}  // namespace pixolan
