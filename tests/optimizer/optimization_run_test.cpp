/*
 * Runs whole optimizations on a temporary folder holding a small tileset and two maps, and checks
 * the files written to its optimized subfolder, the texts shown and the state left behind. A test
 * ticks its controls, scans, then runs: the scan fills the workspace that the run reads. The scan
 * may also clear an option, so the options are taken from the controls when the run starts. The
 * last test builds a folder of its own, for tiles whose width is no multiple of 8.
 */
#include "optimizer/optimization_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "app/scan_folder.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// The sorted map makes two snapshots comparable whatever order the folder lists its entries in.
// Subfolders are skipped and not entered, so a snapshot of the working folder stays equal after a
// run has added optimized to it.
std::map<std::string, Bytes> Files(const fixture::TempFolder& dir, const std::string& sub = "") {
  std::map<std::string, Bytes> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / sub)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = fixture::ReadBytes(e.path());
  }
  return files;
}

class OptimizationRunTest : public ::testing::Test {
 protected:
  OptimizationRunTest() : ws(std::make_unique<Workspace>()), controls(Controls::AtStart()) {
    // Five 8 x 8 tiles: 2 repeats 0, 3 is 1 mirrored left to right, 4 is used by no map.
    Bytes a(64, 0), b(64, 1), c(64, 3);
    // With one odd pixel in the first row and equal pixels elsewhere, swapping pixels 0 and 7 is
    // enough to mirror the whole tile.
    b[0] = 2;
    Bytes mirrored_b = b;
    std::swap(mirrored_b[0], mirrored_b[7]);
    fixture::Tileset set;
    for (const Bytes& tile : {a, b, a, mirrored_b, c}) {
      set.pixels.insert(set.pixels.end(), tile.begin(), tile.end());
    }
    // The last value belongs to the unused tile 4 and appears as -2 in the relocation list, which
    // prints palettes as signed numbers.
    set.tile_palettes = std::vector<std::uint32_t>{0, 1, 0, 1, 0xfffffffe};
    fixture::MakeTileset(set).write(dir / "tiles.gbr");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1, 2, 3}, "tiles.gbr")).write(dir / "a.gbm");
    fixture::MakeNewMap(fixture::NewMapOfTiles({3, 2}, "tiles.gbr")).write(dir / "b.gbm");
  }
  void Scan() {
    ASSERT_EQ(ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {}).outcome,
              ScanOutcome::kValidMaps);
  }
  // Reads the options anew on each call, so a control clicked between two runs counts in the
  // second without another scan.
  OptimizationReport Run() {
    return RunOptimization(controls.options(), *ws, dir.folder(), readout, prompts, controls);
  }

  fixture::TempFolder dir;
  std::unique_ptr<Workspace> ws;
  Controls controls;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
};

