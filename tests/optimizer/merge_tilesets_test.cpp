// Several tilesets become one: their tiles, palettes and maps, optimized together, draw as
// they did.

#include "optimizer/merge_tilesets.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/scan_folder.h"
#include "render/map_picture.h"
#include "session/session.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// An 8x8 tile of pixels (i * (seed + 1) + i / 8 + seed) % 4: no two seeds alike, none a mirror
// image of another or of itself.
Bytes Tile(int seed) {
  Bytes tile;
  // The row term i / 8 is what makes the rows differ: 8 * (seed + 1) is a multiple of 4, so
  // without it each row would repeat the first. Tile(0) starts its rows 0, 1, 2, 3 and so on
  // round.
  for (int i = 0; i < 64; ++i)
    tile.push_back(static_cast<std::uint8_t>((i * (seed + 1) + i / 8 + seed) % 4));
  return tile;
}

// Left to right only: each row keeps its place and its pixels are read from the far end, so out[0]
// is tile[7] and out[8] is tile[15]. The tile must hold the 64 pixels of an 8x8 tile. Mirroring
// twice gives the tile back.
Bytes Mirrored(const Bytes& tile) {
  Bytes out(64);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x)
      out[static_cast<std::size_t>(y * 8 + x)] = tile[static_cast<std::size_t>(y * 8 + 7 - x)];
  }
  return out;
}

// Four colours from light to dark: the given one, its half, its quarter, black. The division
// rounds down, so 255 gives 255, 127, 63, 0.
fixture::PaletteSpec Shades(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {{{r, g, b},
           {static_cast<std::uint8_t>(r / 2), static_cast<std::uint8_t>(g / 2),
            static_cast<std::uint8_t>(b / 2)},
           {static_cast<std::uint8_t>(r / 4), static_cast<std::uint8_t>(g / 4),
            static_cast<std::uint8_t>(b / 4)},
           {0, 0, 0}}};
}

// The pixels of the tiles go in one after another, with nothing between them. With side 16, four
// 8x8 tiles are thus the 256 pixels of a single 16x16 tile, which takes one entry in
// tile_palettes.
fixture::Tileset Set(const std::vector<Bytes>& tiles, std::vector<fixture::PaletteSpec> palettes,
                     std::vector<std::uint32_t> tile_palettes, int side = 8) {
  fixture::Tileset set;
  set.width = set.height = side;
  for (const Bytes& tile : tiles) set.pixels.insert(set.pixels.end(), tile.begin(), tile.end());
  set.palettes = std::move(palettes);
  set.tile_palettes = std::move(tile_palettes);
  return set;
}

struct Optimized {
  std::optional<OptimizationReport> report;
  std::vector<std::pair<std::string, std::string>> messages;
};

// Merging has to be ticked before optimizing is expected to be enabled. A set that cannot be
// merged passes these checks too: its refusal comes from optimize() and is read from the messages.
Optimized MergeAndOptimize(const fixture::TempFolder& dir) {
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session(readout, prompts);
  EXPECT_EQ(session.scan(dir.path().string()), ScanOutcome::kSeveralTilesets);
  session.controls().tick(Control::kMergeTilesets);
  EXPECT_TRUE(session.controls().enabled(Control::kOptimize));
  session.controls().tick(Control::kSamePaletteRedundancy);
  session.controls().tick(Control::kHflipRedundancy);
  Optimized out{session.optimize(), {}};
  // Copied only after optimize() has run, since the prompts gather their messages during the run
  // and end with this function.
  out.messages = prompts.messages;
  return out;
}

const fixture::PaletteSpec kGreys = Shades(255, 255, 255);
const fixture::PaletteSpec kReds = Shades(255, 64, 32);
const fixture::PaletteSpec kGreens = Shades(32, 255, 64);

