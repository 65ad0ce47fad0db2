#include "files/classify_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::ObjectFile;
using fixture::RecordingReadout;
using fixture::TempFolder;

// Four 8 x 8 tiles with distinct pixels.
fixture::Tileset FourTiles() {
  fixture::Tileset t;
  for (int tile = 0; tile < 4; ++tile) {
    // Each tile starts one colour later than the one before, tile 0 with 0, 1, 2, 3 and tile 3
    // with 3, 0, 1, 2, so pixels read from a wrong offset do not compare equal.
    for (int i = 0; i < 64; ++i) t.pixels.push_back(static_cast<std::uint8_t>((tile + i) % 4));
  }
  // The last entry has bits above the lower 16, which shows whether entries are loaded at their
  // full 32 bits.
  t.tile_palettes = std::vector<std::uint32_t>{0, 1, 2, 0x00030007};
  return t;
}

class ClassifyFileTest : public ::testing::Test {
 protected:
  ClassifyFileTest() : ws(std::make_unique<Workspace>()) { ws->tileset_name = "tiles.gbr"; }

  // Writes the file and classifies it with the default load setting, under which a valid tileset
  // is loaded into the Workspace. A repeated name replaces the earlier file but leaves the
  // Workspace as it was.
  FileKind Classify(const ObjectFile& f, const std::string& name = "f.gbm") {
    f.write(dir / name);
    return ClassifyFile(dir.folder(), name, *ws, readout);
  }
  // Lists the marked tiles in rising order, so expected lists are sorted and free of duplicates
  // whatever order the map's cells have.
  std::vector<int> UsedTiles() const {
    std::vector<int> used;
    for (std::size_t t = 0; t < kMaxTiles; ++t) {
      if (ws->tile_used[t] != 0) used.push_back(static_cast<int>(t));
    }
    return used;
  }

  TempFolder dir;
  std::unique_ptr<Workspace> ws;
  RecordingReadout readout;
};

TEST_F(ClassifyFileTest, LoadsAValidTileset) {
  const fixture::Tileset t = FourTiles();
  EXPECT_EQ(Classify(fixture::MakeTileset(t), "tiles.gbr"), FileKind::kTileset);
  EXPECT_EQ(ws->tile_width, 8);
  EXPECT_EQ(ws->tile_height, 8);
  EXPECT_EQ(ws->tile_count, 4);
  EXPECT_TRUE(std::equal(t.pixels.begin(), t.pixels.end(), ws->pixels.begin()));
  EXPECT_EQ(ws->tile_palettes[3], 0x00030007u);
  // Progress has one step for each tile, and the position is back at 0 when the call ends.
  EXPECT_EQ(readout.ranges, (std::vector<std::uint16_t>{4}));
  EXPECT_EQ(readout.steps, 4);
  EXPECT_EQ(readout.position, 0);
}

TEST_F(ClassifyFileTest, NeedsTheThreeTilesetRecords) {
  struct Case {
    const char* what;
    std::uint16_t removed;
  };
  const Case kCases[] = {{"no palettes record", fixture::kPalettes},
                         {"no tile palette record", fixture::kTilePalette},
                         {"no tile data record", fixture::kTileData}};
  for (const Case& c : kCases) {
    ObjectFile f = fixture::MakeTileset(FourTiles());
    // Each case starts from a complete tileset and loses one record, so the missing record is the
    // only reason for the refusal.
    f.records.erase(f.records.begin() + static_cast<std::ptrdiff_t>(f.index_of(c.removed)));
    EXPECT_EQ(Classify(f, "tiles.gbr"), FileKind::kNotValid) << c.what;
  }
}

