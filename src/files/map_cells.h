#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "files/bytes.h"
#include "files/file_sizes.h"
#include "files/gbo0.h"
#include "files/gbo1.h"
#include "files/object_file.h"
#include "files/read_chunks.h"
#include "platform/file.h"
#include "platform/io_buffer.h"

namespace pixolan {

// The one reader of map cells, for both generations: the records that hold cells, and their
// cells decoded alike. Each consumer keeps its own rule for a file with several records.

// One cell, both generations alike. An old map gives its five 16-bit fields as they stand; a
// new map its tile, its flips as 0 or 1, and the values of its "palette" and "priority"
// planes (0 where the map has no such plane).
struct CellValues {
  std::uint16_t tile = 0;
  std::uint16_t palette = 0;
  std::uint16_t hflip = 0;
  std::uint16_t vflip = 0;
  std::uint16_t priority = 0;
};

// A record of cells as its file gives it.
struct CellRecord {
  Generation generation = Generation::kUnknown;
  Record record;  // the old map record, or the new map's tile data record
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t offset = 0;  // of the first cell
  std::size_t cell_size = 0;
  // A new map's planes: where the values of its "palette" and "priority" properties begin.
  std::optional<std::uint64_t> palette_plane;
  std::optional<std::uint64_t> priority_plane;

  std::uint64_t count() const { return SaturatingProduct(width, height); }
  // How many of the cells a file of file_size bytes holds whole.
  std::uint64_t held(std::uint64_t file_size) const {
    return HeldItems(file_size, offset, count(), cell_size);
  }
};

// A new map's location property: its definition, and where its plane of 16-bit values (one a
// cell, row by row) begins, if the file has a property data record.
struct MapProperty {
  std::string name;
  std::uint32_t largest = 0;
  std::optional<std::uint64_t> plane;
};
// The location properties of a new map (none of an old map): the definitions of its last
// properties record, as many as the property count of the map record before it says and the
// file holds, their planes in its last property data record sized by its last map record.
std::vector<MapProperty> ReadMapProperties(File& file);

// The record of cells of an old map record, of its own size; of a new map's tile data record, in
// the size the map record gives (without planes).
CellRecord OldCellRecord(File& file, const Record& record);
CellRecord NewCellRecord(const Record& tile_data, std::uint64_t width, std::uint64_t height);

// Every record of cells of the map file, in file order. An old map's are its map records, each
// of its own size. A new map's are its tile data records, all in the size of its last map
// record, with the planes of its last property data record as its last properties record
// names them (read with the property count of the map record before it).
std::vector<CellRecord> ReadCellRecords(File& file);

// A chunk of cells of a record as bytes: n cells of the record's cell size, those the file lacks
// (or holds only in part) all zero, an empty cell in either generation; and for a new map the
// 16-bit values (low byte first) of its palette and priority planes for them, 0 where the map
// has no such plane or the file lacks the value. For the fast paths that take cells as bytes.
struct CellChunk {
  std::uint8_t* cells = nullptr;  // the reader's own buffer: a rewrite may change them in place
  const std::uint8_t* palettes = nullptr;
  const std::uint8_t* priorities = nullptr;
  std::size_t held = 0;  // cells the file holds whole
};

// Reads the cells of one record a chunk at a time, keeping its buffers from chunk to chunk.
class CellReader {
 public:
  CellReader(File& file, const CellRecord& record) : file_(file), record_(record) {}

  // Cells [first, first + n) as bytes; valid until the next call.
  const CellChunk& chunk(std::uint64_t first, std::size_t n);
  // Cells [first, first + out.size()) decoded into out, as chunk() gives them. Returns how many
  // of them the file holds whole.
  std::size_t read(std::uint64_t first, std::span<CellValues> out);

 private:
  // n values of a plane from value first on, zero where the file lacks them.
  const std::uint8_t* read_plane(std::optional<std::uint64_t> plane, std::uint64_t first,
                                 std::size_t n, IoBuffer& raw);

  File& file_;
  const CellRecord& record_;
  IoBuffer cells_{0};
  IoBuffer palettes_{0};
  IoBuffer priorities_{0};
  CellChunk chunk_;
};

// The cells [first, first + out.size()) of the record, as CellReader::read gives them.
std::size_t ReadCellValues(File& file, const CellRecord& record, std::uint64_t first,
                           std::span<CellValues> out);

// Calls visit(values) for each cell of every record of cells of the map file (ReadCellRecords)
// that the file holds whole, decoded, in file order.
template <typename Visit>
void ForEachCellValue(File& file, Visit visit) {
  std::vector<CellValues> values(4096);
  for (const CellRecord& record : ReadCellRecords(file)) {
    CellReader reader(file, record);
    const std::uint64_t held = record.held(file.size());
    for (std::uint64_t first = 0; first < held; first += values.size()) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(values.size(), held - first));
      reader.read(first, std::span<CellValues>(values.data(), n));
      for (std::size_t i = 0; i < n; ++i) visit(values[i]);
    }
  }
}

// Calls visit(first, cells, n) for the cells of the record that the file holds whole, their
// bytes as they stand, in chunks and in order: for the fast paths that take cells as bytes.
// Returns how many were visited.
template <typename Visit>
std::uint64_t ForEachCellChunk(File& file, const CellRecord& record, Visit visit) {
  return ForEachPiece(file, record.offset, record.count(), record.cell_size, visit);
}

// How each generation lays out a cell, for the rewrites that change cells in their own bytes:
// kSize, Tile(bytes), PutTile(bytes, tile) and Flips(bytes) (mirrored left to right, top to
// bottom).
struct OldCellLayout {
  static constexpr std::size_t kSize = kOldMapCellSize;
  static std::uint16_t Tile(const std::uint8_t* cell) { return le16(cell); }
  static void PutTile(std::uint8_t* cell, std::uint16_t tile) { put_le16(cell, tile); }
  static std::pair<bool, bool> Flips(const std::uint8_t* cell) {
    const OldMapCell c = DecodeOldMapCell(cell);
    return {c.hflip != 0, c.vflip != 0};
  }
};

struct NewCellLayout {
  static constexpr std::size_t kSize = kNewMapCellSize;
  static std::uint16_t Tile(const std::uint8_t* cell) { return DecodeNewMapCell(cell).tile; }
  static void PutTile(std::uint8_t* cell, std::uint16_t tile) {
    StoreNewMapCell(cell, {cell[0], tile});
  }
  static std::pair<bool, bool> Flips(const std::uint8_t* cell) {
    const NewMapCell c = DecodeNewMapCell(cell);
    return {c.hflip(), c.vflip()};
  }
};

// The tile of a cell of the record, from its bytes.
inline std::uint16_t CellTile(const CellRecord& record, const std::uint8_t* cell) {
  return record.generation == Generation::kGbo0 ? OldCellLayout::Tile(cell)
                                                : NewCellLayout::Tile(cell);
}

}  // namespace pixolan
