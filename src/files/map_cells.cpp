#include "files/map_cells.h"

#include <algorithm>

#include "platform/io_buffer.h"

namespace pixolan {

namespace {

std::vector<CellRecord> OldCellRecords(File& file) {
  std::vector<CellRecord> records;
  for (RecordWalker walk = Gbo0Walker(file); auto record = walk.next();) {
    if (record->type != gbo0::kOldMap) continue;
    const OldMapHead head = ReadOldMapHead(file, *record);
    records.push_back({Generation::kGbo0, *record, head.width, head.height,
                       OldMapCellsOffset(*record), kOldMapCellSize, std::nullopt, std::nullopt});
  }
  return records;
}

std::vector<CellRecord> NewCellRecords(File& file) {
  std::optional<MapRecord> map;
  std::vector<Record> tile_data;
  std::optional<std::uint64_t> data_offset;
  NamedProperties properties;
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
    return *data_offset + SaturatingProduct(*property, SaturatingProduct(count, 2));
  };
  for (const Record& record : tile_data) {
    records.push_back({Generation::kGbo1, record, map->width, map->height, record.payload_offset,
                       kNewMapCellSize, plane(properties.palette), plane(properties.priority)});
  }
  return records;
}

// n 16-bit values of a plane from value first on, into values; those the file lacks are 0.
void ReadPlaneValues(File& file, std::optional<std::uint64_t> plane, std::uint64_t first,
                     std::size_t n, IoBuffer& raw, std::uint16_t* values) {
  if (!plane) {
    std::fill(values, values + n, std::uint16_t{0});
    return;
  }
  const std::uint64_t at = *plane + first * 2;
  std::uint8_t* const bytes = AlignedLike(raw.data(), at);
  const std::size_t got = file.read_at(at, bytes, n * 2) / 2;
  for (std::size_t k = 0; k < got; ++k) values[k] = le16(bytes + 2 * k);
  std::fill(values + got, values + n, std::uint16_t{0});
}

}  // namespace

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

std::size_t ReadCellValues(File& file, const CellRecord& record, std::uint64_t first,
                           std::span<CellValues> out) {
  const std::size_t n = out.size();
  const std::size_t size = record.cell_size;
  IoBuffer raw(n * std::max<std::size_t>(size, 2) + kCopyAlignment);
  const std::uint64_t at = record.offset + first * size;
  std::uint8_t* const bytes = AlignedLike(raw.data(), at);
  const std::size_t held = file.read_at(at, bytes, n * size) / size;
  if (record.generation == Generation::kGbo0) {
    for (std::size_t k = 0; k < held; ++k) {
      const OldMapCell c = DecodeOldMapCell(bytes + k * size);
      out[k] = {c.tile, c.palette, c.hflip, c.vflip, c.priority};
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(held), out.end(), CellValues{});
    return held;
  }
  for (std::size_t k = 0; k < held; ++k) {
    const NewMapCell c = DecodeNewMapCell(bytes + k * size);
    out[k] = {c.tile, 0, static_cast<std::uint16_t>(c.hflip()),
              static_cast<std::uint16_t>(c.vflip()), 0};
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(held), out.end(), CellValues{});
  std::vector<std::uint16_t> values(n);
  ReadPlaneValues(file, record.palette_plane, first, n, raw, values.data());
  for (std::size_t k = 0; k < n; ++k) out[k].palette = values[k];
  ReadPlaneValues(file, record.priority_plane, first, n, raw, values.data());
  for (std::size_t k = 0; k < n; ++k) out[k].priority = values[k];
  return held;
}

}  // namespace pixolan
