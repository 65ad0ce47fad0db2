/*
 * Builds whole tileset and map files in memory from plain structs. Each builder writes the magic,
 * then its records in turn: a header that states the payload's length, then the payload, appended
 * piece by piece. The length is worked out beforehand from the sizes of the lists and nothing goes
 * back to correct it, so a change to what a record holds needs the same change in its header call,
 * or a reader would look for the next record in the wrong place.
 */
#include "files/made_files.h"

#include <algorithm>

#include "files/bytes.h"
#include "files/gbo1.h"

namespace pixolan {

namespace {

void Append(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t n) {
  out.insert(out.end(), bytes, bytes + n);
}
void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t b[4];
  put_le32(b, v);
  Append(out, b, 4);
}

// A GBO0 record header: the type, a field left 0, the payload length.
void Gbo0Header(std::vector<std::uint8_t>& out, std::uint16_t type, std::size_t length) {
  append_le16(out, type);
  append_le16(out, 0);
  AppendLe32(out, static_cast<std::uint32_t>(length));
}

// A GBO1 record header: the six marker bytes left 0, the type, the record's number and the
// number of the record it belongs to (as the tools number them), four bytes 0, the length.
void Gbo1Header(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint16_t number,
                std::uint16_t belongs_to, std::size_t length) {
  out.insert(out.end(), 6, 0);
  append_le16(out, type);
  append_le16(out, number);
  append_le16(out, belongs_to);
  AppendLe32(out, 0);
  AppendLe32(out, static_cast<std::uint32_t>(length));
}

// Fills exactly room bytes, since what follows a name sits at a fixed offset; room must be at
// least 1. With room 30, a 5-letter name gets 25 zeros after it, and a 40-letter one is cut to 29
// letters and one zero.
void AppendName(std::vector<std::uint8_t>& out, const std::string& name, std::size_t room) {
  const std::size_t n = std::min(name.size(), room - 1);
  Append(out, reinterpret_cast<const std::uint8_t*>(name.data()), n);
  out.insert(out.end(), room - n, 0);
}

}  // namespace

std::vector<std::uint8_t> TilesetBytes(const MadeTileset& t) {
  std::vector<std::uint8_t> out = {'G', 'B', 'O', '0'};
  Gbo0Header(out, gbo0::kTileData, kTileDataHeadSize + t.pixels.size() + 1);
  AppendName(out, t.name, kTileWidthOffset);
  append_le16(out, t.width);
  append_le16(out, t.height);
  append_le16(out, t.count());
  AppendLe32(out, 0);
  out.insert(out.end(), t.pixels.begin(), t.pixels.end());
  out.push_back(0);

  Gbo0Header(out, gbo0::kPalettes, kPalettesOffset + t.palettes.size() * kPaletteSize);
  append_le16(out, 0);
  append_le16(out, static_cast<std::uint16_t>(t.palettes.size()));
  for (const Palette& palette : t.palettes) {
    for (const Colour& c : palette) out.insert(out.end(), {c.red, c.green, c.blue, 0});
  }

  const std::size_t n = t.tile_palettes.size();
  Gbo0Header(out, gbo0::kTilePalette, 6 + 8 * n);
  append_le16(out, 0);
  append_le16(out, static_cast<std::uint16_t>(n));
  for (const std::uint32_t p : t.tile_palettes) AppendLe32(out, p);
  // The second table has the same count but only zero entries. For 2 tiles the record holds 2 + 2
  // + 8 + 2 + 8 = 22 bytes, the header's 6 + 8 * 2.
  append_le16(out, static_cast<std::uint16_t>(n));
  out.insert(out.end(), 4 * n, 0);
  return out;
}

std::vector<std::uint8_t> MapBytes(const MadeMap& map) {
  std::vector<std::uint8_t> out = {'G', 'B', 'O', '1'};
  // palette, priority, then the map's own
  const auto kProperties = static_cast<std::uint32_t>(2 + map.properties.size());
  // Goes before the definitions because the readers take the number of properties from the last
  // map record they have passed, and 0 if there was none.
  Gbo1Header(out, gbo1::kMap, 1, 0, kMapRecordSize);
  out.insert(out.end(), kMapWidthOffset, 0);
  AppendLe32(out, map.width);
  AppendLe32(out, map.height);
  AppendLe32(out, kProperties);
  AppendName(out, map.tileset, kMapNameSize);

  Gbo1Header(out, gbo1::kMapTileData, 2, 1, map.cells.size() * kNewMapCellSize);
  for (const MadeCell& cell : map.cells) {
    // Tile 300 mirrored left to right is stored as 40 01 2C in hex: the flags, then the tile
    // number, high byte first.
    const NewMapCell encoded{static_cast<std::uint8_t>((cell.hflip ? kNewMapHflipBit : 0) |
                                                       (cell.vflip ? kNewMapVflipBit : 0)),
                             cell.tile};
    const auto bytes = EncodeNewMapCell(encoded);
    Append(out, bytes.data(), bytes.size());
  }

  Gbo1Header(out, gbo1::kMapProperties, 3, 1, kProperties * kPropertyDefinitionSize);
  // A definition's place is also the number of its plane in the data record below, so both must
  // keep one order: palette 0, priority 1, the map's own from 2.
  for (const auto& [name, largest] : {std::pair<const char*, std::uint32_t>{"palette", 7},
                                      std::pair<const char*, std::uint32_t>{"priority", 1}}) {
    const auto definition = MakePropertyDefinition(name, largest);
    Append(out, definition.data(), definition.size());
  }
  for (const MadeMap::Property& p : map.properties) {
    std::uint32_t largest = 0;
    for (const std::uint16_t v : p.values) largest = std::max<std::uint32_t>(largest, v);
    const auto definition = MakePropertyDefinition(p.name, largest);
    Append(out, definition.data(), definition.size());
  }

  Gbo1Header(out, gbo1::kMapPropertyData, 4, 1, kProperties * map.cells.size() * 2);
  for (const MadeCell& cell : map.cells) append_le16(out, cell.palette);
  for (const MadeCell& cell : map.cells) append_le16(out, cell.priority);
  for (const MadeMap::Property& p : map.properties) {
    for (std::size_t k = 0; k < map.cells.size(); ++k) {
      // The header counted one value a cell, so a short list is filled up with 0 and a long one
      // cut.
      append_le16(out, k < p.values.size() ? p.values[k] : std::uint16_t{0});
    }
  }
  return out;
}

}  // namespace pixolan