TEST_F(ClassifyFileTest, TakesTilesetsAsTheToolsWriteThem) {
  fixture::Tileset t = FourTiles();
  t.after_pixels.reset();  // the record ends with its pixels
  ObjectFile f = fixture::MakeTileset(t);
  // Producer and settings records the system does not know, in odd places.
  f.insert(0, {fixture::kTileExport, Bytes(33, 4)});
  f.add({fixture::kTileImport, Bytes(7, 5)});
  // A deleted record with stale tile data ahead of the live one.
  fixture::Tileset stale = FourTiles();
  // The stale pixels are all 3, so the pixel comparison below fails if the deleted record is read
  // in place of the live one.
  stale.pixels.assign(stale.pixels.size(), 3);
  f.insert(1, {fixture::kDeleted0, fixture::TileDataPayload(stale)});
  // Tile palette record ahead of the tile data, with bytes after its second table.
  fixture::RecordSpec palette = f.record_of(fixture::kTilePalette);
  palette.payload.insert(palette.payload.end(), 9, 0xab);
  f.records.erase(f.records.begin() +
                  static_cast<std::ptrdiff_t>(f.index_of(fixture::kTilePalette)));
  f.insert(0, palette);
  // A palettes record longer than the palettes it counts.
  f.record_of(fixture::kPalettes).payload.resize(200, 0x11);

  EXPECT_EQ(Classify(f, "tiles.gbr"), FileKind::kTileset);
  EXPECT_TRUE(std::equal(t.pixels.begin(), t.pixels.end(), ws->pixels.begin()));
  EXPECT_EQ(ws->tile_palettes[1], 1u);
}

TEST_F(ClassifyFileTest, ReadsOnlyTheCountedPixelsAndEntries) {
  fixture::Tileset t = FourTiles();
  t.count = 2;  // the record holds four tiles' pixels but counts two
  t.tile_palettes = std::vector<std::uint32_t>{9};
  // Both arrays start with values the file does not hold, so what the load writes, clears or
  // leaves alone can be told apart.
  ws->tile_palettes.fill(77);
  ws->pixels.fill(0xcc);
  EXPECT_EQ(Classify(fixture::MakeTileset(t), "tiles.gbr"), FileKind::kTileset);
  EXPECT_EQ(ws->tile_count, 2);
  // Two tiles of 64 pixels end at index 127. Index 128 keeps its old 0xcc although the record has
  // pixels for it, while the palette entries past the table's end are set to 0.
  EXPECT_EQ(ws->pixels[127], t.pixels[127]);
  EXPECT_EQ(ws->pixels[128], 0xcc);
  EXPECT_EQ(ws->tile_palettes[0], 9u);
  EXPECT_EQ(ws->tile_palettes[1], 0u);  // not the last folder's entry
}

// What counts is that the record is there: a table with no entries passes, whereas a missing
// record makes the file not valid.
TEST_F(ClassifyFileTest, CountsAnEmptyTilePaletteTableAsLoaded) {
  fixture::Tileset t = FourTiles();
  t.tile_palettes = std::vector<std::uint32_t>{};
  t.second_table = std::vector<std::uint32_t>{};
  EXPECT_EQ(Classify(fixture::MakeTileset(t), "tiles.gbr"), FileKind::kTileset);
}

