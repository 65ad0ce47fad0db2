// Sprite sheets: imported into a tileset of sprites and one map a frame, exported as metasprite
// tables in every form, and shown by the emulated device as the frames are drawn.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/scan_folder.h"
#include "exporter/export_run.h"
#include "files/map_cells.h"
#include "importer/import_run.h"
#include "preview/device_rom.h"
#include "preview/device_screen.h"
#include "preview/preview_run.h"
#include "session/session.h"
#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/rgba_png.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

constexpr std::array<std::uint8_t, 4> kClear = {0, 0, 0, 0};
constexpr std::array<std::uint8_t, 4> kRed = {248, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kYellow = {248, 248, 0, 255};
constexpr std::array<std::uint8_t, 4> kBlack = {0, 0, 0, 255};

// The pixel (x, y) of piece A, B, C or D: four patterns of three colours, none the mirror of
// another, each with transparent pixels.
std::array<std::uint8_t, 4> PiecePixel(char piece, std::uint32_t x, std::uint32_t y) {
  switch (piece) {
    case 'A':
      return x < y ? kRed : x == y ? kBlack : kClear;
    case 'B':
      return (x + 2 * y) % 5 == 0 ? kYellow : x > 5 ? kBlack : kClear;
    case 'C':
      return y < 3 ? kBlack : (x * y) % 3 == 0 ? kRed : kClear;
    default:
      return (x ^ y) & 1 ? kYellow : kRed;
  }
}

// The sheet of three 16x16 frames: A B over C and a blank piece; the same mirrored left to
// right; D alone at the top left.
std::vector<std::uint8_t> Sheet() {
  const char layout[3][2][2] = {{{'A', 'B'}, {'C', ' '}},
                                {{'b', 'a'}, {' ', 'c'}},  // lower case: mirrored
                                {{'D', ' '}, {' ', ' '}}};
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 48; ++x) {
      const char piece = layout[x / 16][y / 8][(x % 16) / 8];
      const bool mirrored = piece >= 'a';
      const std::uint32_t px = mirrored ? 7 - x % 8 : x % 8;
      const auto p = piece == ' '
                         ? kClear
                         : PiecePixel(static_cast<char>(mirrored ? piece - 32 : piece), px, y % 8);
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  }
  return rgba;
}

struct Imported {
  ImportReport report;
  std::vector<std::string> messages;
};

Imported Import(const fixture::TempFolder& dir, const std::string& sheet, std::uint32_t w,
                std::uint32_t h, std::uint32_t sprite_height, bool dmg = false) {
  ImportRequest request;
  request.options.dmg = dmg;
  request.pictures = {(dir / sheet).string()};
  request.folder = (dir / "sprites").string();
  request.options.tile = {8, sprite_height};
  request.options.hflip_redundancy = true;
  request.frame = TileSize{w, h};
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Imported out{RunImport(request, readout, prompts), {}};
  for (const auto& m : prompts.messages) out.messages.push_back(m.second);
  return out;
}

std::vector<CellValues> CellsOf(const fixture::TempFolder& dir, const std::string& map) {
  std::optional<File> file = dir.folder().enter("sprites")->open_for_reading(map);
  EXPECT_TRUE(file) << map;
  if (!file) return {};
  const CellRecord record = ReadCellRecords(*file).back();
  std::vector<CellValues> cells(static_cast<std::size_t>(record.count()));
  ReadCellValues(*file, record, 0, cells);
  return cells;
}

// What the scan of the sprites folder loads, and an export of it with these options.
struct Exported {
  std::vector<std::string> warnings;
  std::vector<std::string> messages;
};
Exported Export(const fixture::TempFolder& dir, Options options) {
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  const std::string folder = (dir / "sprites").string();
  EXPECT_EQ(ScanFolder(folder, *ws, controls, readout, prompts, {}).outcome,
            ScanOutcome::kValidMaps);
  options.export_metasprites = true;
  const std::optional<Folder> opened = Folder::Open(folder);
  RunOutputs outputs(*opened, prompts);
  Exported out;
  ExportRun(options, *ws, *opened, readout, prompts, controls, outputs, &out.warnings);
  for (const auto& m : prompts.messages) out.messages.push_back(m.second);
  return out;
}

