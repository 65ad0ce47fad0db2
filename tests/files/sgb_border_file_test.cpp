// The border file of the working folder: what it holds read back, and what it is not refused.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/sgb_border.h"

namespace pixolan {
namespace {

// A border of two tiles and one palette: tile 1 at the top left, mirrored both ways.
SgbBorder TwoTiles() {
  SgbBorder border;
  border.tiles.assign(64, 0);
  border.tiles[32] = 0x80;  // tile 1: pixel (0, 0) colour 1
  border.map.fill(BorderEntry(0, 0, false, false));
  border.map[0] = BorderEntry(1, 0, true, true);
  border.palettes.push_back({});
  border.palettes[0][1] = 0x7fff;
  return border;
}

TEST(SgbBorderFile, HoldsTheBorderAndRefusesWhatIsNone) {
  const SgbBorder border = TwoTiles();
  const std::vector<std::uint8_t> bytes = BorderFileBytes(border);
  // "SGBB", version 1, 1 palette, 2 tiles; the tiles, the map (entry 0: tile 1, palette 4, both
  // flips: $D001), the palette.
  ASSERT_EQ(bytes.size(), 8u + 64 + 1792 + 32);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<std::uint8_t>{'S', 'G', 'B', 'B', 1, 1, 2, 0}));
  EXPECT_EQ(bytes[8 + 64], 0x01);
  EXPECT_EQ(bytes[8 + 64 + 1], 0xd0);
  EXPECT_EQ(bytes[8 + 64 + 2 + 1], 0x10);
  std::string why;
  const std::optional<SgbBorder> read = ReadBorderFile(bytes, why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->tiles, border.tiles);
  EXPECT_EQ(read->map, border.map);
  EXPECT_EQ(read->palettes, border.palettes);
  // Drawn: the tile's one pixel of colour 1 at the bottom right of the top-left cell (mirrored
  // both ways), white; the rest transparent.
  const BorderPicture drawn = DrawBorder(*read, 0x123456);
  EXPECT_FALSE(drawn.transparent[7 * 256 + 7]);
  EXPECT_EQ(drawn.rgb[(7 * 256 + 7) * 3], 0xff);
  EXPECT_TRUE(drawn.transparent[0]);
  EXPECT_EQ(drawn.rgb[0], 0x12);

  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* why;
  };
  const Case cases[] = {
      {"another file", [](auto& b) { b[0] = 'X'; }, "no border file"},
      {"a later version", [](auto& b) { b[4] = 2; }, "later version"},
      {"no palette", [](auto& b) { b[5] = 0; }, "out of bounds"},
      {"257 tiles", [](auto& b) { b[6] = 1, b[7] = 1; }, "out of bounds"},
      {"a byte short", [](auto& b) { b.pop_back(); }, "its size"},
      {"a tile it lacks", [](auto& b) { b[8 + 64] = 2; }, "names a tile it lacks"},
      {"palette 5 of one", [](auto& b) { b[8 + 64 + 1] = 0x14; }, "names a palette it lacks"},
      {"palette 3", [](auto& b) { b[8 + 64 + 1] = 0x0c; }, "names a palette it lacks"},
      {"priority", [](auto& b) { b[8 + 64 + 1] = 0x30; }, "priority"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> spoilt = bytes;
    c.spoil(spoilt);
    why.clear();
    EXPECT_FALSE(ReadBorderFile(spoilt, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace pixolan