TEST_F(ClassifyFileTest, RefusesTilesetsTheWorkspaceCannotHold) {
  struct Case {
    const char* what;
    int width, height, count;
    std::size_t entries;
    FileKind kind;
  };
  // Two limits meet here, 65536 pixels and 1024 tiles. 256 tiles of 16 x 16 are exactly 65536
  // pixels, 257 are 65792, and 1025 of 8 x 8 are 65600. 1025 tiles of 1 x 1 need few pixels and
  // are refused for their count alone.
  const Case kCases[] = {
      {"256 tiles of 16 x 16 fill the pixels exactly", 16, 16, 256, 256, FileKind::kTileset},
      {"1024 tiles of 8 x 8", 8, 8, 1024, 1024, FileKind::kTileset},
      {"257 tiles of 16 x 16", 16, 16, 257, 1, FileKind::kNotValid},
      {"1025 tiles of 8 x 8", 8, 8, 1025, 1, FileKind::kNotValid},
      {"1025 tiles of 1 x 1", 1, 1, 1025, 1, FileKind::kNotValid},
      {"1024 tiles of 1 x 1", 1, 1, 1024, 1, FileKind::kTileset},
      {"2000 tiles without pixels", 0, 8, 2000, 1, FileKind::kNotValid},
      {"1025 tile palette entries", 8, 8, 1, 1025, FileKind::kNotValid},
      {"a product that overflows 32 bits", 65535, 65535, 65535, 1, FileKind::kNotValid},
      // Sizes that are no tile: the 8x8 conversion would multiply them into gigabytes.
      {"no tiles", 8, 8, 0, 1, FileKind::kNotValid},
      {"no tiles of 65528 x 65528", 65528, 65528, 0, 1, FileKind::kNotValid},
      {"tiles of no width", 0, 8, 4, 1, FileKind::kNotValid},
      {"tiles of no height", 8, 0, 4, 1, FileKind::kNotValid},
      {"one tile larger than the Workspace", 8, 8200, 1, 1, FileKind::kNotValid},
  };
  for (const Case& c : kCases) {
    fixture::Tileset t;
    t.width = c.width;
    t.height = c.height;
    t.count = c.count;
    // Computed in 64 bits, since 65535 cubed is close to 2 to the 48th and would wrap in 32.
    const std::uint64_t bytes =
        std::uint64_t(c.width) * std::uint64_t(c.height) * std::uint64_t(c.count);
    // Near misses such as 65792 bytes get all their pixels, so they are refused for their size and
    // not for missing data. The huge sizes only claim their pixels and get 64 bytes.
    t.pixels.assign(bytes <= 70000 ? bytes : 64, 1);
    t.tile_palettes = std::vector<std::uint32_t>(c.entries, 3);
    // A refused tileset must leave the Workspace alone, and 99 is a count that no case here has.
    ws->tile_count = 99;
    EXPECT_EQ(Classify(fixture::MakeTileset(t), "tiles.gbr"), c.kind) << c.what;
    if (c.kind == FileKind::kNotValid) {
      EXPECT_EQ(ws->tile_count, 99) << c.what;
    }
  }
}

TEST_F(ClassifyFileTest, RefusesATilesetCutShort) {
  ObjectFile f(fixture::Gen::kGbo0);
  fixture::Tileset t = FourTiles();
  t.after_pixels.reset();  // the last pixel is the record's last byte
  f.add({fixture::kPalettes, fixture::PalettesPayload(t.palettes)})
      .add({fixture::kTilePalette, fixture::TilePalettePayload({1, 2, 3, 4}, {1, 2, 3, 4})})
      .add({fixture::kTileData, fixture::TileDataPayload(t)});
  // Whole, its last pixel the file's last byte, it is a tileset; a byte less, it is none.
  EXPECT_EQ(Classify(f, "tiles.gbr"), FileKind::kTileset);
  const std::size_t whole = f.bytes().size();
  f.truncate(whole - 1);
  EXPECT_EQ(Classify(f, "tiles.gbr"), FileKind::kNotValid);
  f.truncate(whole - 10);  // the last pixels are missing
  EXPECT_EQ(Classify(f, "tiles.gbr"), FileKind::kNotValid);

  ObjectFile g(fixture::Gen::kGbo0);
  g.add({fixture::kTileData, fixture::TileDataPayload(t)})
      .add({fixture::kPalettes, fixture::PalettesPayload(t.palettes)})
      .add({fixture::kTilePalette, fixture::TilePalettePayload({1, 2, 3, 4}, {})});
  EXPECT_EQ(Classify(g, "tiles.gbr"), FileKind::kTileset);
  // Without the second table's count, the first table's last entry ends at the file's last
  // byte: the entries are whole, and it is a tileset; a byte less, the last entry is cut.
  const std::size_t with_count = g.bytes().size();
  g.truncate(with_count - 2);
  EXPECT_EQ(Classify(g, "tiles.gbr"), FileKind::kTileset);
  g.truncate(with_count - 3);
  EXPECT_EQ(Classify(g, "tiles.gbr"), FileKind::kNotValid);
}