TEST_F(OptimizationRunTest, WritesEveryFileWithItsStatusTextsInOrder) {
  for (Control id : {Control::kSamePaletteRedundancy, Control::kHflipRedundancy,
                     Control::kRemoveUnusedTiles, Control::kWriteRelocationList}) {
    controls.tick(id);
  }
  Scan();
  const auto sources = Files(dir);
  const auto used = ws->tile_used;
  // Drops what the scan recorded, so that the texts and the first range checked below come from
  // the run alone.
  readout = {};
  Run();
  const std::string sep(1, kPathSeparator);
  // Tiles 2 and 3 merge into 0 and 1, and tile 4 goes, which leaves 2 of 5. Each map gives two
  // texts, the second with its size in cells; the last text is the tile count alone.
  EXPECT_EQ(readout.texts(TextArea::kOptimization),
            (std::vector<std::string>{
                "maps are using 2/5 tiles\r\nwriting relocation list: optimized" + sep +
                    "tile_relocation_list.txt",
                "maps are using 2/5 tiles\r\noptimizing tileset: optimized" + sep + "tiles.gbr",
                "maps are using 2/5 tiles\r\noptimizing map: optimized" + sep + "a.gbm",
                "maps are using 2/5 tiles\r\noptimizing map: optimized" + sep + "a.gbm\r\n4x1 map",
                "maps are using 2/5 tiles\r\noptimizing map: optimized" + sep + "b.gbm",
                "maps are using 2/5 tiles\r\noptimizing map: optimized" + sep + "b.gbm\r\n2x1 map",
                "maps are using 2/5 tiles"}));
  EXPECT_EQ(readout.ranges.front(), 4);  // the tiles the maps use take part
  const std::string list(
      reinterpret_cast<const char*>(dir.read("optimized/tile_relocation_list.txt").data()),
      dir.read("optimized/tile_relocation_list.txt").size());
  EXPECT_EQ(list,
            "old tile -> new tile (unused), palette flip\r\n\r\n"
            "0 -> 0 , 0   \r\n"
            "1 -> 1 , 1   \r\n"
            "2 -> 0 , 0   \r\n"
            "3 -> 1 , 1  hflip \r\n"
            "4 -> -1 , -2 unused  \r\n");
  EXPECT_EQ(ws->tile_used, used);  // put back for the next run
  EXPECT_EQ(ws->used_count, 2);
  for (Control id : {Control::kBrowse, Control::kOptimize, Control::kExport}) {
    EXPECT_TRUE(controls.enabled(id));
  }
  EXPECT_EQ(Files(dir), sources);  // the working folder's own files are untouched
  // The relocation list, the tileset and the two maps.
  EXPECT_EQ(Files(dir, "optimized").size(), 4u);

  const auto first = Files(dir, "optimized");
  // No scan comes between the two runs, so the first must leave the workspace fit for another.
  Run();
  EXPECT_EQ(Files(dir, "optimized"), first);  // a second run writes the same bytes
}