// Each size of sprite: the tiles and maps the import makes, and the frames' tables by hand.
struct SizeCase {
  std::uint32_t sprite_height;
  std::size_t tiles;
  // Each frame's cells, row by row: tile and hflip.
  std::vector<std::vector<std::pair<std::uint16_t, bool>>> cells;
  // Each frame's pieces: y, x, tile, attributes; pivot at the frame's centre (8, 8).
  std::vector<Bytes> tables;
  // The C form's items of frame 0 and 1: dy, dx from the entry before.
  std::vector<std::string> c_items;
};

const SizeCase kSizes[] = {
    {8,
     5,
     {{{1, false}, {2, false}, {3, false}, {0, false}},
      {{2, true}, {1, true}, {0, false}, {3, true}},
      {{4, false}, {0, false}, {0, false}, {0, false}}},
     {{0xf8, 0xf8, 1, 0x00, 0xf8, 0x00, 2, 0x00, 0x00, 0xf8, 3, 0x00},
      {0xf8, 0xf8, 2, 0x20, 0xf8, 0x00, 1, 0x20, 0x00, 0x00, 3, 0x20},
      {0xf8, 0xf8, 4, 0x00}},
     {"METASPR_ITEM(-8, -8, 1, 0x00)", "METASPR_ITEM(0, 8, 2, 0x00)",
      "METASPR_ITEM(8, -8, 3, 0x00)", "METASPR_ITEM(-8, -8, 2, 0x20)",
      "METASPR_ITEM(0, 8, 1, 0x20)", "METASPR_ITEM(8, 0, 3, 0x20)",
      "METASPR_ITEM(-8, -8, 4, 0x00)"}},
    // 8x16: a tile is a pair of the export's, the top one even.
    {16,
     4,
     {{{1, false}, {2, false}}, {{2, true}, {1, true}}, {{3, false}, {0, false}}},
     {{0xf8, 0xf8, 2, 0x00, 0xf8, 0x00, 4, 0x00},
      {0xf8, 0xf8, 4, 0x20, 0xf8, 0x00, 2, 0x20},
      {0xf8, 0xf8, 6, 0x00}},
     {"METASPR_ITEM(-8, -8, 2, 0x00)", "METASPR_ITEM(0, 8, 4, 0x00)",
      "METASPR_ITEM(-8, -8, 4, 0x20)", "METASPR_ITEM(0, 8, 2, 0x20)",
      "METASPR_ITEM(-8, -8, 6, 0x00)"}},
};

