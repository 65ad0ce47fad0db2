#include "importer/palette_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace pixolan {
namespace {

// Colour n of a test picture: greys rising with n, so that their numbers follow their values.
Rgb C(int n) { return static_cast<Rgb>(n) * 0x202020u; }

std::vector<std::vector<Rgb>> Tiles(const std::vector<std::vector<int>>& numbers) {
  std::vector<std::vector<Rgb>> tiles;
  for (const auto& tile : numbers) {
    std::vector<Rgb> colours;
    for (const int n : tile) colours.push_back(C(n));
    tiles.push_back(colours);
  }
  return tiles;
}

// Every tile that fits lies in each palette named for it, and in no more than 4 colours.
void ExpectValid(const std::vector<std::vector<Rgb>>& tiles, const PaletteChoice& choice) {
  for (const auto& palette : choice.palettes) EXPECT_LE(palette.size(), 4u);
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    for (const std::size_t p : choice.fitting[t]) {
      const auto& palette = choice.palettes[p];
      for (const Rgb c : tiles[t]) {
        EXPECT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << t;
      }
    }
  }
}

TEST(ChoosePalettes, FindsTheFewestAndProvesThem) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> tiles;
    std::size_t palettes;
    bool fits;
  };
  const Case kCases[] = {
      // A first fit over these (largest first, then by colour) needs 3; {0,2,4,7} and
      // {3,5,6} hold them all.
      {"a first fit needs more", {{4, 7}, {0, 2}, {2, 7}, {3, 5}, {5, 6}, {3, 5}}, 2, true},
      {"one tile", {{1, 2, 3}}, 1, true},
      {"sets held by others", {{1}, {1, 2}, {1, 2, 3, 4}, {2, 4}, {}}, 1, true},
      {"eight that share nothing",
       {{0, 1, 2, 3},
        {4, 5, 6, 7},
        {8, 9, 10, 11},
        {12, 13, 14, 15},
        {16, 17, 18, 19},
        {20, 21, 22, 23},
        {24, 25, 26, 27},
        {28, 29, 30, 31}},
       8,
       true},
      {"nine that share nothing",
       {{0, 1, 2, 3},
        {4, 5, 6, 7},
        {8, 9, 10, 11},
        {12, 13, 14, 15},
        {16, 17, 18, 19},
        {20, 21, 22, 23},
        {24, 25, 26, 27},
        {28, 29, 30, 31},
        {32, 33, 34, 35}},
       8,
       false},
      // Nine four-colour tiles over eight colours: no two fit one palette (any two together
      // hold more than four), though the colours alone would fill two.
      {"apart though few colours",
       {{0, 1, 2, 3},
        {0, 1, 4, 5},
        {0, 1, 6, 7},
        {2, 3, 4, 5},
        {2, 3, 6, 7},
        {4, 5, 6, 7},
        {0, 2, 4, 6},
        {1, 3, 5, 7},
        {0, 3, 5, 6}},
       8,
       false},
  };
  for (const Case& c : kCases) {
    const std::vector<std::vector<Rgb>> tiles = Tiles(c.tiles);
    const PaletteChoice choice = ChoosePalettes(tiles);
    EXPECT_EQ(choice.fits, c.fits) << c.what;
    EXPECT_EQ(choice.palettes.size(), c.palettes) << c.what;
    if (c.fits) {
      EXPECT_TRUE(choice.proven) << c.what;
    }
    ExpectValid(tiles, choice);
    const std::size_t placed = static_cast<std::size_t>(std::count_if(
        choice.fitting.begin(), choice.fitting.end(), [](const auto& f) { return !f.empty(); }));
    if (c.fits) {
      EXPECT_EQ(placed, tiles.size()) << c.what;
    } else {
      EXPECT_LT(placed, tiles.size()) << c.what;
    }
  }
}

// The palettes in the order of the first tile each holds, their colours light to dark: the
// output does not hang on the order of a set's colours.
TEST(ChoosePalettes, OrdersPalettesAndColoursTheSameWayEveryTime) {
  const std::vector<std::vector<Rgb>> tiles = {
      {0x000000, 0xffffff}, {0x102030, 0xff0000, 0x00ff00, 0x0000ff}, {0xffffff, 0x000000}};
  const PaletteChoice choice = ChoosePalettes(tiles);
  ASSERT_EQ(choice.palettes.size(), 2u);
  EXPECT_EQ(choice.fitting[0], std::vector<std::size_t>{0});
  EXPECT_EQ(choice.fitting[2], std::vector<std::size_t>{0});
  EXPECT_EQ(choice.palettes[0], (std::vector<Rgb>{0xffffff, 0x000000}));
  // Green is the lightest of the three primaries, then red, blue, the dark blue-grey.
  EXPECT_EQ(choice.palettes[1], (std::vector<Rgb>{0x00ff00, 0xff0000, 0x0000ff, 0x102030}));
}

// Random pictures that fit in 3 palettes by construction: the search never needs more than the
// construction and never more than a first fit, and what it gives is valid.
TEST(ChoosePalettes, NeverNeedsMoreThanAPictureWasMadeWith) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<int> colours(12);
    for (int i = 0; i < 12; ++i) colours[static_cast<std::size_t>(i)] = i;
    std::shuffle(colours.begin(), colours.end(), random);
    std::vector<std::vector<int>> numbers;
    for (int t = 0; t < 30; ++t) {
      const std::size_t p = random() % 3;
      std::vector<int> tile;
      for (std::size_t k = 0; k < 4; ++k) {
        if (random() % 2 == 0) tile.push_back(colours[p * 4 + k]);
      }
      numbers.push_back(tile);
    }
    const std::vector<std::vector<Rgb>> tiles = Tiles(numbers);
    const PaletteChoice choice = ChoosePalettes(tiles);
    ASSERT_TRUE(choice.fits);
    EXPECT_TRUE(choice.proven);
    EXPECT_LE(choice.palettes.size(), 3u);
    ExpectValid(tiles, choice);
  }
}

}  // namespace
}  // namespace pixolan
