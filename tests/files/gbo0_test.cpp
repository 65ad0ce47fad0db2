/*
 * Checks the readers and writers of GBO0 records against files built from fixture structures. For
 * the reading tests, OpenRecord writes such a file to a temporary folder, walks it to the wanted
 * record and hands both back, so that the readers can fetch payload bytes from the open file. The
 * writer tests need no file: they change a head's raw bytes in memory and look at single offsets,
 * or compare a computed length.
 */
#include "files/gbo0.h"

#include <gtest/gtest.h>

#include "support/object_builder.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::TempFolder;

// Opens a built file and finds its first record of a type.
struct Opened {
  File file;
  Record record;
};
// Writes the file anew under one fixed name, so a later call in the same folder replaces it. The
// first record of the type wins, and a missing type throws, which fails the test at once.
Opened OpenRecord(const TempFolder& dir, const fixture::ObjectFile& f, std::uint16_t type) {
  f.write(dir / "f");
  File file = *dir.folder().open_for_reading("f");
  RecordWalker walk = Gbo0Walker(file);
  while (auto r = walk.next()) {
    // The record gives a place in the file, so the open file travels with it. The walk is not used
    // again once the file has been moved out.
    if (r->type == type) return {std::move(file), *r};
  }
  throw std::logic_error("no such record");
}

TEST(Gbo0Readers, ReadTheTileDataPalettesAndTilePaletteRecords) {
  TempFolder dir;
  fixture::Tileset t;
  t.width = 8;
  t.height = 16;
  // One byte a pixel: 8 * 16 for each of three tiles makes the 384 bytes expected below.
  t.pixels = Bytes(8 * 16 * 3, 2);
  t.palettes = {{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}},
                {{{21, 22, 23}, {24, 25, 26}, {27, 28, 29}, {30, 31, 32}}}};
  // The middle entry needs more than 16 bits, so a reader that kept half of it would fail the
  // comparison.
  t.tile_palettes = std::vector<std::uint32_t>{5, 0x00010002, 7};
  t.second_table = std::vector<std::uint32_t>{100, 101, 102};
  const fixture::ObjectFile f = fixture::MakeTileset(t);

  auto [file, data] = OpenRecord(dir, f, gbo0::kTileData);
  const TileDataHead head = ReadTileDataHead(file, data);
  EXPECT_EQ(head.width, 8);
  EXPECT_EQ(head.height, 16);
  EXPECT_EQ(head.count, 3);
  EXPECT_EQ(head.pixel_bytes(), 384u);
  // The pixels start right after the 40-byte head.
  EXPECT_EQ(TileDataPixelsOffset(data), data.payload_offset + 40);

  auto [pfile, palettes] = OpenRecord(dir, f, gbo0::kPalettes);
  EXPECT_EQ(ReadPaletteCount(pfile, palettes), 2);
  const Palette second = ReadPalette(pfile, palettes, 1);
  EXPECT_EQ(second[0].red, 21);
  EXPECT_EQ(second[3].blue, 32);
  EXPECT_EQ(ReadPalette(pfile, palettes, 40)[0].green, 0);  // past the end: black

  auto [tfile, tile_palette] = OpenRecord(dir, f, gbo0::kTilePalette);
  EXPECT_EQ(ReadTilePaletteCount(tfile, tile_palette), 3);
  std::array<std::uint32_t, 3> entries{};
  EXPECT_EQ(ReadTilePaletteEntries(tfile, tile_palette, entries), 3u);
  EXPECT_EQ(entries, (std::array<std::uint32_t, 3>{5, 0x00010002, 7}));
  EXPECT_EQ(ReadSecondTable(tfile, tile_palette, 3, 3), (std::vector<std::uint32_t>{100, 101, 102}));
}

