/*
 * Finds where a map's cells lie in a file of either generation and reads them into one common
 * form. ReadCellRecords walks the records once and notes offsets, sizes and planes; a CellReader
 * then goes straight to those offsets without walking again. Its chunk() fetches raw bytes, and
 * read() decodes them into CellValues. The buffers belong to the reader and are used again, so the
 * pointers in a chunk hold only until the next call.
 */
#include "files/map_cells.h"

#include <algorithm>
#include <array>

#include "files/copy_alignment.h"
#include "files/file_sizes.h"
#include "platform/io_buffer.h"

namespace pixolan {

namespace {

std::vector<CellRecord> OldCellRecords(File& file) {
  std::vector<CellRecord> records;
  for (RecordWalker walk = Gbo0Walker(file); auto record = walk.next();) {
    if (record->type == gbo0::kOldMap) records.push_back(OldCellRecord(file, *record));
  }
  return records;
}

std::vector<CellRecord> NewCellRecords(File& file) {
  std::optional<MapRecord> map;
  std::vector<Record> tile_data;
  std::optional<std::uint64_t> data_offset;
  NamedProperties properties;
  // Only gathers: the size and the plane offsets may come from records after the tile data, so the
  // cell records are put together once the walk is over. Of several map or property data records,
  // the last counts.
  for (RecordWalker walk = Gbo1Walker(file); auto record = walk.next();) {
    switch (record->type) {
      case gbo1::kMap:
        map = ReadMapRecord(file, *record);
        break;
      case gbo1::kMapTileData:
        tile_data.push_back(*record);
        break;
      case gbo1::kMapPropertyData:
        data_offset = record->payload_offset;
        break;
      case gbo1::kMapProperties:
        // Depends on the order in the file: definitions that come before the map record are looked
        // up with a count of 0, which finds neither palette nor priority.
        properties = FindNamedProperties(file, *record, map ? map->property_count : 0);
        break;
      default:
        break;
    }
  }
  std::vector<CellRecord> records;
  if (!map) return records;  // cells without a size are no map
  const std::uint64_t count = map->cell_count();
  // Where each named plane starts, for the properties the map has.
  const auto plane = [&](std::optional<std::uint32_t> property) -> std::optional<std::uint64_t> {
    if (!data_offset || !property) return std::nullopt;
    // Planes follow one another, 2 bytes a cell. In a 20 x 18 map each takes 720 bytes, so
    // property 1 starts 720 bytes into the payload.
    return *data_offset + SaturatingProduct(*property, SaturatingProduct(count, 2));
  };
  for (const Record& record : tile_data) {
    CellRecord cells = NewCellRecord(record, map->width, map->height);
    cells.palette_plane = plane(properties.palette);
    cells.priority_plane = plane(properties.priority);
    records.push_back(cells);
  }
  return records;
}

}  // namespace

std::vector<MapProperty> ReadMapProperties(File& file) {
  std::vector<MapProperty> found;
  if (ReadGeneration(file) != Generation::kGbo1) return found;
  std::optional<MapRecord> map;
  std::optional<Record> properties;
  std::uint32_t count = 0;
  std::optional<std::uint64_t> data_offset;
  for (RecordWalker walk = Gbo1Walker(file); auto record = walk.next();) {
    if (record->type == gbo1::kMap) map = ReadMapRecord(file, *record);
    if (record->type == gbo1::kMapProperties) {
      properties = record;
      count = map ? map->property_count : 0;
    }
    if (record->type == gbo1::kMapPropertyData) data_offset = record->payload_offset;
  }
  if (!map || !properties) return found;
  const std::uint64_t plane_bytes = SaturatingProduct(map->cell_count(), 2);
  std::array<std::uint8_t, kPropertyDefinitionSize> bytes;
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint64_t at = properties->payload_offset + std::uint64_t{k} * bytes.size();
    // A count beyond what the file holds ends at its end.
    if (file.read_at(at, bytes.data(), bytes.size()) != bytes.size()) break;
    const PropertyDefinition definition = DecodePropertyDefinition(bytes.data());
    std::optional<std::uint64_t> plane;
    // Without a property data record the definitions are still returned, with no plane to read
    // values from.
    if (data_offset) plane = *data_offset + SaturatingProduct(k, plane_bytes);
    found.push_back({definition.name, definition.largest, plane});
  }
  return found;
}

CellRecord OldCellRecord(File& file, const Record& record) {
  const OldMapHead head = ReadOldMapHead(file, record);
  // No planes here: an old cell carries its palette and priority in its own 16 bytes.
  return {Generation::kGbo0,         record,          head.width,   head.height,
          OldMapCellsOffset(record), kOldMapCellSize, std::nullopt, std::nullopt};
}