TEST(MergeTilesets, OneTilesetOfSharedAndMirroredTilesDrawsEveryMapAsBefore) {
  fixture::TempFolder dir;
  // a: three tiles in greys and reds. b: a's tile 1 in the same reds (its palette 0), a's tile
  // 0 mirrored in the same greys (its palette 1, merged 0), a new tile in greens (its palette 2,
  // which takes the merged place 2).
  fixture::MakeTileset(Set({Tile(0), Tile(1), Tile(2)}, {kGreys, kReds}, {0, 1, 0}))
      .write(dir / "a.gbr");
  fixture::MakeTileset(
      Set({Tile(1), Mirrored(Tile(0)), Tile(3)}, {kReds, kGreys, kGreens}, {0, 1, 2}))
      .write(dir / "b.gbr");
  fixture::OldMap old;
  old.tileset = "a.gbr";
  old.width = 4;
  old.height = 1;
  // Tile 5 is none of a's: it stays none of the merged set's.
  old.cells = {{0, 0, 1, 0, 0, {}}, {1, 1, 0, 1, 0, {}}, {2, 0, 0, 0, 0, {}}, {5, 0, 0, 0, 0, {}}};
  fixture::MakeOldMap(old).write(dir / "a_map.gbm");
  fixture::NewMap fresh;
  fresh.tileset = "b.gbr";
  fresh.width = 4;
  fresh.height = 1;
  // Tile 4 is none of b's, the last tileset's: it names none of the merged set's either, not
  // the tile of that number.
  fresh.cells = {{0, false, true, 0}, {1, true, false, 0}, {2, false, false, 0}, {4}};
  fresh.properties = {{"palette", 7}};
  fresh.planes = {{0, 1, 2, 0}};
  fixture::MakeNewMap(fresh).write(dir / "b_map.gbm");

  const Optimized run = MergeAndOptimize(dir);
  ASSERT_TRUE(run.report);
  EXPECT_TRUE(run.messages.empty()) << run.messages.front().second;
  ASSERT_TRUE(dir.exists("optimized/merged.gbr"));
  EXPECT_FALSE(dir.exists("optimized/a.gbr"));
  // Each map's cell that names no tile of its tileset names none of the merged one, and the
  // run says so.
  ASSERT_EQ(run.report->unknown_cells.size(), 2u);
  EXPECT_EQ(run.report->unknown_cells[0].map, "a_map.gbm");
  EXPECT_EQ(run.report->unknown_cells[0].cells, 1u);
  EXPECT_EQ(run.report->unknown_cells[1].map, "b_map.gbm");
  EXPECT_EQ(run.report->unknown_cells[1].cells, 1u);

  // The optimized folder is one tileset, merged.gbr, of the four different tiles, and both
  // maps name it.
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  EXPECT_EQ(ScanFolder((dir / "optimized").string(), *ws, controls, readout, prompts, {}).outcome,
            ScanOutcome::kValidMaps);
  EXPECT_EQ(ws->tileset_name, "merged.gbr");
  EXPECT_EQ(ws->tile_count, 4);
  EXPECT_EQ(ws->map_count, 2);

  const Folder folder = dir.folder();
  const std::optional<Folder> optimized = folder.enter("optimized");
  ASSERT_TRUE(optimized);
  for (const auto& [map, tileset] : {std::pair{"a_map.gbm", "a.gbr"}, {"b_map.gbm", "b.gbr"}}) {
    const std::optional<ColourPicture> before = RenderMapInColour(folder, tileset, map);
    const std::optional<ColourPicture> after = RenderMapInColour(*optimized, "merged.gbr", map);
    ASSERT_TRUE(before && after) << map;
    EXPECT_EQ(*before, *after) << map;
  }
}

// Another tileset's palette goes into its own place when that is free, not the first free one:
// b's greens at its place 4, while a holds 0 alone; a palette equal to one there goes to it.
TEST(MergeTilesets, AnotherTilesetsPaletteKeepsItsOwnPlaceWhenFree) {
  fixture::TempFolder dir;
  fixture::MakeTileset(Set({Tile(0)}, {kGreys}, {0})).write(dir / "a.gbr");
  fixture::MakeTileset(Set({Tile(1), Tile(2)}, {kReds, kReds, kReds, kGreys, kGreens}, {4, 3}))
      .write(dir / "b.gbr");
  for (const char* name : {"a", "b"}) {
    fixture::MakeOldMap(fixture::OldMapOfTiles({0}, std::string(name) + ".gbr"))
        .write(dir / (std::string(name) + "_map.gbm"));
  }
  const Optimized run = MergeAndOptimize(dir);
  ASSERT_TRUE(run.report);
  ASSERT_TRUE(run.messages.empty()) << run.messages.front().second;
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  ASSERT_EQ(ScanFolder((dir / "optimized").string(), *ws, controls, readout, prompts, {}).outcome,
            ScanOutcome::kValidMaps);
  ASSERT_EQ(ws->tile_count, 3);
  EXPECT_EQ(ws->tile_palettes[0], 0u);
  EXPECT_EQ(ws->tile_palettes[1], 4u);  // its own place, free
  EXPECT_EQ(ws->tile_palettes[2], 0u);  // b's greys are a's palette 0
}

