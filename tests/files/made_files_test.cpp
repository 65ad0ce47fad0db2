/*
 * Checks the files the program makes itself, in two ways. First the output for a tiny tileset and
 * map is compared byte for byte with bytes assembled by hand through Le16, Le32 and Zeros, which
 * append in file order. Then a made pair is written to a folder, scanned and drawn, so that
 * making, reading and rendering have to agree on flips, palettes and tile numbers.
 */
#include "files/made_files.h"

#include <gtest/gtest.h>

#include "app/scan_folder.h"
#include "render/map_picture.h"
#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low byte first; the cast drops the higher bits.
void Le16(Bytes& b, std::uint16_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void Le32(Bytes& b, std::uint32_t v) {
  b.insert(b.end(),
           {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}
void Zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }

// The bytes of a tileset of one 8x8 tile and one palette, and of a 2x1 map of it, written out
// from the formats' definitions.
TEST(MadeFiles, HoldTheRecordsAsTheFormatsDefineThem) {
  MadeTileset t;
  t.name = "tiles";
  t.pixels.assign(64, 0);
  t.pixels[1] = 3;
  t.palettes = {Palette{{{255, 255, 255}, {170, 170, 170}, {85, 85, 85}, {0, 0, 0}}}};
  t.tile_palettes = {0};
  Bytes tileset = {'G', 'B', 'O', '0'};
  // The payload is a 40-byte head, 64 pixels and one closing byte, 105 in all.
  Le16(tileset, 2), Le16(tileset, 0), Le32(tileset, 40 + 64 + 1);
  tileset.insert(tileset.end(), {'t', 'i', 'l', 'e', 's'});
  // Five letters and 25 zeros fill the 30 bytes of the name.
  Zeros(tileset, 25);
  Le16(tileset, 8), Le16(tileset, 8), Le16(tileset, 1), Le32(tileset, 0);
  Bytes pixels(64, 0);
  pixels[1] = 3;
  tileset.insert(tileset.end(), pixels.begin(), pixels.end());
  tileset.push_back(0);
  Le16(tileset, 13), Le16(tileset, 0), Le32(tileset, 4 + 16);
  // Four bytes, the last two holding the count, precede the colours. A colour takes four bytes,
  // the fourth being zero, so a palette takes 16.
  Le16(tileset, 0), Le16(tileset, 1);
  tileset.insert(tileset.end(), {255, 255, 255, 0, 170, 170, 170, 0, 85, 85, 85, 0, 0, 0, 0, 0});
  Le16(tileset, 14), Le16(tileset, 0), Le32(tileset, 6 + 8);
  // Two tables of one entry, each behind its own count: 2 + 2 + 4 + 2 + 4 = 14 bytes.
  Le16(tileset, 0), Le16(tileset, 1), Le32(tileset, 0), Le16(tileset, 1), Le32(tileset, 0);
  EXPECT_EQ(TilesetBytes(t), tileset);

  MadeMap m{"tiles.gbr", 2, 1, {{0, false, false, 0, 0}, {258, true, false, 5, 1}}};
  Bytes map = {'G', 'B', 'O', '1'};
  // Appends a 20-byte record header: 6 + 2 + 2 + 2 + 4 + 4. It writes straight into the map bytes,
  // so it must be called just before its payload.
  const auto header = [&map](std::uint16_t type, std::uint16_t number, std::uint16_t of,
                             std::uint32_t length) {
    Zeros(map, 6), Le16(map, type), Le16(map, number), Le16(map, of), Le32(map, 0);
    Le32(map, length);
  };
  header(2, 1, 0, 404);
  // 128 bytes, three four-byte numbers and a 264-byte name make the stated 404.
  Zeros(map, 128), Le32(map, 2), Le32(map, 1), Le32(map, 2);
  const std::string name = "tiles.gbr";
  map.insert(map.end(), name.begin(), name.end());
  Zeros(map, 264 - name.size());
  header(3, 2, 1, 6);
  // The second cell has the left-to-right flip, 0x40, and tile 258 as 0x01, 0x02, high byte first,
  // unlike the other numbers here.
  map.insert(map.end(), {0x00, 0x00, 0x00, 0x40, 0x01, 0x02});
  header(4, 3, 1, 80);
  Le32(map, 0), Le32(map, 7);
  map.insert(map.end(), {'p', 'a', 'l', 'e', 't', 't', 'e'});
  Zeros(map, 25);
  Le32(map, 0), Le32(map, 1);
  map.insert(map.end(), {'p', 'r', 'i', 'o', 'r', 'i', 't', 'y'});
  Zeros(map, 24);
  header(5, 4, 1, 8);
  // The values are grouped by property, not by cell: palettes 0 and 5 for both cells, then
  // priorities 0 and 1.
  Le16(map, 0), Le16(map, 5), Le16(map, 0), Le16(map, 1);
  EXPECT_EQ(MapBytes(m), map);
}

// What the readers make of them: a valid tileset and a valid map, drawn as made.
TEST(MadeFiles, AreReadAsTheToolsOwnFiles) {
  fixture::TempFolder dir;
  MadeTileset t;
  t.name = "set";
  for (int tile = 0; tile < 2; ++tile) {
    // Shifting the pattern by the tile number makes the two tiles differ, so a mix-up of tiles
    // would change the drawn colours.
    for (int i = 0; i < 64; ++i) t.pixels.push_back(static_cast<std::uint8_t>((i + tile) % 4));
  }
  t.palettes = {Palette{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}},
                Palette{{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}, {6, 6, 6}}}};
  t.tile_palettes = {0, 1};
  dir.write("set.gbr", TilesetBytes(t));
  dir.write("m.gbm", MapBytes({"set.gbr", 2, 1, {{1, true, false, 1, 0}, {0, false, true, 0, 1}}}));
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  const ScanResult scan = ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {});
  ASSERT_EQ(scan.outcome, ScanOutcome::kValidMaps);
  EXPECT_EQ(ws->tile_count, 2);
  EXPECT_EQ(ws->map_count, 1);
  const std::optional<ColourPicture> drawn = RenderMapInColour(*scan.folder, "set.gbr", "m.gbm");
  // The picture is dereferenced below, so the test has to stop here if none was drawn.
  ASSERT_TRUE(drawn);
  ASSERT_EQ(drawn->width, 16u);
  // Cell 0: tile 1 mirrored left to right in palette 1: its pixel (0, 0) is (7 + 1) % 4 = 0.
  EXPECT_EQ(std::vector<std::uint8_t>(drawn->rgb.begin(), drawn->rgb.begin() + 3),
            (std::vector<std::uint8_t>{9, 9, 9}));
  // Cell 1: tile 0 mirrored top to bottom in palette 0: its pixel (0, 0) is row 7's, (56) % 4 = 0.
  EXPECT_EQ(std::vector<std::uint8_t>(drawn->rgb.begin() + 24, drawn->rgb.begin() + 27),
            (std::vector<std::uint8_t>{255, 0, 0}));
}

}  // namespace
}  // namespace pixolan
