// The last word belongs to the device: the exports, built into a ROM and run on an emulated
// Game Boy Color, must show what the preview draws.

#include "preview/device_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/scan_folder.h"
#include "exporter/export_run.h"
#include "optimizer/optimization_run.h"
#include "platform/scratch_folder.h"
#include "preview/device_rom.h"
#include "preview/device_screen.h"
#include "session/session.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// Tiles of random pixels, three palettes of distinct colours, maps of both generations over
// every tile (numbers above 255 among them) in every flip and palette.
void WriteFolder(const fixture::TempFolder& dir, int side, int tiles) {
  std::mt19937 random(static_cast<unsigned>(side * 1000 + tiles));
  fixture::Tileset t;
  t.width = t.height = side;
  t.pixels.resize(static_cast<std::size_t>(side * side * tiles));
  for (auto& p : t.pixels) p = static_cast<std::uint8_t>(random() % 4);
  t.palettes.clear();
  for (int p = 0; p < 3; ++p) {
    fixture::PaletteSpec palette;
    for (int c = 0; c < 4; ++c) {
      palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(random()),
                                              static_cast<std::uint8_t>(random()),
                                              static_cast<std::uint8_t>(random())};
    }
    t.palettes.push_back(palette);
  }
  std::vector<std::uint32_t> tile_palettes;
  for (int i = 0; i < tiles; ++i) tile_palettes.push_back(static_cast<std::uint32_t>(i % 3));
  t.tile_palettes = tile_palettes;
  fixture::MakeTileset(t).write(dir / "tiles.gbr");

  const int cells = 20 * 18;
  fixture::OldMap old_map;
  old_map.width = 20;
  old_map.height = 18;
  fixture::NewMap new_map;
  new_map.width = 20;
  new_map.height = 18;
  new_map.properties = {{"palette", 7}};
  new_map.planes.assign(1, std::vector<std::uint16_t>(cells));
  for (int i = 0; i < cells; ++i) {
    const auto tile = static_cast<std::uint16_t>((i * 7) % tiles);
    const auto flips = static_cast<std::uint16_t>(i % 4);
    const auto palette = static_cast<std::uint16_t>(random() % 3);
    old_map.cells.push_back({tile, palette, static_cast<std::uint16_t>(flips & 1),
                             static_cast<std::uint16_t>(flips >> 1)});
    new_map.cells.push_back({tile, (flips & 1) != 0, (flips & 2) != 0, 0});
    new_map.planes[0][static_cast<std::size_t>(i)] = palette;
  }
  fixture::MakeOldMap(old_map).write(dir / "old.gbm");
  fixture::MakeNewMap(new_map).write(dir / "new.gbm");
}

struct Checked {
  std::optional<DeviceReport> report;
  std::vector<std::pair<std::string, std::string>> messages;
};

// The device check of the folder, the boxes of before ticked before its scan and those of after
// once it has run (the scan clears the export boxes).
Checked CheckOnDevice(const std::string& folder, std::initializer_list<Control> before = {},
                      std::initializer_list<Control> after = {},
                      PackForm pack = PackForm::kRle) {
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session(readout, prompts);
  session.controls().set_pack(pack);
  for (const Control id : before) session.controls().tick(id);
  EXPECT_EQ(session.scan(folder), ScanOutcome::kValidMaps);
  for (const Control id : after) session.controls().tick(id);
  Checked checked{session.check_on_device(), {}};
  checked.messages = prompts.messages;
  return checked;
}

TEST(DeviceCheck, TheDeviceShowsWhatThePreviewDraws) {
  fixture::TempFolder dir;
  WriteFolder(dir, 8, 300);  // tiles 256 and up in VRAM bank 1
  const Checked checked = CheckOnDevice(dir.path().string());
  ASSERT_TRUE(checked.report);
  EXPECT_TRUE(checked.messages.empty()) << checked.messages.front().second;
  EXPECT_EQ(checked.report->same, (std::vector<std::string>{"new.gbm", "old.gbm"}));
  EXPECT_TRUE(dir.exists("preview/old_device.png"));
}