// Exactly the 8 palettes a tileset holds, four of each tileset: merged, as the limit allows.
TEST(MergeTilesets, TakesEightDifferentPalettes) {
  fixture::TempFolder dir;
  std::vector<fixture::PaletteSpec> a_palettes, b_palettes;
  std::vector<Bytes> a_tiles, b_tiles;
  for (std::uint8_t p = 0; p < 4; ++p) {
    a_palettes.push_back(Shades(static_cast<std::uint8_t>(30 * p + 10), 100, 200));
    b_palettes.push_back(Shades(static_cast<std::uint8_t>(30 * p + 130), 100, 200));
    a_tiles.push_back(Tile(p));
    b_tiles.push_back(Tile(p + 4));
  }
  fixture::MakeTileset(Set(a_tiles, a_palettes, {0, 1, 2, 3})).write(dir / "a.gbr");
  fixture::MakeTileset(Set(b_tiles, b_palettes, {0, 1, 2, 3})).write(dir / "b.gbr");
  for (const char* name : {"a", "b"}) {
    fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1, 2, 3}, std::string(name) + ".gbr"))
        .write(dir / (std::string(name) + "_map.gbm"));
  }
  const Optimized run = MergeAndOptimize(dir);
  ASSERT_TRUE(run.report);
  EXPECT_TRUE(run.messages.empty()) << run.messages.front().second;
  EXPECT_TRUE(dir.exists("optimized/merged.gbr"));
}

TEST(MergeTilesets, WritesNothingForTilesetsThatCannotBeOne) {
  struct Case {
    const char* what;
    fixture::Tileset a, b;
    const char* text;
  };
  std::vector<fixture::PaletteSpec> eight;
  std::vector<std::uint32_t> all_eight;
  // Red runs from 10 to 220, so the eight palettes differ. Tile p takes palette p, because the
  // limit counts palettes in use; b's greens are then the ninth.
  for (std::uint8_t p = 0; p < 8; ++p) {
    eight.push_back(Shades(static_cast<std::uint8_t>(30 * p + 10), 100, 200));
    all_eight.push_back(p);
  }
  std::vector<Bytes> eight_tiles, many;
  for (int t = 0; t < 8; ++t) eight_tiles.push_back(Tile(t));
  // One set of 600 tiles is within both limits, with 600 * 64 = 38400 pixel bytes. Two make 1200
  // tiles and 76800 bytes, past both, and b's tiles count although they equal a's.
  for (int t = 0; t < 600; ++t) many.push_back(Tile(t));
  const Case kCases[] = {
      {"sizes", Set({Tile(0)}, {kGreys}, {0}),
       Set({Tile(0), Tile(1), Tile(2), Tile(3)}, {kGreys}, {0}, 16),
       "a.gbr has 8x8 tiles and b.gbr 16x16 tiles; only tilesets of one tile size are merged, and "
       "nothing is written"},
      {"palettes", Set(eight_tiles, eight, all_eight), Set({Tile(9)}, {kGreens}, {0}),
       "the tiles and maps of the tilesets use 9 different palettes, more than the 8 a tileset "
       "holds; nothing is written"},
      {"tiles", Set(many, {kGreys}, std::vector<std::uint32_t>(600, 0)),
       Set(many, {kGreys}, std::vector<std::uint32_t>(600, 0)),
       "the tilesets hold 1200 tiles of 76800 pixel bytes up to b.gbr, more than the 1024 tiles "
       "and 65536 pixel bytes a tileset holds; nothing is written"},
  };
  for (const Case& c : kCases) {
    // A new folder for each case, so that no file of an earlier one can upset the checks for
    // missing output.
    fixture::TempFolder dir;
    fixture::MakeTileset(c.a).write(dir / "a.gbr");
    fixture::MakeTileset(c.b).write(dir / "b.gbr");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "a.gbr")).write(dir / "a_map.gbm");
    const Optimized run = MergeAndOptimize(dir);
    // The whole list is compared, so a second message would fail the case as well as a wrong text.
    EXPECT_EQ(run.messages,
              (std::vector<std::pair<std::string, std::string>>{{"cannot merge", c.text}}))
        << c.what;
    EXPECT_FALSE(dir.exists("optimized/merged.gbr")) << c.what;
    EXPECT_FALSE(dir.exists("optimized/a_map.gbm")) << c.what;
  }
}

}  // namespace
}  // namespace pixolan
