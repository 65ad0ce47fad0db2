#include "optimizer/new_map_rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "optimizer/redundancy.h"
#include "session/session.h"
#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::ObjectFile;

class NewMapRewriteTest : public ::testing::Test {
 protected:
  NewMapRewriteTest() : ws(std::make_unique<Workspace>()) {
    // Two 16 x 16 tiles (the second the first mirrored left to right) and a third of its own.
    ws->tileset_name = "tiles.gbr";
    ws->tile_width = ws->tile_height = 16;
    ws->tile_count = 3;
    for (std::size_t i = 0; i < 256; ++i) {
      ws->pixels[i] = static_cast<std::uint8_t>(i % 16 < 4 ? 1 : 0);
      ws->pixels[256 + i] = static_cast<std::uint8_t>(i % 16 >= 12 ? 1 : 0);
      ws->pixels[512 + i] = 2;
    }
    ws->tile_palettes[0] = 0x00050004;
    ws->tile_palettes[1] = 6;
    ws->tile_palettes[2] = 7;
    ws->tile_used.fill(1);
    options.same_palette_redundancy = options.different_palette_redundancy = true;
    options.hflip_redundancy = true;
  }
  Bytes Rewrite(const ObjectFile& input) {
    fixture::RecordingReadout quiet;
    RemoveRedundantTiles(options, *ws, quiet);
    input.write(dir / "m.gbm");
    const Folder folder = dir.folder();
    RunOutputs outputs(folder, prompts);
    const OptimizeJob job{{options, *ws, folder, readout, prompts, outputs},
                          SplitFor(options, *ws),
                          CellRewrites(options, *ws)};
    File in = *folder.open_for_reading("m.gbm");
    {
      OutputFile out = *folder.create_output("out.gbm");
      out.file().write_at(0, "GBO1", 4);
      rewritten = RewriteNewMap(in, out.file(), job, "optimized/m.gbm");
      unknown = rewritten.unknown;
      EXPECT_TRUE(out.commit());
    }
    return dir.read("out.gbm");
  }
  static fixture::NewMap TwoCells() {
    fixture::NewMap m = fixture::NewMapOfTiles({1, 2}, "C:\\x\\tiles.gbr");
    m.cells[0].low_bits = 0x15;
    return m;
  }

  fixture::TempFolder dir;
  std::unique_ptr<Workspace> ws;
  Options options;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  std::uint64_t unknown = 0;
  Rewritten rewritten;
};

TEST_F(NewMapRewriteTest, AddsPaletteAndPriorityAndMovesThePropertyDataLast) {
  fixture::NewMap m = TwoCells();
  m.properties = {{"speed", 3, 0xabcd}};
  m.planes = {{5, 6}};
  ObjectFile input = fixture::MakeNewMap(m);
  input.insert(3, {fixture::kDeleted1, Bytes(7, 1)});
  input.freeze_headers();

  fixture::NewMap out = m;
  out.tileset = "tiles.gbr";
  out.cells = {{0, true, false, 0x15}, {1}};  // tile 1 was tile 0 mirrored: the flag turns over
  out.properties = {{"speed", 3, 0}, {"palette", 7}, {"priority", 1}};
  out.planes = {{5, 6}, {6, 7}, {0, 0}};
  ObjectFile expected = input;
  expected.records.erase(expected.records.begin() + 3);
  expected.record_of(fixture::kMap).payload = fixture::MapRecordPayload(out);
  // The old name's bytes after the new zero stay as they were.
  Bytes& map = expected.record_of(fixture::kMap).payload;
  const std::string old_name = "C:\\x\\tiles.gbr";
  std::copy(old_name.begin() + 10, old_name.end(), map.begin() + 140 + 10);
  expected.record_of(fixture::kMapTileData).payload = fixture::MapTileDataPayload(out);
  expected.record_of(fixture::kMapProperties).payload =
      fixture::MapPropertiesPayload(out.properties);
  expected.record_of(fixture::kMapPropertyData).payload = fixture::MapPropertyDataPayload(out);
  expected.move(expected.index_of(fixture::kMapPropertyData), expected.records.size() - 1);
  EXPECT_TRUE(fixture::SameBytes(Rewrite(input), expected.bytes()));
  EXPECT_EQ(readout.texts(TextArea::kOptimization),
            (std::vector<std::string>{
                "maps are using 2/3 tiles\r\noptimizing map: optimized/m.gbm\r\n2x1 map"}));
}

