/*
 * Drives OptimizeFile over tilesets and maps built in memory and compares the bytes it writes, or
 * the messages it leaves, with expectations made by the same record builders. A test sets its
 * options first, then calls Load, which fills the workspace and merges repeated tiles, and then
 * Optimize, which puts the input in a temporary folder and returns the output. The order matters:
 * merging reads the options, and both the tile cutting and the cell rewriting are worked out from
 * the options and the merged workspace. The refusal tests build their own job, so that they can
 * look at the messages and at what stays on disk.
 */
#include "optimizer/optimize_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "optimizer/redundancy.h"
#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::ObjectFile;
using fixture::RecordSpec;

// An 8 x 8 tile of one colour index at every pixel but a marked first row, so that mirror
// images differ.
Bytes Tile(std::uint8_t colour, std::uint8_t mark) {
  // The first two pixels always differ from each other, so they cannot both equal the colour, and
  // the tile can never be its own mirror image. Tile(2, 3) starts with the row 3 2 2 2 2 2 2 2,
  // whose mirror is 2 2 2 2 2 2 2 3.
  Bytes t(64, colour);
  t[0] = mark;
  t[1] = static_cast<std::uint8_t>(mark ^ 1);
  return t;
}
// Reverses each row of w pixels and leaves the order of the rows alone. The defaults suit 8 x 8
// tiles; a larger tile must pass its own size, or the rows would be cut in the wrong places.
Bytes HFlip(const Bytes& t, int w = 8, int h = 8) {
  Bytes out(t.size());
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c)
      out[static_cast<std::size_t>(r * w + c)] = t[static_cast<std::size_t>(r * w + w - 1 - c)];
  }
  return out;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Takes the file by value, so the caller's object stays unfrozen unless the result is assigned
// back to it.
ObjectFile WithExtras(ObjectFile f) { return f.freeze_headers(); }

class OptimizeFileTest : public ::testing::Test {
 protected:
  OptimizeFileTest() : ws(std::make_unique<Workspace>()) {}

  // Loads the tileset as a scan would and runs the redundancy removal.
  void Load(const fixture::Tileset& t) {
    // Stands in for the scan: both names must be set here because no file is read to fill the
    // workspace.
    ws->tileset_name = ws->tileset_file = "tiles.gbr";
    ws->tile_width = t.width;
    ws->tile_height = t.height;
    ws->tile_count = t.tile_count();
    std::copy(t.pixels.begin(), t.pixels.end(), ws->pixels.begin());
    // A tileset without palettes of its own gets palette 0 for its tiles.
    const auto palettes = t.tile_palettes.value_or(std::vector<std::uint32_t>(t.pixels.size(), 0));
    std::copy(palettes.begin(), palettes.end(), ws->tile_palettes.begin());
    // Every tile counts as used, so a tile can only go because it repeats another one.
    ws->tile_used.fill(1);
    // The merging reports to a readout of its own; its ranges and texts would otherwise mix with
    // those of OptimizeFile, which the tests compare exactly.
    fixture::RecordingReadout quiet;
    RemoveRedundantTiles(options, *ws, quiet);
  }
  // The optimized file; with written false, checks that there is none.
  Bytes Optimize(const ObjectFile& input, const std::string& name, bool written = true) {
    input.write(dir / name);
    const Folder folder = dir.folder();
    folder.create_folder("optimized");
    RunOutputs outputs(folder, prompts);
    // Built anew at each call from the current options and workspace, so one loaded tileset can
    // serve several files, as when a test optimizes the tileset and then a map.
    const OptimizeJob job{{options, *ws, folder, readout, prompts, outputs},
                          SplitFor(options, *ws),
                          CellRewrites(options, *ws)};
    unknown = OptimizeFile(job, "optimized/" + name, name, name);
    if (!written) {
      EXPECT_FALSE(dir.exists("optimized/" + name)) << name;
      return {};
    }
    return dir.read("optimized/" + name);
  }

  fixture::TempFolder dir;
  std::unique_ptr<Workspace> ws;
  Options options;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  // What the last Optimize returned: the number of cells that name no tile of the tileset.
  std::uint64_t unknown = 0;
};

