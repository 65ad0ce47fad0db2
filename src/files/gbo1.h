#pragma once

// Records of the second-generation object files: the newer map builder's maps (magic "GBO1",
// 20-byte record headers).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/bytes.h"
#include "files/object_file.h"

namespace pixolan {

namespace gbo1 {
inline constexpr std::uint16_t kMap = 2;
inline constexpr std::uint16_t kMapTileData = 3;
inline constexpr std::uint16_t kMapProperties = 4;
inline constexpr std::uint16_t kMapPropertyData = 5;
inline constexpr std::uint16_t kDeleted = 65535;
}  // namespace gbo1

inline RecordWalker Gbo1Walker(File& file) { return RecordWalker(file, kGbo1Layout); }

// Map record (type 2), 404 bytes of payload.
inline constexpr std::size_t kMapRecordSize = 404;
inline constexpr std::size_t kMapWidthOffset = 128;
inline constexpr std::size_t kMapHeightOffset = 132;
inline constexpr std::size_t kMapPropertyCountOffset = 136;
inline constexpr std::size_t kMapNameOffset = 140;
inline constexpr std::size_t kMapNameSize = kMapRecordSize - kMapNameOffset;  // 264

struct MapRecord {
  std::array<std::uint8_t, kMapRecordSize> raw{};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t property_count = 0;
  // Up to its zero byte; a name without one inside the record ends with the record.
  std::string tileset_name;

  std::uint64_t cell_count() const { return std::uint64_t{width} * height; }
};
MapRecord ReadMapRecord(File& file, const Record& record);
void SetMapSize(MapRecord& map, std::uint32_t width, std::uint32_t height);
void SetMapPropertyCount(MapRecord& map, std::uint32_t count);
// Writes the name zero-terminated from byte 140; the bytes after the zero are kept. A name
// longer than the record holds with its zero byte is cut to 263 characters.
void SetMapTilesetName(MapRecord& map, std::string_view name);

// Map tile data record (type 3): 3-byte cells, row by row.
inline constexpr std::size_t kNewMapCellSize = 3;
inline constexpr std::uint8_t kNewMapHflipBit = 0x40;
inline constexpr std::uint8_t kNewMapVflipBit = 0x80;

struct NewMapCell {
  std::uint8_t flags = 0;  // bit 6 left-to-right mirror, bit 7 top-to-bottom, bits 0-5 kept
  std::uint16_t tile = 0;

  bool hflip() const { return (flags & kNewMapHflipBit) != 0; }
  bool vflip() const { return (flags & kNewMapVflipBit) != 0; }
};
// Inline: the rewrites and exports take every cell of a map through them.
inline NewMapCell DecodeNewMapCell(const std::uint8_t* bytes) {
  return {bytes[0], be16(bytes + 1)};
}
// The cell's 3 bytes, stored at bytes.
inline void StoreNewMapCell(std::uint8_t* bytes, const NewMapCell& cell) {
  bytes[0] = cell.flags;
  put_be16(bytes + 1, cell.tile);
}
inline std::array<std::uint8_t, kNewMapCellSize> EncodeNewMapCell(const NewMapCell& cell) {
  std::array<std::uint8_t, kNewMapCellSize> bytes{};
  StoreNewMapCell(bytes.data(), cell);
  return bytes;
}

// Map properties record (type 4): definitions of 40 bytes.
inline constexpr std::size_t kPropertyDefinitionSize = 40;
inline constexpr std::size_t kPropertyLargestOffset = 4;
inline constexpr std::size_t kPropertyNameOffset = 8;
inline constexpr std::size_t kPropertyNameSize = 32;

struct PropertyDefinition {
  std::array<std::uint8_t, kPropertyDefinitionSize> raw{};
  std::uint32_t largest = 0;
  std::string name;  // up to its zero byte, at most 32 characters
};
PropertyDefinition DecodePropertyDefinition(const std::uint8_t* bytes);
// A definition as the optimizer adds one: first field 0, the largest value, the name; the
// bytes after the name's zero are zero.
std::array<std::uint8_t, kPropertyDefinitionSize> MakePropertyDefinition(std::string_view name,
                                                                         std::uint32_t largest);

// The two properties that mean something to the system; the last matching definition counts.
struct NamedProperties {
  std::optional<std::uint32_t> palette;
  std::optional<std::uint32_t> priority;
};
// Looks at the first count definitions of the record, as many as the file holds.
NamedProperties FindNamedProperties(File& file, const Record& properties, std::uint32_t count);

// Map property data record (type 5): one plane of width x height u16 values per property.
inline std::uint64_t PropertyValueOffset(const Record& record, std::uint64_t property,
                                         std::uint64_t x, std::uint64_t y, std::uint64_t width,
                                         std::uint64_t height) {
  return record.payload_offset + ((property * height + y) * width + x) * 2;
}

}  // namespace pixolan