TEST(SpriteSheets, BecomeTilesFramesAndTheirTables) {
  for (const SizeCase& size : kSizes) {
    SCOPED_TRACE(size.sprite_height);
    fixture::TempFolder dir;
    dir.write("hero.png", fixture::RgbaPng(48, 16, Sheet()));
    const Imported imported = Import(dir, "hero.png", 16, 16, size.sprite_height);
    ASSERT_TRUE(imported.report.written) << (imported.messages.empty() ? "" : imported.messages[0]);
    EXPECT_EQ(imported.report.tiles, size.tiles);
    EXPECT_EQ(imported.report.palettes, 1u);
    for (std::size_t f = 0; f < 3; ++f) {
      const std::vector<CellValues> cells = CellsOf(dir, "hero_" + std::to_string(f) + ".gbm");
      ASSERT_EQ(cells.size(), size.cells[f].size()) << f;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        EXPECT_EQ(cells[c].tile, size.cells[f][c].first) << f << " " << c;
        EXPECT_EQ(cells[c].hflip != 0, size.cells[f][c].second) << f << " " << c;
      }
    }
    Bytes binary = {6, 0};  // the table of frames: offsets, then the frames
    Bytes frames;
    for (const Bytes& t : size.tables) {
      frames.insert(frames.end(), t.begin(), t.end());
      frames.push_back(0x80);
      if (&t != &size.tables.back()) {
        const std::size_t at = 6 + frames.size();
        binary.insert(binary.end(), {static_cast<std::uint8_t>(at), 0});
      }
    }
    binary.insert(binary.end(), frames.begin(), frames.end());

    Options options;
    // --tile-offset adds to every piece's tile byte, as it does to a map's.
    options.tile_offset = 0x80;
    Export(dir, options);
    Bytes offset = binary;
    for (std::size_t at = 6; at + 4 <= offset.size(); at += 4) {
      if (offset[at] == 0x80) ++at;  // a frame's end byte: the next frame starts after it
      if (at + 4 <= offset.size())
        offset[at + 2] = static_cast<std::uint8_t>(offset[at + 2] + 0x80);
    }
    EXPECT_EQ(dir.read("sprites/exported/hero_metasprites.bin"), offset);
    options.tile_offset = 0;
    EXPECT_TRUE(Export(dir, options).messages.empty());
    EXPECT_EQ(dir.read("sprites/exported/hero_metasprites.bin"), binary);
    EXPECT_TRUE(dir.exists("sprites/exported/pixolan_metasprite.s"));
    options.isas_format = true;
    options.binary_format = false;
    Export(dir, options);
    EXPECT_EQ(fixture::DbBytes(dir.read("sprites/exported/hero_metasprites.z80")), binary);
    options.text_syntax = TextSyntax::kRgbds;
    options.label_prefix = "g_";
    Export(dir, options);
    const Bytes rgbds = dir.read("sprites/exported/g_hero_metasprites.asm");
    EXPECT_EQ(fixture::DbBytes(rgbds), frames);
    const std::string text(rgbds.begin(), rgbds.end());
    for (const char* line :
         {"g_hero_metasprites::\r\n\tdw g_hero_0_metasprite\r\n\tdw "
          "g_hero_1_metasprite\r\n\tdw g_hero_2_metasprite\r\n",
          "DEF g_hero_metasprites_FRAMES EQU $0003\r\n", "g_hero_2_metasprite::\r\n",
          "DEF g_hero_2_metasprite_PIECES EQU $0001"}) {
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(dir.exists("sprites/exported/g_pixolan_metasprite.asm"));
    options.text_syntax = TextSyntax::kC;
    options.label_prefix.clear();
    Export(dir, options);
    const Bytes c = dir.read("sprites/exported/hero_metasprites.c");
    const std::string source(c.begin(), c.end());
    std::vector<std::string> items;
    const std::regex item(R"(METASPR_ITEM\([^)]*\))");
    for (auto m = std::sregex_iterator(source.begin(), source.end(), item);
         m != std::sregex_iterator(); ++m) {
      items.push_back(m->str());
    }
    EXPECT_EQ(items, size.c_items);
    EXPECT_NE(
        source.find("const metasprite_t *const hero_metasprites[3] = {\r\n\thero_0_metasprite,"),
        std::string::npos);
  }
}