TEST_F(NewMapRewriteTest, CopiesDefinedPropertiesUnlessPalettesAreCopied) {
  fixture::NewMap m = TwoCells();
  m.properties = {{"priority", 1, 9}, {"palette", 7, 9}, {"palette", 6}};  // the last is no palette
  m.planes = {{1, 0}, {3, 4}, {8, 8}};
  for (bool copy : {false, true}) {
    options.copy_palette_properties = copy;
    const Bytes output = Rewrite(fixture::MakeNewMap(m));
    fixture::NewMap out = m;
    out.cells = {{0, true, false, 0x15}, {1}};
    out.properties = {{"priority", 1}, {"palette", 7}, {"palette", 6}};
    out.planes = {
        {1, 0}, copy ? std::vector<std::uint16_t>{6, 7} : std::vector<std::uint16_t>{3, 4}, {8, 8}};
    const Bytes planes = fixture::MapPropertyDataPayload(out);
    EXPECT_TRUE(fixture::SameBytes(
        Bytes(output.end() - static_cast<std::ptrdiff_t>(planes.size()), output.end()), planes))
        << "copy " << copy;
    const Bytes definitions = fixture::MapPropertiesPayload(out.properties);
    EXPECT_NE(std::search(output.begin(), output.end(), definitions.begin(), definitions.end()),
              output.end());
  }
}

TEST_F(NewMapRewriteTest, GrowsCellsAndPlanesUnderThe8x8Conversion) {
  options.convert_to_8x8 = true;
  fixture::NewMap m = TwoCells();
  m.cells.push_back({4000, false, true});  // names no tile
  m.width = 3;
  m.properties = {{"palette", 7}, {"speed", 3}};
  m.planes = {{1, 1, 1}, {5, 6, 7}};
  const Bytes output = Rewrite(fixture::MakeNewMap(m));
  EXPECT_EQ(unknown, 1u);

  fixture::NewMap out = m;
  out.width = 6;
  out.height = 2;
  // Cell 0 (tile 1, stored as tile 0 mirrored) shows its pieces mirrored; cell 1 is tile 2 of
  // the old set, new number 1; cell 2 keeps tile 4000 in all four places, mirrored top to bottom.
  out.cells = {{2, true, false, 0x15},
               {0, true, false, 0x15},
               {4},
               {6},
               {4000, false, true},
               {4000, false, true},
               {3, true, false, 0x15},
               {1, true, false, 0x15},
               {5},
               {7},
               {4000, false, true},
               {4000, false, true}};
  out.properties.push_back({"priority", 1});  // added, with a plane of zeros
  out.planes = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {5, 5, 6, 6, 7, 7, 5, 5, 6, 6, 7, 7}, {}};
  EXPECT_NE(readout.texts(TextArea::kOptimization).front().find("\r\n3x1 map->6x2 map"),
            std::string::npos);
  const Bytes cells = fixture::MapTileDataPayload(out);
  EXPECT_NE(std::search(output.begin(), output.end(), cells.begin(), cells.end()), output.end());
  const Bytes planes = fixture::MapPropertyDataPayload(out);
  EXPECT_TRUE(fixture::SameBytes(
      Bytes(output.end() - static_cast<std::ptrdiff_t>(planes.size()), output.end()), planes));

  // With palettes copied, each piece gets the palette of its cell's old tile (0 for no tile).
  // The bar steps once for each piece of a filled plane, and once for each cell of a copied
  // one: the palette plane now takes 12 steps rather than 3.
  const int steps_of_copied_plane = readout.steps;
  // Every step reached the bar, the batched ones flushed: 12 output cells, once for each of
  // the 3 values of the two copied planes, once for each of the 12 pieces of the filled
  // priority plane; and the run left the bar empty.
  EXPECT_EQ(readout.steps, 12 + 3 + 3 + 12);
  EXPECT_EQ(readout.position, 0);
  options.copy_palette_properties = true;
  const Bytes copied = Rewrite(fixture::MakeNewMap(m));
  EXPECT_EQ(readout.steps - 2 * steps_of_copied_plane, 12 - 3);
  out.planes[0] = {6, 6, 7, 7, 0, 0, 6, 6, 7, 7, 0, 0};
  const Bytes copied_planes = fixture::MapPropertyDataPayload(out);
  EXPECT_TRUE(fixture::SameBytes(
      Bytes(copied.end() - static_cast<std::ptrdiff_t>(copied_planes.size()), copied.end()),
      copied_planes));
}