TEST_F(OptimizeFileTest, KeepsOnlyTheSurvivorsOfATileset) {
  // Ten tiles; 2 and 3 repeat 0 and 1, 5 and 6 repeat 4, 8 and 9 repeat 7: survivors 0, 1, 4, 7.
  const Bytes t0 = Tile(0, 1), t1 = Tile(1, 2), t4 = Tile(2, 3), t7 = Tile(3, 0);
  fixture::Tileset set;
  set.pixels = Cat({t0, t1, t0, t1, t4, t4, t4, t7, t7, t7});
  set.tile_palettes = std::vector<std::uint32_t>{10, 11, 10, 11, 14, 14, 14, 17, 17, 17};
  // Twenty to twenty-nine are all different, so the expected 20, 21, 24, 27 show that each
  // survivor keeps the entry of its own old number, not the entry at its new place.
  set.second_table = std::vector<std::uint32_t>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
  set.after_pixels = 0x5a;
  options.same_palette_redundancy = true;
  Load(set);
  // The expected file below rests on these four survivors, so the test stops here if the merging
  // gave another number.
  ASSERT_EQ(ws->used_count, 4);

  ObjectFile input = fixture::MakeTileset(set);
  input.insert(2, {fixture::kDeleted0, Bytes(9, 0xdd)});
  // A record of a kind the optimizer does not rewrite; it stays in the expected file and so must
  // come through byte for byte.
  input.add({77, Bytes{1, 2, 3}});
  input = WithExtras(input);

  ObjectFile expected = input;
  expected.records.erase(expected.records.begin() + 2);  // the deleted record is left out
  fixture::Tileset kept = set;
  kept.pixels = Cat({t0, t1, t4, t7});
  expected.record_of(fixture::kTileData).payload = fixture::TileDataPayload(kept);
  expected.record_of(fixture::kTilePalette).payload =
      fixture::TilePalettePayload({10, 11, 14, 17}, {20, 21, 24, 27});
  EXPECT_TRUE(fixture::SameBytes(Optimize(input, "tiles.gbr"), expected.bytes()));
  // Four tiles of 64 pixels are 256 bytes, and 41 more belong to the record: 297 in all. The
  // number is spelled out so that the size does not rest on the builder alone.
  EXPECT_EQ(expected.record_of(fixture::kTileData).payload.size(), 4u * 64 + 41);
  EXPECT_EQ(readout.ranges, (std::vector<std::uint16_t>{10, 20}));
  EXPECT_EQ(readout.position, 0);
}

TEST_F(OptimizeFileTest, RewritesOldMapCells) {
  const Bytes a = Tile(0, 1), b = Tile(1, 2), c = Tile(2, 3);
  fixture::Tileset set;
  set.pixels = Cat({a, b, c, HFlip(c)});
  set.tile_palettes = std::vector<std::uint32_t>{0x00010000, 1, 0x00070002, 3};
  options.same_palette_redundancy = true;
  // Tiles 2 and 3 carry different palettes, so merging the mirrored pair takes this option as well
  // as the horizontal flip one.
  options.different_palette_redundancy = true;
  options.hflip_redundancy = true;
  options.copy_palette_properties = true;
  Load(set);
  ASSERT_EQ(ws->tile_relocation[3], 2);

  fixture::OldMap map;
  map.width = 4;
  map.height = 1;
  map.tileset = "tiles.gbr";
  // A cell lists tile, palette, horizontal flip, vertical flip, priority and six further bytes.
  // The starting palette 9 belongs to no tile, so a cell that still has it was not given one. The
  // third cell's odd flip value 7 must survive, since its tile was not mirrored.
  map.cells = {{3, 9, 1, 0, 1, {1, 2, 3, 4, 5, 6}},  // stored mirrored: comes out unmirrored
               {3, 9, 0, 5, 0},                      // comes out mirrored; vflip kept
               {1, 9, 7, 0, 0},
               {4000, 9, 1, 1, 0}};  // names no tile: kept as it is
  ObjectFile input = WithExtras(fixture::MakeOldMap(map));
  fixture::OldMap out = map;
  // Palettes come from each cell's old tile, also where it was merged into another.
  out.cells = {
      {2, 3, 0, 0, 1, {1, 2, 3, 4, 5, 6}}, {2, 3, 1, 5, 0}, {1, 1, 7, 0, 0}, {4000, 9, 1, 1, 0}};
  ObjectFile expected = input;
  expected.record_of(fixture::kOldMap).payload = fixture::OldMapPayload(out);
  Bytes& properties = expected.record_of(fixture::kOldMapProperties).payload;
  const std::pair<std::string, std::uint8_t> kFixed[] = {
      {"palette", 7}, {"hflip", 1}, {"vflip", 1}, {"priority", 1}};
  // A definition takes 28 bytes: a zero, the length of the name, the name padded to 22 bytes, then
  // a value of four bytes. They follow the first 4 bytes of the payload, so the definition for k =
  // 3 fills bytes 88 to 115.
  for (std::size_t k = 0; k < 4; ++k) {
    Bytes definition = {0, static_cast<std::uint8_t>(kFixed[k].first.size())};
    const Bytes name = fixture::Padded(kFixed[k].first, 22);
    definition.insert(definition.end(), name.begin(), name.end());
    definition.insert(definition.end(), {kFixed[k].second, 0, 0, 0});
    std::copy(definition.begin(), definition.end(),
              properties.begin() + 4 + 28 * static_cast<std::ptrdiff_t>(k));
  }
  EXPECT_TRUE(fixture::SameBytes(Optimize(input, "m.gbm"), expected.bytes()));
  EXPECT_EQ(unknown, 1u);
  EXPECT_EQ(readout.text(TextArea::kOptimization),
            "maps are using 3/4 tiles\r\noptimizing map: optimized/m.gbm\r\n4x1 map");
}