// The screen of old.gbm would be preview/old_device.png, the picture of old_device.gbm.
TEST(DeviceCheck, AScreenNeverReplacesAPictureOfTheSameRun) {
  fixture::TempFolder dir;
  WriteFolder(dir, 8, 4);
  std::filesystem::copy_file(dir / "new.gbm", dir / "old_device.gbm");
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session(readout, prompts);
  ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kValidMaps);
  ASSERT_TRUE(session.preview(false));
  const Bytes picture = dir.read("preview/old_device.png");
  ASSERT_TRUE(session.check_on_device());
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {"could not write", "preview" + sep +
                                        "old_device.png: written from old_device.gbm already; "
                                        "not written again from old.gbm"}}));
  EXPECT_EQ(dir.read("preview/old_device.png"), picture);
}

TEST(DeviceCheck, LargerTilesShowOnceConvertedTo8x8) {
  for (const int side : {16}) {
    fixture::TempFolder dir;
    WriteFolder(dir, side, 40);
    // Checked as it is: the check cuts the tiles to 8x8 in a scratch folder.
    const Checked before = CheckOnDevice(dir.path().string());
    ASSERT_TRUE(before.report);
    EXPECT_TRUE(before.messages.empty()) << before.messages.front().second;
    EXPECT_EQ(before.report->same.size(), 2u) << side;
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    Session session(readout, prompts);
    session.controls().tick(Control::kConvertTo8x8);
    session.controls().tick(Control::kSamePaletteRedundancy);
    ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kValidMaps);
    ASSERT_TRUE(session.optimize());
    const Checked after = CheckOnDevice((dir / "optimized").string());
    ASSERT_TRUE(after.report);
    EXPECT_EQ(after.report->same.size(), 2u) << side;
  }
}

// The packed exports of both forms, unpacked on the device by our unpacker of each as the export
// writes it: 300 tiles into RAM and both banks, the maps of both generations into RAM and their
// windows from there, and a map 32 cells wide straight into video memory.
TEST(DeviceCheck, TheDeviceShowsThePackedExports) {
  fixture::TempFolder dir;
  WriteFolder(dir, 8, 300);
  // Tiles that pack in every way: a third of them one row repeated (runs of a pair of planes),
  // a third blank (byte runs), a third noise (literals).
  std::mt19937 random(300);
  fixture::Tileset t;
  for (int tile = 0; tile < 300; ++tile) {
    std::uint8_t row[8];
    for (auto& p : row) p = static_cast<std::uint8_t>(random() % 4);
    for (int i = 0; i < 64; ++i) {
      t.pixels.push_back(tile % 3 == 0   ? row[i % 8]
                         : tile % 3 == 1 ? std::uint8_t{0}
                                         : static_cast<std::uint8_t>(random() % 4));
    }
    t.tile_palettes = std::vector<std::uint32_t>(300, 1);
  }
  // The three palettes the maps' cells name.
  t.palettes.push_back({{{200, 30, 40}, {20, 200, 30}, {30, 40, 200}, {250, 250, 250}}});
  t.palettes.push_back({{{90, 30, 140}, {120, 100, 30}, {230, 140, 20}, {50, 50, 50}}});
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::NewMap wide;
  wide.width = 32;
  wide.height = 18;
  for (std::uint32_t i = 0; i < wide.width * wide.height; ++i) {
    wide.cells.push_back(
        {static_cast<std::uint16_t>(i < 100 ? 5 : (i * 11) % 300), i % 3 == 0, i % 7 == 0, 0});
  }
  fixture::MakeNewMap(wide).write(dir / "wide.gbm");
  // Runs through RAM too: a map that goes there, with long stretches of one tile and palette.
  fixture::OldMap runs;
  runs.width = 24;
  runs.height = 40;
  for (int i = 0; i < runs.width * runs.height; ++i) {
    runs.cells.push_back({static_cast<std::uint16_t>(i % 50 < 30 ? 280 : i % 300),
                          static_cast<std::uint16_t>(i / 100 % 3),
                          0,
                          0,
                          0,
                          {}});
  }
  fixture::MakeOldMap(runs).write(dir / "runs.gbm");
  for (const PackForm pack : {PackForm::kRle, PackForm::kLz}) {
    const Checked checked = CheckOnDevice(
        dir.path().string(), {Control::kCompactTileset, Control::kCompactMaps}, {}, pack);
    ASSERT_TRUE(checked.report);
    EXPECT_TRUE(checked.messages.empty()) << checked.messages.front().second;
    EXPECT_EQ(checked.report->same,
              (std::vector<std::string>{"new.gbm", "old.gbm", "runs.gbm", "wide.gbm"}))
        << PackFormName(pack);
  }
}

