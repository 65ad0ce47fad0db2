#pragma once

// Builds the tile designer's and the map builders' object files from plain structs, record by
// record, written straight from the file layouts, so that a test states its fixture in a few
// lines. The result can then be bent into the shapes found in the wild: unknown and deleted
// records, records out of order, lengths that lie, files cut short.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fixture {

// Little-endian and big-endian appenders, independent of the product's helpers.
void PutLe16(Bytes& out, std::uint32_t v);
void PutLe32(Bytes& out, std::uint32_t v);
void PutBe16(Bytes& out, std::uint32_t v);
void PutText(Bytes& out, const std::string& text);
void PutZeros(Bytes& out, std::size_t n);
// A copy of text's bytes padded with zeros (or cut) to size.
Bytes Padded(const std::string& text, std::size_t size);

struct RecordSpec {
  std::uint16_t type = 0;
  Bytes payload;
  // The header's uninterpreted bytes: GBO0 uses the first 2 (the u16 at offset 2), GBO1 all 14
  // (offsets 0-5 and 8-15). Unset: a pattern made from the record's place in the file.
  std::optional<Bytes> header_extra;
  // A payload length for the header other than the payload's size.
  std::optional<std::uint32_t> stated_length;
};

enum class Gen { kGbo0, kGbo1 };

class ObjectFile {
 public:
  explicit ObjectFile(Gen gen) : gen_(gen) {}

  ObjectFile& add(RecordSpec record);
  ObjectFile& insert(std::size_t index, RecordSpec record);
  // Moves record from to position to (counted after the removal).
  ObjectFile& move(std::size_t from, std::size_t to);
  // Cuts the built file to its first size bytes.
  ObjectFile& truncate(std::size_t size);
  ObjectFile& magic(std::string text);
  // Gives every record fixed header bytes made from its place now, so that records can be
  // removed or moved afterwards and keep their headers, as a rewrite does.
  ObjectFile& freeze_headers();

  // Index of the first record of type; throws when there is none.
  std::size_t index_of(std::uint16_t type) const;
  RecordSpec& record_of(std::uint16_t type) { return records[index_of(type)]; }

  // The header bytes as they will be written for record i.
  Bytes header(std::size_t i) const;
  // Where record i's header starts in the built file.
  std::size_t header_offset(std::size_t i) const;
  std::size_t payload_offset(std::size_t i) const;
  Bytes bytes() const;
  void write(const std::filesystem::path& path) const;

  std::vector<RecordSpec> records;

 private:
  std::size_t header_size() const { return gen_ == Gen::kGbo0 ? 8 : 20; }
  Gen gen_;
  std::string magic_;
  std::optional<std::size_t> truncate_;
};

// GBO0 record types.
inline constexpr std::uint16_t kProducer = 1;
inline constexpr std::uint16_t kTileData = 2;
inline constexpr std::uint16_t kTileSettings = 3;
inline constexpr std::uint16_t kTileExport = 4;
inline constexpr std::uint16_t kTileImport = 5;
inline constexpr std::uint16_t kOldMap = 8;
inline constexpr std::uint16_t kOldMapProperties = 9;
inline constexpr std::uint16_t kPalettes = 13;
inline constexpr std::uint16_t kTilePalette = 14;
inline constexpr std::uint16_t kDeleted0 = 255;
// GBO1 record types.
inline constexpr std::uint16_t kMap = 2;
inline constexpr std::uint16_t kMapTileData = 3;
inline constexpr std::uint16_t kMapProperties = 4;
inline constexpr std::uint16_t kMapPropertyData = 5;
inline constexpr std::uint16_t kMapSettings = 6;
inline constexpr std::uint16_t kDeleted1 = 65535;

using Rgb = std::array<std::uint8_t, 3>;
using PaletteSpec = std::array<Rgb, 4>;

struct Tileset {
  int width = 8;
  int height = 8;
  // Tile after tile, row by row, one colour index a byte.
  Bytes pixels;
  // The count stored in the head; unset: pixels.size() / (width * height).
  std::optional<int> count;
  std::vector<PaletteSpec> palettes = {
      {{{255, 255, 255}, {170, 170, 170}, {85, 85, 85}, {0, 0, 0}}}};
  // First table of the tile palette record; unset: 0 for every tile.
  std::optional<std::vector<std::uint32_t>> tile_palettes;
  // Second table; unset: 1 for every tile.
  std::optional<std::vector<std::uint32_t>> second_table;
  // The uninterpreted byte after the pixels; unset: the record ends with the pixels.
  std::optional<std::uint8_t> after_pixels = 0;

  int tile_count() const;
};
ObjectFile MakeTileset(const Tileset& plan);
Bytes TileDataPayload(const Tileset& plan);
Bytes PalettesPayload(const std::vector<PaletteSpec>& palettes);
Bytes TilePalettePayload(const std::vector<std::uint32_t>& first,
                         const std::vector<std::uint32_t>& second);

struct OldCell {
  std::uint16_t tile = 0;
  std::uint16_t palette = 0;
  std::uint16_t hflip = 0;
  std::uint16_t vflip = 0;
  std::uint16_t priority = 0;
  std::array<std::uint8_t, 6> rest{};
};

struct OldMap {
  int width = 0;
  int height = 0;
  std::string tileset = "tiles.gbr";
  // Row by row; unset cells are tile 0.
  std::vector<OldCell> cells;
  // The length byte at 34; unset: the name's length.
  std::optional<std::uint8_t> name_length;
  int property_count = 4;
};
ObjectFile MakeOldMap(const OldMap& plan);
Bytes OldMapPayload(const OldMap& plan);
Bytes OldMapPropertiesPayload(int count);
// An old map whose cells use the given tiles, one row.
OldMap OldMapOfTiles(const std::vector<std::uint16_t>& tiles, const std::string& tileset);

struct NewCell {
  std::uint16_t tile = 0;
  bool hflip = false;
  bool vflip = false;
  std::uint8_t low_bits = 0;  // bits 0-5 of the flags byte
};

struct Property {
  std::string name;
  std::uint32_t largest = 0;
  std::uint32_t first = 0;  // the u32 at 0
};

struct NewMap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string tileset = "tiles.gbr";
  Bytes name_tail;  // bytes after the name's zero byte
  std::vector<NewCell> cells;
  std::vector<Property> properties;
  // One plane a property, width * height values each; unset planes are 0.
  std::vector<std::vector<std::uint16_t>> planes;
};
ObjectFile MakeNewMap(const NewMap& plan);
Bytes MapRecordPayload(const NewMap& plan);
Bytes MapTileDataPayload(const NewMap& plan);
Bytes MapPropertiesPayload(const std::vector<Property>& properties);
Bytes MapPropertyDataPayload(const NewMap& plan);
NewMap NewMapOfTiles(const std::vector<std::uint16_t>& tiles, const std::string& tileset);

}  // namespace fixture