TEST_F(OptimizeFileTest, WritesOnlyTheDefinitionsACountHolds) {
  fixture::Tileset set;
  set.pixels = Tile(0, 1);
  Load(set);
  fixture::OldMap map;
  map.property_count = 2;
  ObjectFile input = fixture::MakeOldMap(map);
  const Bytes before = input.record_of(fixture::kOldMapProperties).payload;
  const Bytes output = Optimize(input, "m.gbm");
  // The property record ends the file, so its payload is the last before.size() bytes of the
  // output.
  const Bytes after(output.end() - static_cast<std::ptrdiff_t>(before.size()), output.end());
  // The first name starts after the 4 leading bytes and 2 bytes of its definition, at 6; the
  // second is 28 further on, at 34. A third definition would start at 4 + 2 * 28 = 60, and from
  // there nothing may change.
  EXPECT_EQ(std::string(after.begin() + 6, after.begin() + 13), "palette");
  EXPECT_EQ(std::string(after.begin() + 34, after.begin() + 39), "hflip");
  EXPECT_TRUE(
      std::equal(after.begin() + 60, after.end(), before.begin() + 60));  // the rest as read
}

TEST_F(OptimizeFileTest, CutsTilesAndMapsInto8x8) {
  // Two 16 x 16 tiles, the second the first mirrored left to right.
  Bytes tile(256);
  // Each quarter gets one colour: 0 top left, 1 top right, 2 bottom left, 3 bottom right. Pixel
  // 128, for one, is row 8, column 0, and gets 2.
  for (std::size_t i = 0; i < 256; ++i)
    tile[i] = static_cast<std::uint8_t>((i / 16 / 8) * 2 + (i % 16) / 8);
  // One odd pixel gives the top left piece a left and a right side.
  tile[0] = 3;
  fixture::Tileset set;
  set.width = set.height = 16;
  set.pixels = Cat({tile, HFlip(tile, 16, 16)});
  set.tile_palettes = std::vector<std::uint32_t>{6, 6};
  options.same_palette_redundancy = options.hflip_redundancy = options.convert_to_8x8 = true;
  Load(set);

  // The tileset: one survivor cut into pieces 0 top left, 1 bottom left, 2 top right, 3 bottom
  // right.
  const Bytes tiles = Optimize(WithExtras(fixture::MakeTileset(set)), "tiles.gbr");
  fixture::Tileset cut;
  // Walks the left half from top to bottom and then the right half, eight pixels at a time, which
  // yields the pieces in the order 0, 1, 2, 3. With a = 1 and r = 8 the copy starts at pixel 136,
  // the corner of piece 3.
  for (int a = 0; a < 2; ++a) {
    for (int r = 0; r < 16; ++r) {
      cut.pixels.insert(cut.pixels.end(), tile.begin() + r * 16 + a * 8,
                        tile.begin() + r * 16 + a * 8 + 8);
    }
  }
  cut.tile_palettes = std::vector<std::uint32_t>{6, 6, 6, 6};
  cut.second_table = std::vector<std::uint32_t>{1, 1, 1, 1};
  ObjectFile expected = WithExtras(fixture::MakeTileset(set));
  Bytes data = fixture::TileDataPayload(cut);
  expected.record_of(fixture::kTileData).payload = data;
  expected.record_of(fixture::kTilePalette).payload =
      fixture::TilePalettePayload({6, 6, 6, 6}, {1, 1, 1, 1});
  EXPECT_TRUE(fixture::SameBytes(tiles, expected.bytes()));
  // Cutting reorders pixels without adding any: four pieces of 64 are the 256 pixels of the one
  // survivor.
  EXPECT_EQ(data.size(), 16u * 16 + 41);

  // A 2 x 1 map: the mirrored cell shows its pieces in mirrored places.
  fixture::OldMap map;
  map.width = 2;
  map.height = 1;
  map.cells = {{0, 0, 0, 0}, {1, 0, 0, 0}};
  fixture::OldMap grown = map;
  grown.width = 4;
  grown.height = 2;
  // Two rows of four cells, each a tile, a palette and a horizontal flip. The plain cell shows 0 2
  // over 1 3. The mirrored one swaps its columns and flips each piece as well: 2 0 over 3 1, all
  // with the flip set.
  grown.cells = {{0}, {2}, {2, 0, 1}, {0, 0, 1}, {1}, {3}, {3, 0, 1}, {1, 0, 1}};
  const Bytes expected_map = fixture::OldMapPayload(grown);
  const ObjectFile input = WithExtras(fixture::MakeOldMap(map));
  const Bytes output = Optimize(input, "m.gbm");
  // The offset is taken from the input but used in the output, which works because what precedes
  // the map's payload keeps its length.
  const std::size_t at = input.payload_offset(1);
  // Stops the test on a short output, where the iterators below would run past the end.
  ASSERT_GE(output.size(), at + expected_map.size());
  EXPECT_TRUE(fixture::SameBytes(
      Bytes(output.begin() + static_cast<std::ptrdiff_t>(at),
            output.begin() + static_cast<std::ptrdiff_t>(at + expected_map.size())),
      expected_map));
  EXPECT_EQ(readout.text(TextArea::kOptimization),
            "maps are using 1/2 tiles\r\noptimizing map: optimized/m.gbm\r\n2x1 map->4x2 map");
}