// Each value of a plane stands in every piece of its cell, whatever the shape of the pieces.
TEST_F(NewMapRewriteTest, SpreadsPlanesOverThePiecesOfEveryShapeOfTile) {
  options.convert_to_8x8 = true;
  struct Case {
    std::int32_t tile_width, tile_height;
    std::uint32_t out_width, out_height;
    std::vector<std::uint16_t> speeds;  // the plane of speeds 5 and 6 over the pieces
  };
  const Case kCases[] = {
      {16, 16, 4, 2, {5, 5, 6, 6, 5, 5, 6, 6}},
      {24, 8, 6, 1, {5, 5, 5, 6, 6, 6}},
      {8, 24, 2, 3, {5, 6, 5, 6, 5, 6}},
  };
  for (const Case& c : kCases) {
    ws->tile_width = c.tile_width;
    ws->tile_height = c.tile_height;
    ws->tile_count = 2;
    const auto pixels = static_cast<std::size_t>(c.tile_width * c.tile_height);
    for (std::size_t i = 0; i < 2 * pixels; ++i) ws->pixels[i] = i < pixels ? 1 : 2;
    fixture::NewMap m = fixture::NewMapOfTiles({0, 1}, "tiles.gbr");
    m.properties = {{"palette", 7}, {"speed", 3}};
    m.planes = {{1, 2}, {5, 6}};
    const Bytes output = Rewrite(fixture::MakeNewMap(m));
    fixture::NewMap out = m;
    out.width = c.out_width;
    out.height = c.out_height;
    out.properties.push_back({"priority", 1});
    std::vector<std::uint16_t> palettes(c.speeds.size());
    for (std::size_t i = 0; i < palettes.size(); ++i) palettes[i] = c.speeds[i] == 5 ? 1 : 2;
    out.planes = {palettes, c.speeds, {}};
    const Bytes planes = fixture::MapPropertyDataPayload(out);
    EXPECT_TRUE(fixture::SameBytes(
        Bytes(output.end() - static_cast<std::ptrdiff_t>(planes.size()), output.end()), planes))
        << c.tile_width << "x" << c.tile_height;
  }
}

// Past a batch of 1,024 cells the steps reach the bar as the rewrite goes, in order: each part
// of the rewrite (the cells, then the planes) sets its range, climbs from 0 to it and never
// back, and the bar is emptied only after its last steps have come.
TEST_F(NewMapRewriteTest, StepsTheBarInOrderPastABatchOfCells) {
  fixture::NewMap m;
  m.width = 48;
  m.height = 32;  // 1,536 cells: one batch and a half
  for (std::uint32_t i = 0; i < m.width * m.height; ++i) {
    m.cells.push_back({static_cast<std::uint16_t>(i % 3)});
  }
  m.properties.push_back({"solid", 1});
  Rewrite(fixture::MakeNewMap(m));
  const std::size_t cells = m.cells.size();
  // The cells, then the planes: palette, priority and the map's own property.
  ASSERT_EQ(readout.ranges, (std::vector<std::uint16_t>{1536, 3 * 1536}));
  std::vector<std::vector<int>> climbs;  // the positions between the bar's emptyings
  for (const int p : readout.positions) {
    if (p == 0) {
      climbs.emplace_back();
    } else {
      ASSERT_FALSE(climbs.empty()) << "a step before the range was set";
      climbs.back().push_back(p);
    }
  }
  std::vector<int> peaks;
  for (const std::vector<int>& climb : climbs) {
    if (climb.empty()) continue;
    EXPECT_TRUE(std::is_sorted(climb.begin(), climb.end()));
    // The bar moved during the part, not once at its end.
    EXPECT_GE(climb.size(), 2u);
    peaks.push_back(climb.back());
  }
  EXPECT_EQ(peaks, (std::vector<int>{static_cast<int>(cells), static_cast<int>(3 * cells)}));
  EXPECT_EQ(readout.positions.back(), 0);
}