TEST_F(OptimizationRunTest, WithoutRemovalEveryTileTakesPartButUnusedStaysMarked) {
  controls.tick(Control::kWriteRelocationList);
  Scan();
  Run();
  const Bytes bytes = dir.read("optimized/tile_relocation_list.txt");
  const std::string list(bytes.begin(), bytes.end());
  // No redundancy option is ticked: tile 2 keeps its number though it repeats tile 0, and tile 4
  // keeps its own but still reads unused, as no map names it.
  EXPECT_NE(list.find("4 -> 4 , -2 unused  \r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("2 -> 2 , 0   \r\n"), std::string::npos);
  EXPECT_EQ(ws->used_count, 5);

  controls.click(Control::kWriteRelocationList);  // off: the old list stays
  Run();
  EXPECT_EQ(dir.read("optimized/tile_relocation_list.txt"), bytes);
}

// A map's output grows with the conversion to 8x8 by the pieces of a tile (twice that where the
// palette and priority planes are added) at most: it is built from the cells its file holds,
// never from what a header claims.
TEST_F(OptimizationRunTest, OutputsStayWithinThePiecesOfWhatTheMapsHold) {
  fixture::Tileset big;
  big.width = big.height = 256;
  big.pixels.resize(256 * 256);
  // Colours change every 8 pixels and start again at 0 on each row, so each 8 x 8 piece has a
  // single colour: pixels 8 and 264, one above the other, both get 1.
  for (std::size_t i = 0; i < big.pixels.size(); ++i) {
    big.pixels[i] = static_cast<std::uint8_t>(i / 8 % 4);
  }
  fixture::MakeTileset(big).write(dir / "tiles.gbr");
  // The fixture's maps name tiles 1 to 3, which the new set of one tile does not have.
  std::filesystem::remove(dir / "a.gbm");
  std::filesystem::remove(dir / "b.gbm");
  fixture::MakeNewMap(fixture::NewMapOfTiles({0}, "tiles.gbr")).write(dir / "sound.gbm");
  for (int i = 0; i < 4; ++i) {
    // 64 x 64 cells claimed, none held: the file ends where they would begin.
    fixture::NewMap claims = fixture::NewMapOfTiles({0}, "tiles.gbr");
    claims.width = claims.height = 64;
    fixture::ObjectFile cut = fixture::MakeNewMap(claims);
    cut.record_of(fixture::kMapTileData).payload.clear();
    cut.record_of(fixture::kMapTileData).stated_length = 64 * 64 * 4;
    // Placed last so that no other record's bytes lie where the claimed cells would be.
    cut.move(cut.index_of(fixture::kMapTileData), cut.records.size() - 1);
    cut.write(dir / ("cut" + std::to_string(i) + ".gbm"));
  }
  controls.tick(Control::kConvertTo8x8);
  Scan();
  Run();
  constexpr std::uint64_t kPieces = (256 / 8) * (256 / 8);
  const auto outputs = Files(dir, "optimized");
  for (const auto& [name, bytes] : outputs) {
    if (!name.ends_with(".gbm")) continue;
    // The one cell of sound.gbm becomes 1024 cells of 3 bytes, and two planes of 1024 two-byte
    // values join them: 7168 bytes in place of 3. The 4096 is room for what does not grow with the
    // cells.
    EXPECT_LE(bytes.size(), 2 * kPieces * std::filesystem::file_size(dir / name) + 4096) << name;
  }
  EXPECT_TRUE(outputs.count("sound.gbm"));  // the conversion's own growth is no fault
  // One message for each cut map and none for sound.gbm.
  EXPECT_EQ(prompts.messages.size(), 4u);
  for (const auto& [caption, text] : prompts.messages) EXPECT_EQ(caption, "incomplete file");
}

TEST_F(OptimizationRunTest, ReportsAnOutputThatCannotBeCreated) {
  controls.tick(Control::kWriteRelocationList);
  Scan();
  // Folders standing under the outputs' own names make both creations fail without any change of
  // access rights.
  std::filesystem::create_directories(dir / "optimized" / "tile_relocation_list.txt");
  std::filesystem::create_directories(dir / "optimized" / "a.gbm");
  Run();
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(
      prompts.messages,
      (std::vector<std::pair<std::string, std::string>>{
          {"could not open", "optimized" + sep + "tile_relocation_list.txt: not a regular file"},
          {"could not open", "optimized" + sep + "a.gbm: not a regular file"}}));
  EXPECT_TRUE(dir.exists("optimized/b.gbm"));  // the run went on
}

TEST_F(OptimizationRunTest, ReportsCellsThatNameNoTileAndASkippedConversion) {
  // The set has tiles 0 to 4, so 900 and also 5, the first number past the end, name no tile. The
  // cells of b.gbm are known, so the report lists a.gbm alone.
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 900, 5}, "tiles.gbr")).write(dir / "a.gbm");
  controls.tick(Control::kConvertTo8x8);  // 8 x 8 tiles: the scan clears it
  Scan();
  const OptimizationReport report = Run();
  ASSERT_EQ(report.unknown_cells.size(), 1u);
  EXPECT_EQ(report.unknown_cells[0].map, "a.gbm");
  EXPECT_EQ(report.unknown_cells[0].cells, 2u);
  EXPECT_FALSE(report.conversion_skipped);
}

TEST(OptimizationRun, LeavesTilesThatCannotBeCutAsTheyAre) {
  fixture::TempFolder dir;
  fixture::Tileset set;
  set.width = 12;
  set.height = 8;
  // The two tiles are equal, but both stay because no redundancy option is ticked.
  set.pixels.assign(12 * 8 * 2, 1);
  fixture::MakeTileset(set).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1}, "tiles.gbr")).write(dir / "m.gbm");
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  controls.tick(Control::kConvertTo8x8);
  ASSERT_EQ(ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {}).outcome,
            ScanOutcome::kValidMaps);
  // The scan leaves the option on for 12 x 8 tiles, so it is the run that has to skip the
  // conversion and report it.
  ASSERT_TRUE(controls.options().convert_to_8x8);
  const OptimizationReport report =
      RunOptimization(controls.options(), *ws, dir.folder(), readout, prompts, controls);
  EXPECT_TRUE(report.conversion_skipped);
  const fixture::Bytes out = dir.read("optimized/tiles.gbr");
  const fixture::Bytes in = dir.read("tiles.gbr");
  EXPECT_EQ(out, in);  // nothing to merge, nothing cut: the same bytes
}

}  // namespace
}  // namespace pixolan
