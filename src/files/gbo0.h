#pragma once

// Records of the first-generation object files: the tile designer's tilesets and the older map
// builder's maps (magic "GBO0", 8-byte record headers).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/bytes.h"
#include "files/object_file.h"

namespace pixolan {

namespace gbo0 {
inline constexpr std::uint16_t kTileData = 2;
inline constexpr std::uint16_t kOldMap = 8;
inline constexpr std::uint16_t kOldMapProperties = 9;
inline constexpr std::uint16_t kPalettes = 13;
inline constexpr std::uint16_t kTilePalette = 14;
inline constexpr std::uint16_t kDeleted = 255;
}  // namespace gbo0

inline RecordWalker Gbo0Walker(File& file) { return RecordWalker(file, kGbo0Layout); }

// Tile data record (type 2).
inline constexpr std::size_t kTileDataHeadSize = 40;
inline constexpr std::size_t kTileWidthOffset = 30;
inline constexpr std::size_t kTileHeightOffset = 32;
inline constexpr std::size_t kTileCountOffset = 34;

struct TileDataHead {
  std::array<std::uint8_t, kTileDataHeadSize> raw{};
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t count = 0;

  std::uint64_t pixel_bytes() const { return std::uint64_t{width} * height * count; }
};
TileDataHead ReadTileDataHead(File& file, const Record& record);
inline std::uint64_t TileDataPixelsOffset(const Record& record) {
  return record.payload_offset + kTileDataHeadSize;
}
// The head with its three numbers replaced, the rest as read.
void SetTileDataSize(TileDataHead& head, std::uint16_t width, std::uint16_t height,
                     std::uint16_t count);

// Palettes record (type 13).
inline constexpr std::size_t kPaletteCountOffset = 2;
inline constexpr std::size_t kPalettesOffset = 4;
inline constexpr std::size_t kColoursPerPalette = 4;
inline constexpr std::size_t kColourSize = 4;
inline constexpr std::size_t kPaletteSize = kColoursPerPalette * kColourSize;

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
using Palette = std::array<Colour, kColoursPerPalette>;
std::uint16_t ReadPaletteCount(File& file, const Record& record);
// Palette number index of the record; colours the file does not hold read as black.
Palette ReadPalette(File& file, const Record& record, std::size_t index);

// Tile palette record (type 14): a u16 kept, then two tables, each a u16 count and that many
// u32 entries, one per tile.
inline constexpr std::size_t kTilePaletteCountOffset = 2;
inline constexpr std::size_t kTilePaletteEntriesOffset = 4;
inline constexpr std::size_t kTilePaletteEntrySize = 4;

std::uint16_t ReadTilePaletteCount(File& file, const Record& record);
// Reads the first table's entries into out, as many as out holds; returns how many the file
// held in full.
std::size_t ReadTilePaletteEntries(File& file, const Record& record, std::span<std::uint32_t> out);
// The first count entries of the second table, the first table taken to hold first_count
// entries; those the file does not hold read as 0.
std::vector<std::uint32_t> ReadSecondTable(File& file, const Record& record,
                                           std::uint64_t first_count, std::size_t count);
inline std::uint32_t TilePalettePayloadLength(std::uint32_t tiles) { return 6 + 8 * tiles; }

// Old map record (type 8): a 162-byte head, width x height cells of 16 bytes, 16 bytes more.
inline constexpr std::size_t kOldMapHeadSize = 162;
inline constexpr std::size_t kOldMapWidthOffset = 30;
inline constexpr std::size_t kOldMapHeightOffset = 32;
inline constexpr std::size_t kOldMapNameLengthOffset = 34;
inline constexpr std::size_t kOldMapNameOffset = 35;
inline constexpr std::size_t kOldMapMaxNameLength = kOldMapHeadSize - kOldMapNameOffset;  // 127
inline constexpr std::size_t kOldMapCellSize = 16;
inline constexpr std::size_t kOldMapTrailerSize = 16;

struct OldMapHead {
  std::array<std::uint8_t, kOldMapHeadSize> raw{};
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  // The tileset's name or path as stored, up to a zero byte if one comes first. A length byte
  // above 127 is taken as 127, so that the name never reaches past the head.
  std::string tileset_name;

  std::uint64_t cell_count() const { return std::uint64_t{width} * height; }
};
OldMapHead ReadOldMapHead(File& file, const Record& record);
inline std::uint64_t OldMapCellsOffset(const Record& record) {
  return record.payload_offset + kOldMapHeadSize;
}
inline std::uint64_t OldMapPayloadLength(std::uint64_t cells) {
  return cells * kOldMapCellSize + kOldMapHeadSize + kOldMapTrailerSize;
}
// Sets the name in a head: its length in byte 34, its characters from 35, a zero byte after
// them. A name longer than the head holds with its zero byte is cut to 126 characters.
void SetOldMapTilesetName(OldMapHead& head, std::string_view name);
void SetOldMapSize(OldMapHead& head, std::uint16_t width, std::uint16_t height);

struct OldMapCell {
  std::array<std::uint8_t, kOldMapCellSize> raw{};  // the other bytes, carried along
  std::uint16_t tile = 0;
  std::uint16_t palette = 0;
  std::uint16_t hflip = 0;
  std::uint16_t vflip = 0;
  std::uint16_t priority = 0;
};
// Inline: the rewrites and exports take every cell of a map through them.
inline OldMapCell DecodeOldMapCell(const std::uint8_t* bytes) {
  OldMapCell cell;
  std::memcpy(cell.raw.data(), bytes, kOldMapCellSize);
  cell.tile = le16(bytes);
  cell.palette = le16(bytes + 2);
  cell.hflip = le16(bytes + 4);
  cell.vflip = le16(bytes + 6);
  cell.priority = le16(bytes + 8);
  return cell;
}
// The cell's 16 bytes at bytes: its named fields over the bytes it was read with.
inline void StoreOldMapCell(std::uint8_t* bytes, const OldMapCell& cell) {
  std::memcpy(bytes, cell.raw.data(), kOldMapCellSize);
  put_le16(bytes, cell.tile);
  put_le16(bytes + 2, cell.palette);
  put_le16(bytes + 4, cell.hflip);
  put_le16(bytes + 6, cell.vflip);
  put_le16(bytes + 8, cell.priority);
}
inline std::array<std::uint8_t, kOldMapCellSize> EncodeOldMapCell(const OldMapCell& cell) {
  std::array<std::uint8_t, kOldMapCellSize> bytes{};
  StoreOldMapCell(bytes.data(), cell);
  return bytes;
}

// Old map properties record (type 9): a u16 kept, a u16 definition count, definitions of 28
// bytes, 28 more bytes.
inline constexpr std::size_t kOldPropertyCountOffset = 2;
inline constexpr std::size_t kOldPropertiesOffset = 4;
inline constexpr std::size_t kOldPropertySize = 28;
inline constexpr std::size_t kOldPropertyNameLengthOffset = 1;
inline constexpr std::size_t kOldPropertyNameOffset = 2;
inline constexpr std::size_t kOldPropertyNameSize = 22;
inline constexpr std::size_t kOldPropertyLargestOffset = 24;

std::uint16_t ReadOldPropertyCount(File& file, const Record& record);
// The definition the optimizer writes in place of one of the first four: byte 0 zero, the
// name's length, the name and a zero byte, the largest value; the other bytes zero.
std::array<std::uint8_t, kOldPropertySize> MakeOldPropertyDefinition(std::string_view name,
                                                                     std::uint32_t largest);

}  // namespace pixolan