// Refused, nothing written: a piece of four opaque colours (a sprite palette has three and the
// transparent one), frames that do not divide the sheet, and a folder that holds a tileset.
TEST(SpriteSheets, RefuseWhatSpritesCannotBe) {
  fixture::TempFolder dir;
  std::vector<std::uint8_t> four;
  for (std::uint32_t i = 0; i < 64; ++i) {
    const auto p =
        std::array{kRed, kYellow, kBlack, std::array<std::uint8_t, 4>{0, 0, 248, 255}}[i % 4];
    four.insert(four.end(), p.begin(), p.end());
  }
  dir.write("four.png", fixture::RgbaPng(8, 8, four));
  dir.write("hero.png", fixture::RgbaPng(48, 16, Sheet()));
  const Imported colours = Import(dir, "four.png", 8, 8, 8);
  EXPECT_FALSE(colours.report.written);
  ASSERT_FALSE(colours.messages.empty());
  EXPECT_NE(colours.messages[0].find("has 4 opaque colours, more than the 3 of a sprite palette"),
            std::string::npos)
      << colours.messages[0];
  const Imported uneven = Import(dir, "hero.png", 32, 16, 8);
  EXPECT_FALSE(uneven.report.written);
  ASSERT_FALSE(uneven.messages.empty());
  EXPECT_NE(uneven.messages[0].find("48x16 pixels are no whole number of frames of 32x16"),
            std::string::npos)
      << uneven.messages[0];
  EXPECT_FALSE(dir.exists("sprites/hero.gbr"));
  ASSERT_TRUE(Import(dir, "hero.png", 16, 16, 8).report.written);
  dir.write("again.png", fixture::RgbaPng(48, 16, Sheet()));
  const Imported standing = Import(dir, "again.png", 16, 16, 8);
  EXPECT_FALSE(standing.report.written);
  ASSERT_FALSE(standing.messages.empty());
  EXPECT_NE(standing.messages[0].find(
                "holds the tileset hero.gbr, and sprites make a tileset of their own"),
            std::string::npos)
      << standing.messages[0];
  EXPECT_FALSE(dir.exists("sprites/again_0.gbm"));
}

// The window's "Import Sprite Sheet...": the frames' size asked, the sheets into the working
// folder's sprites/; an answer it cannot take is said and nothing written.
TEST(SpriteSheets, TheWindowAsksTheFramesSize) {
  fixture::TempFolder dir;
  std::filesystem::copy(PIXOLAN_EXAMPLE_DIR, dir / "game");
  dir.write("hero.png", fixture::RgbaPng(48, 16, Sheet()));
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session(readout, prompts);
  ASSERT_EQ(session.scan((dir / "game").string()), ScanOutcome::kValidMaps);
  prompts.answer = "16x12 8x16";
  EXPECT_FALSE(session.import_sprites_into_working_folder({(dir / "hero.png").string()}).written);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].second.find("16x12 8x16: give WxH"), std::string::npos);
  prompts.answer = "16x16 8x16";
  const ImportReport report =
      session.import_sprites_into_working_folder({(dir / "hero.png").string()});
  EXPECT_TRUE(report.written);
  EXPECT_EQ(report.tiles, 6u);  // the 8x16 sprites, mirror images apart: the boxes are off
  EXPECT_TRUE(dir.exists("game/sprites/hero.gbr"));
  EXPECT_TRUE(dir.exists("game/sprites/hero_2.gbm"));
  EXPECT_EQ(prompts.asked_with.back(), "16x16");
}

// What the hardware cannot show is said: 11 sprites on a line, and a frame of 42.
TEST(SpriteSheets, SayWhatTheHardwareCannotShow) {
  fixture::TempFolder dir;
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t y = 0; y < 48; ++y) {
    for (std::uint32_t x = 0; x < 88; ++x) {
      const auto p = (y < 8 || (x < 8 * 4 && y < 32) || (x + y) % 3 == 0) ? kRed : kClear;
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  }
  dir.write("big.png", fixture::RgbaPng(88, 48, rgba));
  ASSERT_TRUE(Import(dir, "big.png", 88, 48, 8).report.written);
  const Exported exported = Export(dir, Options{});
  ASSERT_EQ(exported.warnings.size(), 2u);
  EXPECT_NE(
      exported.warnings[0].find("big_0.gbm: 11 sprites on a line of pixels, more than the 10"),
      std::string::npos)
      << exported.warnings[0];
  EXPECT_NE(exported.warnings[1].find("needs 66 sprites, more than the 40"), std::string::npos)
      << exported.warnings[1];
}