// The original Game Boy cannot flip background tiles: converted, the maps' 8-bit exports show
// each map as drawn, by colour index, in either tile addressing mode.
TEST(DeviceCheck, TheOriginalGameBoyShowsTheConvertedMaps) {
  fixture::TempFolder dir;
  WriteFolder(dir, 8, 100);  // 100 tiles, 75 of them used flipped: numbers past 127 on screen
  for (const bool add_80 : {false, true}) {
    const Checked checked =
        add_80 ? CheckOnDevice(dir.path().string(), {Control::kConvertToGameboyFormat},
                               {Control::kAdd80ToTileNumbers})
               : CheckOnDevice(dir.path().string(), {Control::kConvertToGameboyFormat});
    ASSERT_TRUE(checked.report);
    EXPECT_TRUE(checked.messages.empty()) << checked.messages.front().second;
    EXPECT_EQ(checked.report->same, (std::vector<std::string>{"new.gbm", "old.gbm"})) << add_80;
  }
  EXPECT_FALSE(dir.exists("optimized"));  // converted in the scratch folder only
}

// Unconverted, the flips the 8-bit export leaves out scramble the picture.
TEST(DeviceCheck, TheOriginalGameBoyShowsUnconvertedFlipsOtherwise) {
  fixture::TempFolder dir;
  WriteFolder(dir, 8, 60);
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  ScanResult scan = ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {});
  ASSERT_EQ(scan.outcome, ScanOutcome::kValidMaps);
  const auto export_into = [&](const Folder& folder) {
    Options options;
    options.export_tileset = options.export_rows = options.map_8bit = true;
    Controls copy = controls;
    ExportRun(options, *ws, folder, readout, prompts, copy);
    return std::optional<Folder>(folder);
  };
  RunOutputs outputs(*scan.folder, prompts);
  const DeviceReport report = RunDeviceCheck(*ws, *scan.folder, export_into, readout, outputs,
                                             prompts, {DeviceModel::kOriginal, false});
  EXPECT_EQ(report.differ, (std::vector<std::string>{"new.gbm", "old.gbm"}));
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back().first, "device differs");
  EXPECT_NE(prompts.messages.back().second.find("the original Game Boy shows it otherwise"),
            std::string::npos);
}

// Past the 512 tiles that a Game Boy Color background shows, the maps differ on the device, and
// the check says why.
TEST(DeviceCheck, NamesTheTileLimitWhenTheMapsPassIt) {
  if (!CanRunRoms() || MissingRomTool()) GTEST_SKIP() << "no emulation library or sdcc tools";
  fixture::TempFolder dir;
  WriteFolder(dir, 8, 600);
  const Checked checked = CheckOnDevice(dir.path().string());
  ASSERT_TRUE(checked.report);
  ASSERT_FALSE(checked.messages.empty());
  EXPECT_NE(checked.messages.front().second.find(
                "; the tileset's export holds 600 tiles of 8x8, and a Game Boy Color background "
                "shows the first 512 of them"),
            std::string::npos)
      << checked.messages.front().second;
}