TEST_F(NewMapRewriteTest, EndsQuicklyOnSizesAndCountsBeyondTheFile) {
  for (std::uint32_t cells : {0u, 2u}) {
    fixture::NewMap m = TwoCells();
    m.properties = {{"palette", 7}};
    fixture::ObjectFile input = fixture::MakeNewMap(m);
    Bytes& map = input.record_of(fixture::kMap).payload;
    std::fill(map.begin() + 136, map.begin() + 140, 0xff);  // four billion properties
    if (cells == 0) std::fill(map.begin() + 128, map.begin() + 136, 0xff);
    Rewrite(input);
    // Four billion planes cannot be written.
    EXPECT_TRUE(rewritten.too_large) << cells;
  }
  // No cells across, four billion rows of none.
  options.convert_to_8x8 = true;
  fixture::NewMap m = TwoCells();
  m.width = 0;
  m.height = 0xffffffffu;
  m.cells.clear();
  Rewrite(fixture::MakeNewMap(m));
  EXPECT_TRUE(rewritten.too_large);
}

// The map builder writes its maps as a map record, the cells, the property definitions and the
// property data, followed by small records of other kinds. A map that defines no property has
// an empty property data record there: the optimizer must still give it both planes in full,
// or the tile palettes never reach the exported attributes.
TEST(NewMapOfTheMapBuilder, GetsItsTilePalettesIntoTheExportedAttributes) {
  for (const bool copy_palettes : {false, true}) {
    fixture::TempFolder dir;
    fixture::Tileset t;
    t.pixels.resize(3 * 64);
    for (std::size_t i = 0; i < t.pixels.size(); ++i)
      t.pixels[i] = static_cast<std::uint8_t>(i / 64);
    t.tile_palettes = std::vector<std::uint32_t>{3, 5, 7};
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    // 16 x 8 cells: more plane bytes than the small records after the data record hold.
    std::vector<std::uint16_t> tiles;
    Bytes attributes, cells;
    for (std::uint16_t i = 0; i < 128; ++i) {
      const auto tile = static_cast<std::uint16_t>(i % 3);
      tiles.push_back(tile);
      const std::uint8_t palette = tile == 0 ? 3 : tile == 1 ? 5 : 7;
      attributes.push_back(palette);
      cells.insert(cells.end(), {palette, static_cast<std::uint8_t>(tile)});
    }
    fixture::NewMap m = fixture::NewMapOfTiles(tiles, "tiles.gbr");
    m.width = 16;
    m.height = 8;
    fixture::ObjectFile map = fixture::MakeNewMap(m);
    map.record_of(fixture::kMapPropertyData).payload.clear();
    for (std::uint16_t type = 6; type <= 10; ++type) map.add({type, Bytes(4, 0)});
    map.write(dir / "m.gbm");

    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    Session session(readout, prompts);
    if (copy_palettes) session.controls().tick(Control::kCopyPaletteProperties);
    ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kValidMaps);
    ASSERT_TRUE(session.optimize());
    for (Control id : {Control::kExportRows, Control::kMap16bit, Control::kSeparateAttributes}) {
      session.controls().tick(id);
    }
    ASSERT_EQ(session.scan((dir / "optimized").string()), ScanOutcome::kValidMaps);
    ASSERT_TRUE(session.export_run());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().second;
    // Attribute: the tile's palette in bits 0 to 2, priority and flips 0, bank 0.
    EXPECT_EQ(fixture::ReadBytes(dir / "optimized/exported/m_attributes_x.bin"), attributes)
        << "copy_palette_properties " << copy_palettes;
    EXPECT_EQ(fixture::ReadBytes(dir / "optimized/exported/m_x.bin"), cells);
  }
}

}  // namespace
}  // namespace pixolan