// A map that claims cells or property values its file does not hold would keep its old tile
// numbers beside the renumbered tileset: it is reported and not written, and the output an
// earlier run left for it is removed.
TEST_F(OptimizeFileTest, WritesNoMapWhoseFileDoesNotHoldWhatItClaims) {
  fixture::Tileset set;
  set.pixels = Cat({Tile(1, 0), Tile(2, 0)});
  Load(set);
  ObjectFile old_cut = fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1, 1}, "tiles.gbr"));
  // The old map's cells follow its 162-byte head: 2 of its 3 cells stay, and 5 bytes.
  old_cut.truncate(old_cut.payload_offset(old_cut.index_of(fixture::kOldMap)) + 162 + 37);
  ObjectFile old_huge = fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr"));
  Bytes& head = old_huge.record_of(fixture::kOldMap).payload;
  // Both sides still fit in 16 bits, but at 16 bytes a cell the map would take over 68 billion
  // bytes. It is therefore refused as too large, not as incomplete.
  head[30] = head[31] = head[32] = head[33] = 0xff;  // 65535 x 65535 cells
  fixture::NewMap three = fixture::NewMapOfTiles({0, 1, 1}, "tiles.gbr");
  ObjectFile new_cut = fixture::MakeNewMap(three);
  new_cut.record_of(fixture::kMapTileData).payload.resize(4);  // one cell and a byte
  // Three cells of 3 bytes are stated, 4 bytes are there. The record is then moved to the end, so
  // that no later record's bytes can stand in for the missing ones.
  new_cut.record_of(fixture::kMapTileData).stated_length = 9;
  new_cut.move(new_cut.index_of(fixture::kMapTileData), new_cut.records.size() - 1);
  fixture::NewMap planes = three;
  planes.properties = {{"blocking", 1}};
  ObjectFile new_planes = fixture::MakeNewMap(planes);
  // One property over three cells needs three values of 2 bytes; 4 bytes hold two of them. The
  // cells themselves are complete, so the complaint must be about property values.
  new_planes.record_of(fixture::kMapPropertyData).payload.resize(4);
  new_planes.record_of(fixture::kMapPropertyData).stated_length = 6;
  new_planes.move(new_planes.index_of(fixture::kMapPropertyData), new_planes.records.size() - 1);

  struct Case {
    const char* name;
    ObjectFile file;
    const char* caption;
    const char* message;
  };
  const Case cases[] = {
      {"old_cut.gbm", old_cut, "incomplete file",
       "old_cut.gbm: the map claims 3 cells, the file holds 2 of them; optimized/old_cut.gbm is "
       "not written"},
      {"old_huge.gbm", old_huge, "map too large",
       "optimized/old_huge.gbm: the optimized map would be 65535x65535 cells, more than the file "
       "format can hold; it is not written"},
      {"new_cut.gbm", new_cut, "incomplete file",
       "new_cut.gbm: the map claims 3 cells, the file holds 1 of them; optimized/new_cut.gbm is "
       "not written"},
      {"new_planes.gbm", new_planes, "incomplete file",
       "new_planes.gbm: the map claims 3 property values, the file holds 2 of them; "
       "optimized/new_planes.gbm is not written"},
  };
  for (const Case& c : cases) {
    // Each case must leave exactly one message, so those of the case before are dropped first.
    prompts.messages.clear();
    dir.write(std::string("optimized/") + c.name, Bytes{'o', 'l', 'd'});
    c.file.write(dir / c.name);
    const Folder folder = dir.folder();
    RunOutputs outputs(folder, prompts);
    const OptimizeJob job{
        {options, *ws, folder, readout, prompts, outputs}, {}, CellRewrites(options, *ws)};
    OptimizeFile(job, std::string("optimized/") + c.name, c.name, c.name);
    EXPECT_EQ(prompts.messages,
              (std::vector<std::pair<std::string, std::string>>{{c.caption, c.message}}));
    EXPECT_FALSE(dir.exists(std::string("optimized/") + c.name)) << c.name;
    // The folder must be wholly empty: a partly written file under another name would show up here
    // too.
    EXPECT_TRUE(fixture::Snapshot(dir / "optimized").empty()) << c.name;
  }
}

