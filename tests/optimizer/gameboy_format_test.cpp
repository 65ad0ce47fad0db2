// The conversion to the original Game Boy's format: every flipped cell becomes a cell of a
// tile drawn flipped, each flipped form once, and the maps draw as before by colour index.

#include <gtest/gtest.h>

#include <memory>

#include "app/scan_folder.h"
#include "files/map_cells.h"
#include "optimizer/optimization_run.h"
#include "render/map_picture.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// count 8x8 tiles, tile t's pixel i of colour (i * (t + 1) + i / 8) % 4: no tile a mirror image
// of another or of itself.
fixture::Tileset Tiles(int count) {
  fixture::Tileset set;
  for (int t = 0; t < count; ++t) {
    for (int i = 0; i < 64; ++i) {
      set.pixels.push_back(static_cast<std::uint8_t>((i * (t + 1) + i / 8 + t) % 4));
    }
  }
  set.tile_palettes = std::vector<std::uint32_t>(static_cast<std::size_t>(count), 1);
  return set;
}

struct Converted {
  OptimizationReport report;
  std::vector<std::pair<std::string, std::string>> messages;
  std::string readout;  // the optimization text the run ends with
};

Converted Convert(const fixture::TempFolder& dir, bool same_palette) {
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  EXPECT_EQ(ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {}).outcome,
            ScanOutcome::kValidMaps);
  EXPECT_TRUE(controls.enabled(Control::kConvertToGameboyFormat));
  if (same_palette) controls.tick(Control::kSamePaletteRedundancy);
  controls.tick(Control::kConvertToGameboyFormat);
  Converted out;
  out.report = RunOptimization(controls.options(), *ws, dir.folder(), readout, prompts, controls);
  out.messages = prompts.messages;
  out.readout = readout.text(TextArea::kOptimization);
  return out;
}

TEST(GameBoyFormat, GivesEveryFlippedFormATileOfItsOwn) {
  fixture::TempFolder dir;
  fixture::MakeTileset(Tiles(3)).write(dir / "tiles.gbr");
  fixture::OldMap old;
  old.width = 4;
  old.height = 1;
  old.cells = {{0, 3, 1, 0, 1, {}}, {1, 2, 0, 1, 0, {}}, {0, 0, 1, 0, 0, {}}, {2, 5, 0, 0, 0, {}}};
  fixture::MakeOldMap(old).write(dir / "old.gbm");
  fixture::NewMap fresh;
  fresh.width = 3;
  fresh.height = 1;
  fresh.cells = {{1, true, true, 0}, {0, true, false, 0}, {2, false, false, 0}};
  fixture::MakeNewMap(fresh).write(dir / "new.gbm");
  const Converted run = Convert(dir, true);
  EXPECT_TRUE(run.messages.empty());
  // Three tiles, then the forms in the order the maps use them (new.gbm is listed first): 1
  // mirrored both ways, 0 left to right, 1 top to bottom.
  const Folder folder = dir.folder();
  const std::optional<Folder> optimized = folder.enter("optimized");
  ASSERT_TRUE(optimized);
  for (const char* map : {"old.gbm", "new.gbm"}) {
    const std::optional<MapPicture> before = RenderMap(folder, "tiles.gbr", map);
    const std::optional<MapPicture> after = RenderMap(*optimized, "tiles.gbr", map);
    ASSERT_TRUE(before && after) << map;
    EXPECT_EQ(*before, *after) << map;
    std::optional<File> file = optimized->open_for_reading(map);
    ASSERT_TRUE(file);
    for (const CellRecord& record : ReadCellRecords(*file)) {
      std::vector<CellValues> cells(static_cast<std::size_t>(record.count()));
      ReadCellValues(*file, record, 0, cells);
      for (const CellValues& c : cells) {
        EXPECT_EQ(c.hflip, 0) << map;
        EXPECT_EQ(c.vflip, 0) << map;
        EXPECT_EQ(c.palette & 0xff, 0) << map;
        EXPECT_EQ(c.priority, 0) << map;
      }
      if (record.generation == Generation::kGbo0) {
        EXPECT_EQ(cells[0].tile, 4);
        EXPECT_EQ(cells[1].tile, 5);
        EXPECT_EQ(cells[2].tile, 4);
        EXPECT_EQ(cells[3].tile, 2);
      } else {
        EXPECT_EQ(cells[0].tile, 3);
        EXPECT_EQ(cells[1].tile, 4);
        EXPECT_EQ(cells[2].tile, 2);
      }
    }
  }
  const std::optional<ColourPicture> tiles = RenderTileset(*optimized, "tiles.gbr", 16);
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->width, 6u * 9u + 1u);               // six tiles in a row
  EXPECT_EQ(run.readout, "maps are using 6/6 tiles");  // what the tileset written holds
}

// More than the 256 tiles of the original Game Boy's background, flipped forms counted: a box
// says so and nothing is written. Exactly 256 are written.
TEST(GameBoyFormat, WritesNothingPastTheGameBoysTiles) {
  // 200 tiles, and a row of the first flipped ones: 56 make 256 in all, 57 one too many.
  const auto convert = [](fixture::TempFolder& dir, std::uint16_t flipped) {
    fixture::MakeTileset(Tiles(200)).write(dir / "tiles.gbr");
    fixture::OldMap old;
    old.width = 200;
    old.height = 2;
    for (std::uint16_t t = 0; t < 200; ++t) old.cells.push_back({t, 0, 0, 0, 0, {}});
    for (std::uint16_t t = 0; t < 200; ++t) {
      old.cells.push_back({t, 0, static_cast<std::uint16_t>(t < flipped ? 1 : 0), 0, 0, {}});
    }
    fixture::MakeOldMap(old).write(dir / "old.gbm");
    return Convert(dir, false);
  };
  {
    fixture::TempFolder dir;
    const Converted at_the_limit = convert(dir, 56);
    EXPECT_TRUE(at_the_limit.messages.empty());
    EXPECT_EQ(at_the_limit.readout, "maps are using 256/256 tiles");
    EXPECT_TRUE(dir.exists("optimized/old.gbm"));
  }
  {
    fixture::TempFolder dir;
    const Converted past = convert(dir, 57);
    ASSERT_EQ(past.messages.size(), 1u);
    EXPECT_FALSE(dir.exists("optimized/tiles.gbr"));
  }
  fixture::TempFolder dir;
  const Converted run = convert(dir, 200);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].first, "too many tiles");
  EXPECT_EQ(run.messages[0].second,
            "the tileset would hold 200 tiles and 200 flipped forms the maps use, 400 in all, "
            "more than the 256 of the original Game Boy's background; nothing is written");
  EXPECT_FALSE(dir.exists("optimized/tiles.gbr"));
  EXPECT_FALSE(dir.exists("optimized/old.gbm"));
}

}  // namespace
}  // namespace pixolan