TEST_F(ClassifyFileTest, TellsMapsOfTheTilesetByASubstringOfTheirStoredName) {
  struct Case {
    std::string stored;
    FileKind kind;
  };
  // The stored name has to contain the Workspace's tiles.gbr, with case ignored. A path in front
  // or a longer name such as mytiles.gbr therefore matches, while tiles.gb is one letter short and
  // an empty name contains nothing.
  const Case kCases[] = {
      {"tiles.gbr", FileKind::kOldMap},   {"C:\\OTHER\\DIR\\TILES.GBR", FileKind::kOldMap},
      {"mytiles.gbr", FileKind::kOldMap}, {"tiles.gb", FileKind::kNotValid},
      {"other.gbr", FileKind::kNotValid}, {"", FileKind::kNotValid},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Classify(fixture::MakeOldMap(fixture::OldMapOfTiles({1}, c.stored))), c.kind)
        << c.stored;
    fixture::NewMap m = fixture::NewMapOfTiles({1}, c.stored);
    // These bytes lie in the name field behind the end of the name. If they were read, other.gbr
    // would match through them.
    m.name_tail = {'T', 'I', 'L', 'E', 'S', '.', 'G', 'B', 'R', 0xff};  // never part of the name
    // New maps follow the same rule, so the old map's expected result is carried over with only
    // the kind changed.
    const FileKind new_kind = c.kind == FileKind::kOldMap ? FileKind::kNewMap : FileKind::kNotValid;
    EXPECT_EQ(Classify(fixture::MakeNewMap(m)), new_kind) << c.stored;
  }
}

TEST_F(ClassifyFileTest, NeedsTheMapPropertiesRecord) {
  ObjectFile old_map = fixture::MakeOldMap(fixture::OldMapOfTiles({1}, "tiles.gbr"));
  old_map.records.erase(old_map.records.begin() +
                        static_cast<std::ptrdiff_t>(old_map.index_of(fixture::kOldMapProperties)));
  EXPECT_EQ(Classify(old_map), FileKind::kNotValid);

  ObjectFile new_map = fixture::MakeNewMap(fixture::NewMapOfTiles({1}, "tiles.gbr"));
  new_map.records.erase(new_map.records.begin() +
                        static_cast<std::ptrdiff_t>(new_map.index_of(fixture::kMapProperties)));
  EXPECT_EQ(Classify(new_map), FileKind::kNotValid);
  // Both maps name the right tileset and use tile 1, but a map that is not valid must not mark
  // anything.
  EXPECT_TRUE(UsedTiles().empty());
}

TEST_F(ClassifyFileTest, MarksTheTilesOfAnOldMap) {
  // Tiles 1024 and 0x8003 are past the last tile and are skipped, not cut down: keeping only the
  // low bits of 0x8003 would mark tile 3.
  fixture::OldMap m = fixture::OldMapOfTiles({0, 9, 5, 1023, 1024, 0x8003, 9}, "tiles.gbr");
  EXPECT_EQ(Classify(fixture::MakeOldMap(m)), FileKind::kOldMap);
  EXPECT_EQ(UsedTiles(), (std::vector<int>{0, 5, 9, 1023}));
  // Skipped and repeated cells count as progress too, so seven cells give seven steps.
  EXPECT_EQ(readout.ranges, (std::vector<std::uint16_t>{7}));
  EXPECT_EQ(readout.steps, 7);
  EXPECT_EQ(readout.position, 0);

  // Marks are only added, so several maps can gather their tiles in one Workspace.
  EXPECT_EQ(Classify(fixture::MakeOldMap(m)), FileKind::kOldMap);  // twice: the same marks
  EXPECT_EQ(UsedTiles(), (std::vector<int>{0, 5, 9, 1023}));
}

TEST_F(ClassifyFileTest, ReadsExactlyTheCellsOfAnOldMap) {
  fixture::OldMap m = fixture::OldMapOfTiles({2}, "tiles.gbr");
  ObjectFile f = fixture::MakeOldMap(m);
  Bytes& payload = f.record_of(fixture::kOldMap).payload;
  // The 16 bytes after the cells, and a record longer than needed, hold small numbers.
  std::fill(payload.end() - 16, payload.end(), 0);
  payload[payload.size() - 16] = 7;
  payload.insert(payload.end(), {8, 0, 0, 0});
  EXPECT_EQ(Classify(f), FileKind::kOldMap);
  EXPECT_EQ(UsedTiles(), (std::vector<int>{2}));
}

