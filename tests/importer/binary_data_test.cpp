// A game's binary data back into files: read by the layouts of the exports, and exported again
// to the same bytes.

#include "importer/binary_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/scan_folder.h"
#include "exporter/export_run.h"
#include "importer/import_run.h"
#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// Two tiles written by hand: a row of colours 0 1 2 3 0 1 2 3 ($55, $33) repeated, and colour 3
// in the top row alone; a 16-bit map of two cells (attribute, tile); one palette.
TEST(BinaryData, IsReadAsTheExportsLayItOut) {
  BinaryData data;
  for (int r = 0; r < 8; ++r) data.tiles.insert(data.tiles.end(), {0x55, 0x33});
  data.tiles.insert(data.tiles.end(), {0xff, 0xff});
  data.tiles.resize(32, 0);
  // Cell 0: tile 1, hflip, palette 2; cell 1: tile 0 of bank 1 (256 is past the tiles: refused
  // below), so first without the bank bit, with vflip.
  data.map = Bytes{0x22, 0x01, 0x40, 0x00};
  data.map_16bit = true;
  data.width = 2;
  data.palettes = Bytes{0xff, 0x7f, 0x1f, 0x00, 0xe0, 0x03, 0x00, 0x7c};  // white, red, green, blue
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles = ReadBinaryData(data, problems);
  ASSERT_TRUE(tiles) << problems.front();
  ASSERT_EQ(tiles->tiles.size(), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(tiles->tiles[0].begin(), tiles->tiles[0].begin() + 8),
            (std::vector<std::uint8_t>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(tiles->tiles[1][7], 3);
  EXPECT_EQ(tiles->tiles[1][8], 0);
  ASSERT_EQ(tiles->palettes.size(), 1u);
  EXPECT_EQ(tiles->palettes[0], (std::vector<Rgb>{0xf8f8f8, 0xf80000, 0x00f800, 0x0000f8}));
  ASSERT_EQ(tiles->maps.size(), 1u);
  const ImportedMap& map = tiles->maps[0];
  EXPECT_EQ(map.width, 2u);
  EXPECT_EQ(map.height, 1u);
  EXPECT_EQ(map.cells[0].tile, 1);
  EXPECT_TRUE(map.cells[0].hflip);
  EXPECT_EQ(map.cells[0].palette, 2);
  EXPECT_TRUE(map.cells[1].vflip);
  EXPECT_EQ(tiles->tile_palettes[1], 2);  // the palette of the first cell that names it

  const struct {
    const char* what;
    void (*spoil)(BinaryData&);
    const char* says;
  } kRefused[] = {
      {"tiles of 15 bytes", [](BinaryData& d) { d.tiles.resize(15); }, "the tiles are 15 bytes"},
      {"a cell of the bank past the tiles", [](BinaryData& d) { (*d.map)[2] = 0x08; },
       "the map names tile 256"},
      {"a map of no whole rows", [](BinaryData& d) { d.width = 3; }, "no whole number of rows"},
      {"palettes of 7 bytes", [](BinaryData& d) { d.palettes->resize(7); }, "the palettes are 7"},
  };
  for (const auto& c : kRefused) {
    BinaryData spoilt = data;
    c.spoil(spoilt);
    problems.clear();
    EXPECT_FALSE(ReadBinaryData(spoilt, problems)) << c.what;
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
  }
}

// Exports the folder's tileset, palettes and maps (8-bit with the attributes apart, and
// 16-bit) into out.
void ExportAll(const std::string& folder, const std::string& out, bool eight_bit) {
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  ASSERT_EQ(ScanFolder(folder, *ws, controls, readout, prompts, {}).outcome,
            ScanOutcome::kValidMaps);
  Options options;
  options.export_tileset = options.export_palette = options.export_rows = true;
  options.map_8bit = eight_bit;
  options.map_16bit = !eight_bit;
  options.separate_attributes = eight_bit;
  const std::optional<Folder> opened = Folder::Open(folder);
  RunOutputs outputs(*opened, prompts);
  outputs.make_folder(out);
  ExportRun(options, *ws, *opened, readout, prompts, controls, outputs);
}

// The demo's exports, imported back map by map, export to the same bytes: tiles, palettes, the
// 8-bit maps and their attributes, and the 16-bit maps.
TEST(BinaryData, TheDemosExportsComeBackToTheSameBytes) {
  fixture::TempFolder dir;
  std::filesystem::copy(PIXOLAN_EXAMPLE_DIR, dir / "demo");
  for (const bool eight_bit : {true, false}) {
    SCOPED_TRACE(eight_bit);
    ExportAll((dir / "demo").string(), "exported", eight_bit);
    const std::filesystem::path e = dir / "demo" / "exported";
    for (const std::string map : {"level", "title"}) {
      const std::string back = "back_" + map + (eight_bit ? "8" : "16");
      ImportRequest request;
      request.folder = (dir / back).string();
      request.binary = BinaryPaths{(e / "tiles_tileset.bin").string(),
                                   (e / (map + "_x.bin")).string(),
                                   eight_bit ? (e / (map + "_attributes_x.bin")).string() : "",
                                   (e / "tiles_palette.bin").string(),
                                   map == "level" ? 6u : 4u,
                                   !eight_bit};
      fixture::RecordingReadout readout;
      fixture::FakePrompts prompts;
      ASSERT_TRUE(RunImport(request, readout, prompts).written)
          << (prompts.messages.empty() ? "" : prompts.messages[0].second);
      ExportAll((dir / back).string(), "exported", eight_bit);
      const std::string again = back + "/exported/";
      EXPECT_EQ(dir.read(again + "tiles_tileset_tileset.bin"),
                dir.read("demo/exported/tiles_tileset.bin"));
      EXPECT_EQ(dir.read(again + "tiles_tileset_palette.bin"),
                dir.read("demo/exported/tiles_palette.bin"));
      EXPECT_EQ(dir.read(again + map + "_x_x.bin"), dir.read("demo/exported/" + map + "_x.bin"))
          << map;
      if (eight_bit) {
        EXPECT_EQ(dir.read(again + map + "_x_attributes_x.bin"),
                  dir.read("demo/exported/" + map + "_attributes_x.bin"))
            << map;
      }
    }
  }
}

}  // namespace
}  // namespace pixolan