CellRecord NewCellRecord(const Record& tile_data, std::uint64_t width, std::uint64_t height) {
  return {Generation::kGbo1,        tile_data,       width,        height,
          tile_data.payload_offset, kNewMapCellSize, std::nullopt, std::nullopt};
}

std::vector<CellRecord> ReadCellRecords(File& file) {
  switch (ReadGeneration(file)) {
    case Generation::kGbo0:
      return OldCellRecords(file);
    case Generation::kGbo1:
      return NewCellRecords(file);
    case Generation::kUnknown:
      break;
  }
  return {};
}

namespace {

// Room for n bytes in buffer, placed as bytes at offset stand within a cache line.
std::uint8_t* RoomFor(IoBuffer& buffer, std::size_t n, std::uint64_t offset) {
  // The spare bytes make up for the shift by AlignedLike: for offset 1000 the data starts 1000 %
  // 64 = 40 bytes in. A buffer is replaced only when too small, and loses its contents then, so
  // room must be asked for before reading.
  if (buffer.size() < n + kCopyAlignment) buffer = IoBuffer(n + kCopyAlignment);
  return AlignedLike(buffer.data(), offset);
}

}  // namespace

const std::uint8_t* CellReader::read_plane(std::optional<std::uint64_t> plane, std::uint64_t first,
                                           std::size_t n, IoBuffer& raw) {
  const std::uint64_t at = plane ? *plane + first * 2 : 0;
  std::uint8_t* const bytes = RoomFor(raw, n * 2, at);
  // A value held only in part is as absent as those the file lacks.
  const std::size_t got = plane ? file_.read_at(at, bytes, n * 2) / 2 * 2 : 0;
  // If 5 of 8 bytes could be read, got is 4 and the last two values become 0. Without a plane got
  // is 0 and all of them do.
  std::fill(bytes + got, bytes + n * 2, std::uint8_t{0});
  return bytes;
}

const CellChunk& CellReader::chunk(std::uint64_t first, std::size_t n) {
  const std::size_t size = record_.cell_size;
  const std::uint64_t at = record_.offset + first * size;
  std::uint8_t* const bytes = RoomFor(cells_, n * size, at);
  // Counts whole cells: 20 bytes read of ten 3-byte cells make 6 held, and bytes 18 to 29 are
  // cleared below. The planes do not affect this count; a value missing there just reads as 0.
  chunk_.held = file_.read_at(at, bytes, n * size) / size;
  // A cell held only in part is as empty as those the file lacks.
  std::fill(bytes + chunk_.held * size, bytes + n * size, std::uint8_t{0});
  chunk_.cells = bytes;
  // For GBO0 the two plane pointers are not set, so palette and priority must be taken from the
  // cells.
  if (record_.generation == Generation::kGbo1) {
    chunk_.palettes = read_plane(record_.palette_plane, first, n, palettes_);
    chunk_.priorities = read_plane(record_.priority_plane, first, n, priorities_);
  }
  return chunk_;
}

// Fills the whole of out, even past the end of the file; the result tells how many cells, from the
// first, the file really held.
std::size_t CellReader::read(std::uint64_t first, std::span<CellValues> out) {
  const CellChunk& b = chunk(first, out.size());
  const std::size_t size = record_.cell_size;
  if (record_.generation == Generation::kGbo0) {
    for (std::size_t k = 0; k < out.size(); ++k) {
      const std::uint8_t* const cell = b.cells + k * size;
      out[k] = {le16(cell), le16(cell + 2), le16(cell + 4), le16(cell + 6), le16(cell + 8)};
    }
    return b.held;
  }
  for (std::size_t k = 0; k < out.size(); ++k) {
    const NewMapCell c = DecodeNewMapCell(b.cells + k * size);
    // Mirrors become 0 or 1 here, while an old cell's are passed on as the 16-bit numbers stored.
    out[k] = {c.tile, le16(b.palettes + 2 * k), static_cast<std::uint16_t>(c.hflip() ? 1 : 0),
              static_cast<std::uint16_t>(c.vflip() ? 1 : 0), le16(b.priorities + 2 * k)};
  }
  return b.held;
}

std::size_t ReadCellValues(File& file, const CellRecord& record, std::uint64_t first,
                           std::span<CellValues> out) {
  // Each call makes a reader with buffers of its own; to go through a map range by range, keep one
  // CellReader so that they are used again.
  return CellReader(file, record).read(first, out);
}

}  // namespace pixolan