// An empty map is valid and marks nothing, unlike a tileset with a zero width, height or count,
// which is refused.
TEST_F(ClassifyFileTest, TakesAMapWithNoCells) {
  fixture::OldMap m;
  m.width = 0;
  m.height = 5;
  EXPECT_EQ(Classify(fixture::MakeOldMap(m)), FileKind::kOldMap);
  fixture::NewMap n;
  n.width = 7;
  n.height = 0;
  EXPECT_EQ(Classify(fixture::MakeNewMap(n)), FileKind::kNewMap);
  EXPECT_TRUE(UsedTiles().empty());
}

TEST_F(ClassifyFileTest, MarksTheTilesOfANewMap) {
  // 258 does not fit in a byte, so the upper part of the tile number has to be read as well. The
  // flips and low bits set below share the cell with the number and must not change it.
  fixture::NewMap m = fixture::NewMapOfTiles({258, 3, 1024, 0xffff, 3}, "tiles.gbr");
  m.cells[0].hflip = true;
  m.cells[1].vflip = true;
  m.cells[1].low_bits = 0x3f;
  ObjectFile f = fixture::MakeNewMap(m);
  // The tile data comes after the properties and the property data, and runs on past w x h.
  f.move(f.index_of(fixture::kMapTileData), f.records.size() - 1);
  f.records.back().payload.insert(f.records.back().payload.end(), {0, 0, 7});
  EXPECT_EQ(Classify(f), FileKind::kNewMap);
  EXPECT_EQ(UsedTiles(), (std::vector<int>{3, 258}));
  // Five cells by width and height; the bytes added to the record give no further step and leave
  // tile 7 unmarked.
  EXPECT_EQ(readout.ranges, (std::vector<std::uint16_t>{5}));
  EXPECT_EQ(readout.steps, 5);
}

// Name and size are taken separately: one map record naming the tileset is enough, even if a later
// one names another, but the last record sets the size. Its width of 2 leaves the third cell, tile
// 6, unmarked.
TEST_F(ClassifyFileTest, TakesTheSizeOfTheLastMapRecord) {
  fixture::NewMap m = fixture::NewMapOfTiles({4, 5, 6}, "tiles.gbr");
  ObjectFile f = fixture::MakeNewMap(m);
  fixture::NewMap small = m;
  small.width = 2;
  small.tileset = "unrelated.gbr";
  f.add({fixture::kMap, fixture::MapRecordPayload(small)});
  EXPECT_EQ(Classify(f), FileKind::kNewMap);  // the first map record named the tileset
  EXPECT_EQ(UsedTiles(), (std::vector<int>{4, 5}));
}

// A count past the bar's 16 bits is scaled, so that the bar fills once rather than wrapping
// (65546 cells made a range of 10, 65536 one of 0).
TEST_F(ClassifyFileTest, ScalesProgressRangesPastTheBarsSixteenBits) {
  struct Case {
    std::size_t cells;
    std::uint16_t range;
  };
  for (const Case c :
       {Case{65535, 65535}, Case{65536, 32768}, Case{65546, 32773}, Case{1024 * 1024, 61680}}) {
    std::vector<std::uint16_t> tiles(c.cells, 1);
    readout = {};
    EXPECT_EQ(Classify(fixture::MakeNewMap(fixture::NewMapOfTiles(tiles, "tiles.gbr"))),
              FileKind::kNewMap);
    EXPECT_EQ(readout.ranges, (std::vector<std::uint16_t>{c.range})) << c.cells;
    EXPECT_EQ(readout.steps, c.range) << c.cells;  // from empty to full
  }
}