// The device check of the folder's sprites/ as frames of sprites, and its message boxes.
struct Checked {
  std::optional<DeviceReport> report;
  std::vector<std::string> messages;
};
Checked CheckSprites(const fixture::TempFolder& dir) {
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session(readout, prompts);
  session.controls().set_sprites(true);
  EXPECT_EQ(session.scan((dir / "sprites").string()), ScanOutcome::kValidMaps);
  Checked checked{session.check_on_device(), {}};
  for (const auto& m : prompts.messages) checked.messages.push_back(m.second);
  return checked;
}

// A sheet of greys for the original Game Boy: two frames of 8x8 whose greys need both of its
// sprite palettes; each shows on the Game Boy Color and on the original Game Boy, where the
// second palette (OBP1) shows its shades reversed.
TEST(SpriteSheets, TheOriginalGameBoyShowsBothPalettes) {
  if (!CanRunRoms() || MissingRomTool()) GTEST_SKIP() << "needs Debian's sdcc and libmgba";
  fixture::TempFolder dir;
  const std::array<std::uint8_t, 4> greys[5] = {
      kClear, {255, 255, 255, 255}, {170, 170, 170, 255}, {85, 85, 85, 255}, {0, 0, 0, 255}};
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      const std::uint32_t k = (x + y) % 4;  // 0 transparent, then three greys of the frame's
      const auto& p = k == 0 ? greys[0] : greys[x < 8 ? k : k + 1];
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  }
  dir.write("grey.png", fixture::RgbaPng(16, 8, rgba));
  const Imported imported = Import(dir, "grey.png", 8, 8, 8, true);
  ASSERT_TRUE(imported.report.written) << (imported.messages.empty() ? "" : imported.messages[0]);
  EXPECT_EQ(imported.report.palettes, 2u);
  const Checked checked = CheckSprites(dir);
  ASSERT_TRUE(checked.report);
  EXPECT_TRUE(checked.messages.empty()) << checked.messages.front();
  const std::optional<DeviceReport>& report = checked.report;
  EXPECT_EQ(report->same, (std::vector<std::string>{"grey_0.gbm", "grey_1.gbm"}));
}

// The device places each frame's table with pixolan_metasprite as exported, in 8x8 and 8x16
// mode, and shows it as the preview draws it; so too a 32x32 frame of 8x16 sprites.
TEST(SpriteSheets, TheDeviceShowsTheFramesAsDrawn) {
  if (!CanRunRoms() || MissingRomTool()) GTEST_SKIP() << "needs Debian's sdcc and libmgba";
  for (const std::uint32_t high : {8u, 16u}) {
    fixture::TempFolder dir;
    dir.write("hero.png", fixture::RgbaPng(48, 16, Sheet()));
    std::vector<std::uint8_t> big;
    for (std::uint32_t y = 0; y < 32; ++y) {
      for (std::uint32_t x = 0; x < 64; ++x) {
        const auto p = x >= 32 ? PiecePixel('A', 7 - x % 8, (31 - y) % 8)
                               : PiecePixel("ABCD"[(x / 8 + y / 16) % 4], x % 8, y % 8);
        big.insert(big.end(), p.begin(), p.end());
      }
    }
    dir.write("big.png", fixture::RgbaPng(64, 32, big));
    const std::string sheet = high == 8 ? "hero.png" : "big.png";
    ASSERT_TRUE(Import(dir, sheet, high == 8 ? 16 : 32, high == 8 ? 16 : 32, high).report.written);
    const Checked checked = CheckSprites(dir);
    ASSERT_TRUE(checked.report);
    EXPECT_TRUE(checked.messages.empty()) << checked.messages.front();
    const std::optional<DeviceReport>& report = checked.report;
    EXPECT_EQ(report->same.size(), high == 8 ? 3u : 2u);
    EXPECT_TRUE(report->differ.empty());
  }
}

}  // namespace
}  // namespace pixolan
