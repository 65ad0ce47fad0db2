// The optimizer's judge: whatever the options, each optimized map drawn through the optimized
// tileset must look exactly as the original map drawn through the original tileset.

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "app/scan_folder.h"
#include "files/classify_file.h"
#include "optimizer/optimization_run.h"
#include "render/map_picture.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

struct TileSize {
  int width, height;
};

// A tileset of distinct base tiles followed by copies of them, plain and mirrored, in several
// palettes, and two maps (one of each generation) that use them with random flips.
void WriteFolder(const fixture::TempFolder& dir, TileSize size, std::uint32_t seed) {
  std::mt19937 random(seed);
  const int w = size.width, h = size.height;
  std::vector<Bytes> tiles;
  constexpr int kBase = 6;
  for (int i = 0; i < kBase; ++i) {
    Bytes t(static_cast<std::size_t>(w * h));
    for (auto& p : t) p = static_cast<std::uint8_t>(random() % 4);
    tiles.push_back(t);
  }
  tiles.push_back(Bytes(static_cast<std::size_t>(w * h), 2));  // a symmetric tile
  const auto mirror = [&](const Bytes& t, bool mx, bool my) {
    Bytes out(t.size());
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        out[static_cast<std::size_t>(r * w + c)] =
            t[static_cast<std::size_t>((my ? h - 1 - r : r) * w + (mx ? w - 1 - c : c))];
      }
    }
    return out;
  };
  for (int i = 0; i < 24; ++i) {
    const Bytes& base = tiles[random() % (kBase + 1)];
    tiles.push_back(mirror(base, random() % 2 == 0, random() % 2 == 0));
  }
  fixture::Tileset set;
  set.width = w;
  set.height = h;
  std::vector<std::uint32_t> palettes;
  for (const Bytes& t : tiles) {
    set.pixels.insert(set.pixels.end(), t.begin(), t.end());
    palettes.push_back(static_cast<std::uint32_t>(random() % 3));
  }
  set.tile_palettes = palettes;
  fixture::MakeTileset(set).write(dir / "tiles.gbr");

  const int count = static_cast<int>(tiles.size());
  fixture::OldMap old_map;
  old_map.width = 7;
  old_map.height = 5;
  for (int i = 0; i < 35; ++i) {
    // Tile numbers from the first two thirds, so that some tiles stay unused.
    const auto tile =
        static_cast<std::uint16_t>(i == 3 ? 4000 : random() % static_cast<unsigned>(count * 2 / 3));
    old_map.cells.push_back({tile, static_cast<std::uint16_t>(random() % 8),
                             static_cast<std::uint16_t>(random() % 2),
                             static_cast<std::uint16_t>(random() % 2)});
  }
  fixture::MakeOldMap(old_map).write(dir / "old.gbm");

  fixture::NewMap new_map;
  new_map.width = 6;
  new_map.height = 4;
  new_map.properties = {{"palette", 7}, {"speed", 3}};
  for (int i = 0; i < 24; ++i) {
    new_map.cells.push_back({static_cast<std::uint16_t>(random() % static_cast<unsigned>(count)),
                             random() % 2 == 0, random() % 2 == 0,
                             static_cast<std::uint8_t>(random() % 64)});
  }
  fixture::MakeNewMap(new_map).write(dir / "new.gbm");
}

TEST(OptimizerRenderProperty, OptimizedMapsLookAsTheOriginalsDo) {
  const TileSize kSizes[] = {{8, 8}, {8, 16}, {16, 16}, {24, 8}};
  for (const TileSize size : kSizes) {
    fixture::TempFolder dir;
    WriteFolder(dir, size, static_cast<std::uint32_t>(size.width * 100 + size.height));
    const Folder folder = dir.folder();
    const auto old_picture = RenderMap(folder, "tiles.gbr", "old.gbm");
    const auto new_picture = RenderMap(folder, "tiles.gbr", "new.gbm");
    ASSERT_TRUE(old_picture && new_picture);

    for (int mask = 0; mask < 64; ++mask) {
      auto ws = std::make_unique<Workspace>();
      Controls controls = Controls::AtStart();
      fixture::RecordingReadout readout;
      fixture::FakePrompts prompts;
      const auto bit = [&](int b) { return (mask >> b & 1) != 0; };
      if (bit(0)) controls.tick(Control::kSamePaletteRedundancy);
      if (bit(1)) controls.tick(Control::kDifferentPaletteRedundancy);
      if (bit(2)) controls.tick(Control::kHflipRedundancy);
      if (bit(3)) controls.tick(Control::kVflipRedundancy);
      if (bit(4)) controls.tick(Control::kRemoveUnusedTiles);
      if (bit(5)) controls.tick(Control::kConvertTo8x8);
      ASSERT_EQ(ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {}).outcome,
                ScanOutcome::kValidMaps);
      RunOptimization(controls.options(), *ws, folder, readout, prompts, controls);
      ASSERT_TRUE(prompts.messages.empty());

      const std::string what = "tiles " + std::to_string(size.width) + "x" +
                               std::to_string(size.height) + ", options " + std::to_string(mask);
      EXPECT_EQ(RenderMap(folder, "optimized/tiles.gbr", "optimized/old.gbm"), old_picture) << what;
      EXPECT_EQ(RenderMap(folder, "optimized/tiles.gbr", "optimized/new.gbm"), new_picture) << what;
      // Looking the same is not enough: an optimizer that did nothing would pass. Every copy
      // and mirror goes when all four redundancy options are on, leaving the 7 base tiles at
      // most; with none of them and every tile kept, all 31 stay.
      auto optimized = std::make_unique<Workspace>();
      ASSERT_EQ(ClassifyFile(folder, "optimized/tiles.gbr", *optimized, readout),
                FileKind::kTileset);
      const int pieces = bit(5) ? size.width / 8 * (size.height / 8) : 1;
      if ((mask & 15) == 15) {
        EXPECT_LE(optimized->tile_count, 7 * pieces) << what;
      }
      if ((mask & 0x1f) == 0) {
        EXPECT_EQ(optimized->tile_count, 31 * pieces) << what;
      }
    }
  }
}

}  // namespace
}  // namespace pixolan