TEST(Gbo0Readers, ReadTheOldMapHeadAndCells) {
  TempFolder dir;
  fixture::OldMap m;
  m.width = 2;
  m.height = 1;
  m.tileset = "C:\\GB\\TILES.GBR";
  // The second cell's tile number, 1025, does not fit one byte, and its six extra bytes must
  // survive decoding and encoding.
  m.cells = {{3, 1, 0, 1, 0}, {1025, 7, 1, 0, 1, {1, 2, 3, 4, 5, 6}}};
  auto [file, map] = OpenRecord(dir, fixture::MakeOldMap(m), gbo0::kOldMap);
  const OldMapHead head = ReadOldMapHead(file, map);
  EXPECT_EQ(head.width, 2);
  EXPECT_EQ(head.height, 1);
  EXPECT_EQ(head.tileset_name, "C:\\GB\\TILES.GBR");

  std::array<std::uint8_t, kOldMapCellSize> bytes;
  // Skipping one cell size from the start of the cells lands on the second cell.
  file.read_at(OldMapCellsOffset(map) + kOldMapCellSize, bytes.data(), bytes.size());
  const OldMapCell cell = DecodeOldMapCell(bytes.data());
  EXPECT_EQ(cell.tile, 1025);
  EXPECT_EQ(cell.palette, 7);
  EXPECT_EQ(cell.hflip, 1);
  EXPECT_EQ(cell.vflip, 0);
  EXPECT_EQ(cell.priority, 1);
  EXPECT_EQ(EncodeOldMapCell(cell), bytes);  // the six kept bytes come along
}

TEST(Gbo0Readers, KeepTheTilesetNameInsideTheHead) {
  TempFolder dir;
  struct Case {
    const char* what;
    std::string stored;
    std::optional<std::uint8_t> length;
    std::string expected;
  };
  // The name ends at its first zero or at its stored length, whichever comes first, and cannot
  // pass the head. The 14 bytes with a zero at index 9 give nine characters; a stored length of
  // 200 gives 127, the room from offset 35 to the head's last byte at 161.
  const Case kCases[] = {
      {"empty", "", 0, ""},
      {"zero byte inside the length", std::string("tiles.gbr\0junk", 14), 14, "tiles.gbr"},
      {"length above 127", std::string(127, 'a'), 200, std::string(127, 'a')},
  };
  for (const Case& c : kCases) {
    fixture::OldMap m;
    m.tileset = c.stored;
    m.name_length = c.length;
    auto [file, map] = OpenRecord(dir, fixture::MakeOldMap(m), gbo0::kOldMap);
    EXPECT_EQ(ReadOldMapHead(file, map).tileset_name, c.expected) << c.what;
  }
}

TEST(Gbo0Writers, SetTheNameWithItsLengthAndAZeroByte) {
  OldMapHead head;
  // The filler makes bytes that the setters leave alone recognisable afterwards.
  head.raw.fill(0xee);
  SetOldMapTilesetName(head, "tiles.gbr");
  EXPECT_EQ(head.raw[34], 9);
  EXPECT_EQ(std::string(head.raw.begin() + 35, head.raw.begin() + 44), "tiles.gbr");
  EXPECT_EQ(head.raw[44], 0);
  EXPECT_EQ(head.raw[45], 0xee);

  SetOldMapTilesetName(head, std::string(200, 'n'));
  // Of 127 bytes of room one is kept for the zero, so 200 characters are cut to 126: they fill
  // offsets 35 to 160.
  EXPECT_EQ(head.raw[34], 126);
  EXPECT_EQ(head.raw[161], 0);  // the zero byte is the head's last

  SetOldMapSize(head, 0x1234, 3);
  // Numbers are stored low byte first, so 0x1234 becomes 0x34, 0x12.
  EXPECT_EQ(head.raw[30], 0x34);
  EXPECT_EQ(head.raw[31], 0x12);
  EXPECT_EQ(head.raw[32], 3);

  TileDataHead tiles;
  tiles.raw.fill(0x55);
  SetTileDataSize(tiles, 8, 8, 0x0102);
  EXPECT_EQ(tiles.raw[30], 8);
  EXPECT_EQ(tiles.raw[34], 2);
  EXPECT_EQ(tiles.raw[35], 1);
  // The count takes offsets 34 and 35 alone; the filler after it must remain.
  EXPECT_EQ(tiles.raw[36], 0x55);
}

TEST(Gbo0Writers, MakeTheFixedPropertyDefinitions) {
  const auto d = MakeOldPropertyDefinition("palette", 7);
  Bytes expected = {0, 7, 'p', 'a', 'l', 'e', 't', 't', 'e'};
  // The name starts at offset 2 and is padded with zeros up to offset 24, where a four-byte value
  // closes the 28 bytes.
  expected.resize(24, 0);
  expected.insert(expected.end(), {7, 0, 0, 0});
  EXPECT_EQ(Bytes(d.begin(), d.end()), expected);
  // Six fixed bytes and two four-byte entries a tile: 6 + 4 * 8 = 38.
  EXPECT_EQ(TilePalettePayloadLength(4), 38u);
  EXPECT_EQ(OldMapPayloadLength(20 * 18), 20u * 18 * 16 + 178);
}

}  // namespace
}  // namespace pixolan