TEST_F(OptimizeFileTest, ReportsFilesThatCannotBeOpened) {
  fixture::Tileset set;
  set.pixels = Tile(0, 1);
  Load(set);
  const Folder folder = dir.folder();
  RunOutputs outputs(folder, prompts);
  const OptimizeJob job{
      {options, *ws, folder, readout, prompts, outputs}, {}, CellRewrites(options, *ws)};
  OptimizeFile(job, "optimized/missing.gbm", "missing.gbm", "missing.gbm");
  fixture::MakeOldMap({}).write(dir / "m.gbm");
  // The input of this second call exists and opens, so the message can only concern the output's
  // path.
  dir.write("no-folder", {1});  // a file where the output's folder would be
  OptimizeFile(job, "no-folder/m.gbm", "m.gbm", "m.gbm");
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {"could not open", "missing.gbm: No such file or directory"},
                {"could not open", "no-folder/m.gbm: a link or no folder on the way to it"}}));
  EXPECT_FALSE(dir.exists("optimized/missing.gbm"));
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST_F(OptimizeFileTest, WritesNoMapTheFormatCannotHoldAfterTheConversion) {
  fixture::Tileset set;
  set.width = set.height = 16;
  set.pixels.assign(256, 1);
  // With 16 x 16 tiles each cell turns into 2 x 2 cells, which doubles both sides of a map.
  options.convert_to_8x8 = true;
  Load(set);
  // 1 x 32768 cells become 2 x 65536: more than the old map's 16-bit height.
  fixture::OldMap tall;
  tall.width = 1;
  tall.height = 32768;
  Optimize(fixture::MakeOldMap(tall), "old.gbm", false);
  // 2^31 cells wide and none high become 2^32: more than the new map's 32-bit width.
  fixture::NewMap wide;
  wide.width = 0x80000000u;
  // With no rows there are no cells to store, so it is the width alone that breaks the limit.
  wide.height = 0;
  Optimize(fixture::MakeNewMap(wide), "new.gbm", false);
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {"map too large",
                 "optimized/old.gbm: the optimized map would be 2x65536 cells, more than the file "
                 "format can hold; it is not written"},
                {"map too large",
                 "optimized/new.gbm: the optimized map would be 4294967296x0 cells, more than the "
                 "file format can hold; it is not written"}}));
}
}  // namespace
}  // namespace pixolan