TEST_F(ClassifyFileTest, SurvivesHostileSizesAndLengths) {
  // Sizes far beyond the file: the cells run on through the later records, as the format has
  // it, and the marking ends quickly at the file's end.
  ObjectFile n = fixture::MakeNewMap(fixture::NewMapOfTiles({6}, "tiles.gbr"));
  Bytes& map = n.record_of(fixture::kMap).payload;
  // These eight bytes of the map record hold the width and height.
  std::fill(map.begin() + 128, map.begin() + 136, 0xff);
  EXPECT_EQ(Classify(n), FileKind::kNewMap);
  fixture::OldMap o = fixture::OldMapOfTiles({7}, "tiles.gbr");
  ObjectFile f = fixture::MakeOldMap(o);
  Bytes& head = f.record_of(fixture::kOldMap).payload;
  // The old map keeps its sizes in these four bytes of its record, and byte 34, changed further
  // down, is the length of the tileset name.
  head[30] = head[31] = head[32] = head[33] = 0xff;
  EXPECT_EQ(Classify(f), FileKind::kOldMap);
  // Each mark comes from a different file, tile 6 from the new map and tile 7 from the old one.
  // Both real cells were read before the oversized maps ran out of file.
  EXPECT_EQ(ws->tile_used[6], 1);
  EXPECT_EQ(ws->tile_used[7], 1);

  // A length past the end of the file, and a name length byte above 127.
  ObjectFile g = fixture::MakeOldMap(fixture::OldMapOfTiles({1}, "tiles.gbr"));
  g.record_of(fixture::kOldMap).payload[34] = 0xff;
  // The properties record claims more bytes than the file has, yet it still counts as present.
  g.record_of(fixture::kOldMapProperties).stated_length = 0xffffffffu;
  EXPECT_EQ(Classify(g), FileKind::kOldMap);
}

TEST_F(ClassifyFileTest, LoadsOnlyATilesetItIsAskedToLoad) {
  ASSERT_EQ(Classify(fixture::MakeTileset(FourTiles()), "tiles.gbr"), FileKind::kTileset);
  // A copy of the whole array, compared at the end to show that none of the three files below
  // changed a pixel.
  const auto pixels = ws->pixels;
  fixture::Tileset other;
  other.width = 16;
  other.height = 16;
  other.pixels.assign(256, 3);
  other.tile_palettes = std::vector<std::uint32_t>{5};

  // An old map that also holds tileset records.
  ObjectFile map = fixture::MakeOldMap(fixture::OldMapOfTiles({1}, "tiles.gbr"));
  // The tileset records come behind the map's own, and the file still counts as a map; its tiles
  // must not replace those already loaded.
  for (const fixture::RecordSpec& r : fixture::MakeTileset(other).records) map.add(r);
  EXPECT_EQ(Classify(map), FileKind::kOldMap);
  // A file with tile records that is no tileset.
  ObjectFile broken = fixture::MakeTileset(other);
  broken.records.erase(broken.records.begin() +
                       static_cast<std::ptrdiff_t>(broken.index_of(fixture::kPalettes)));
  EXPECT_EQ(Classify(broken), FileKind::kNotValid);
  // A tileset saved under a map's name, classified as the scan classifies maps.
  fixture::MakeTileset(other).write(dir / "copy.gbm");
  // With kKeep the file is still recognised as a tileset, but its tiles stay out of the Workspace.
  EXPECT_EQ(ClassifyFile(dir.folder(), "copy.gbm", *ws, readout, TilesetLoad::kKeep),
            FileKind::kTileset);

  // All values are those of the first tileset; the other one would have given a width of 16, one
  // tile and a palette entry of 5.
  EXPECT_EQ(ws->tile_width, 8);
  EXPECT_EQ(ws->tile_count, 4);
  EXPECT_EQ(ws->tile_palettes[0], 0u);
  EXPECT_EQ(ws->pixels, pixels);
}

// Covers a file that ends within the four-byte mark, one with a different mark and one that does
// not exist. Each is reported as not valid, and the progress position stays at 0.
TEST_F(ClassifyFileTest, RejectsWhatIsNoObjectFile) {
  dir.write_text("text.gbm", "GBO");
  EXPECT_EQ(ClassifyFile(dir.folder(), "text.gbm", *ws, readout), FileKind::kNotValid);
  dir.write_text("riff.gbm", "RIFF....WAVE");
  EXPECT_EQ(ClassifyFile(dir.folder(), "riff.gbm", *ws, readout), FileKind::kNotValid);
  EXPECT_EQ(ClassifyFile(dir.folder(), "missing.gbm", *ws, readout), FileKind::kNotValid);
  EXPECT_EQ(readout.position, 0);
  // A GBO1 file is never a tileset, a GBO0 file never a new map.
  ObjectFile as_new = fixture::MakeTileset(FourTiles());
  as_new.magic("GBO1");
  EXPECT_EQ(Classify(as_new, "tiles.gbr"), FileKind::kNotValid);
}

}  // namespace
}  // namespace pixolan