TEST(DeviceCheck, CanFail) {
  struct Damage {
    const char* what;
    const char* file;
    std::size_t at;
    std::uint8_t flip;
  };
  const Damage kDamages[] = {
      {"an attribute's mirror bit", "exported/old_attributes_x.bin", 5, 0x20},
      {"a palette colour", "exported/tiles_palette.bin", 2, 0x1f},
  };
  for (const Damage& d : kDamages) {
    fixture::TempFolder dir;
    WriteFolder(dir, 8, 20);
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    auto ws = std::make_unique<Workspace>();
    Controls controls = Controls::AtStart();
    ScanResult scan = ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {});
    ASSERT_EQ(scan.outcome, ScanOutcome::kValidMaps);
    const auto export_into = [&](const Folder& folder) {
      Options options;
      options.export_tileset = options.export_palette = options.export_rows = true;
      options.map_16bit = options.separate_attributes = true;
      Controls copy = controls;
      ExportRun(options, *ws, folder, readout, prompts, copy);
      Bytes bytes = fixture::ReadBytes(std::filesystem::path(folder.path()) / d.file);
      bytes.at(d.at) ^= d.flip;
      fixture::WriteBytes(std::filesystem::path(folder.path()) / d.file, bytes);
      return std::optional<Folder>(folder);
    };
    RunOutputs outputs(*scan.folder, prompts);
    const DeviceReport report =
        RunDeviceCheck(*ws, *scan.folder, export_into, readout, outputs, prompts);
    EXPECT_EQ(
        std::find(report.differ.begin(), report.differ.end(), "old.gbm") != report.differ.end(),
        true)
        << d.what;
    EXPECT_EQ(prompts.messages.back().first, "device differs") << d.what;
  }
}

// Each screen ROM says when its screen is on, so that the check stops there: a ROM of each
// model, patched from the one assembled, leaves the mark in high RAM; and a second screen of
// the same builder, with other tiles, shows them (its data are its own, not the first's).
TEST(DeviceCheck, EachScreenRomSaysWhenItsScreenIsReady) {
  const std::optional<Emulator> emulator = Emulator::Load();
  if (!emulator || MissingRomTool()) GTEST_SKIP() << "no emulation library or sdcc tools";
  std::optional<ScratchFolder> scratch = ScratchFolder::Create();
  ASSERT_TRUE(scratch);
  RomBuilder roms(scratch->folder());
  std::string failure;
  for (const std::uint8_t plane : {std::uint8_t{0x00}, std::uint8_t{0xff}}) {
    DeviceScreen screen;
    // Tile 0: colour 0, or colour 1 (each row's low plane set, its high plane clear).
    for (int row = 0; row < 8; ++row) screen.tiles.insert(screen.tiles.end(), {plane, 0});
    screen.palettes = {0xff, 0x7f, 0x1f, 0x00};  // colour 0 white, colour 1 red
    screen.palettes.resize(64, 0);
    screen.tile_map.assign(1024, 0);
    screen.attributes.assign(1024, 0);
    const std::optional<std::vector<std::uint8_t>> rom = roms.build(screen, failure);
    ASSERT_TRUE(rom) << failure;
    std::vector<std::uint8_t> high;
    const std::optional<ColourPicture> shown = emulator->run(*rom, DeviceModel::kColor, &high);
    ASSERT_TRUE(shown);
    ASSERT_GE(high.size(), 2u);
    EXPECT_EQ(high[0], kScreenReady[0]);
    EXPECT_EQ(high[1], kScreenReady[1]);
    const bool red = shown->rgb[0] > 128 && shown->rgb[1] < 64;
    EXPECT_EQ(red, plane == 0xff) << "the screen shows the tiles of another screen";
  }
  const OriginalScreen original{std::vector<std::uint8_t>(16, 0), std::vector<std::uint8_t>(1024, 0),
                                false};
  const std::optional<std::vector<std::uint8_t>> rom = roms.build(original, failure);
  ASSERT_TRUE(rom) << failure;
  std::vector<std::uint8_t> high;
  ASSERT_TRUE(emulator->run(*rom, DeviceModel::kOriginal, &high));
  ASSERT_GE(high.size(), 2u);
  EXPECT_EQ(high[0], kScreenReady[0]);
  EXPECT_EQ(high[1], kScreenReady[1]);
}

}  // namespace
}  // namespace pixolan
