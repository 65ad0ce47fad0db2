#include "importer/picture_tiles.h"

#include <gtest/gtest.h>

#include <random>

namespace pixolan {
namespace {

constexpr Rgb kWhite = 0xffffff, kLight = 0xaaaaaa, kDark = 0x555555, kBlack = 0x000000;
constexpr Rgb kRed = 0xff0000, kBlue = 0x0000ff;
constexpr std::uint32_t kClear = 0xffffffffu;  // a fully transparent pixel in these tables

// A picture of tiles x 1 tiles of 8x8, tile t's pixel (x, y) given by pixel(t, x, y).
template <typename Pixel>
RgbaPicture Picture(const char* name, std::uint32_t tiles, Pixel pixel) {
  RgbaPicture p{name, 8 * tiles, 8, {}};
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8 * tiles; ++x) {
      const std::uint32_t c = pixel(x / 8, x % 8, y);
      p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(c >> 16),
                                   static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
                                   static_cast<std::uint8_t>(c == kClear ? 0 : 255)});
    }
  }
  return p;
}

// The picture drawn back from the import, transparent pixels as colour 0 of their palette.
std::vector<Rgb> DrawnBack(const ImportedTiles& tiles, const ImportedMap& map) {
  const std::uint32_t tw = tiles.size.width, th = tiles.size.height;
  std::vector<Rgb> out(std::size_t{map.width} * tw * map.height * th);
  for (std::uint32_t cy = 0; cy < map.height; ++cy) {
    for (std::uint32_t cx = 0; cx < map.width; ++cx) {
      const ImportedCell& cell = map.cells[std::size_t{cy} * map.width + cx];
      for (std::uint32_t y = 0; y < th; ++y) {
        for (std::uint32_t x = 0; x < tw; ++x) {
          const std::uint32_t sx = cell.hflip ? tw - 1 - x : x, sy = cell.vflip ? th - 1 - y : y;
          const std::uint8_t n = tiles.tiles[cell.tile][std::size_t{sy} * tw + sx];
          out[(std::size_t{cy} * th + y) * map.width * tw + cx * tw + x] =
              tiles.palettes[cell.palette][n];
        }
      }
    }
  }
  return out;
}

// A tile whose colours fit two palettes takes the one under which it is a tile already there;
// fully transparent pixels are a colour of their own, colour 0 of their palette. Mirror images
// are one tile where the options say so.
TEST(CutIntoTiles, TakesThePaletteUnderWhichATileIsThereAlready) {
  const auto pixel = [](std::uint32_t t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    switch (t) {
      case 0:
        return std::array<Rgb, 4>{kWhite, kLight, kDark, kBlack}[(x + y) % 4];
      case 1:
        return std::array<Rgb, 3>{kRed, kBlue, kBlack}[(x * y) % 3];
      case 2:
        return x < 4 ? kRed : kBlack;
      case 3:
        return x < 4 ? kClear : kBlack;
      default:
        return std::array<Rgb, 4>{kWhite, kLight, kDark, kBlack}[(7 - x + y) % 4];
    }
  };
  ImportOptions options;
  options.hflip_redundancy = true;
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles =
      CutIntoTiles({Picture("p.png", 5, pixel)}, options, problems);
  ASSERT_TRUE(tiles) << (problems.empty() ? "" : problems.front());
  EXPECT_TRUE(tiles->proven);
  // The clear half is a colour of its own, colour 0 of the palette it fits: tile 3 is no copy
  // of tile 2, whose red is colour 1 there.
  ASSERT_EQ(tiles->palettes, (std::vector<std::vector<Rgb>>{{kWhite, kLight, kDark, kBlack},
                                                            {kClearColour, kRed, kBlue, kBlack}}));
  EXPECT_EQ(tiles->clear_palettes, (std::vector<std::size_t>{1}));
  EXPECT_EQ(tiles->tiles.size(), 4u);
  const std::vector<ImportedCell>& cells = tiles->maps[0].cells;
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[2].tile, 2);
  EXPECT_EQ(cells[3].tile, 3);
  EXPECT_EQ(cells[3].palette, 1);
  EXPECT_EQ(cells[4].tile, 0);
  EXPECT_TRUE(cells[4].hflip);
  EXPECT_EQ(tiles->tile_palettes, (std::vector<std::uint8_t>{0, 1, 1, 1}));
}

// Pictures made of 3 palettes of 4 colours, tiles repeated and mirrored at random: the import
// draws back every opaque pixel as the picture has it, with no more than 3 palettes.
TEST(CutIntoTiles, DrawsBackEveryPixelOfThePictures) {
  std::mt19937 random(3);
  std::vector<std::vector<std::uint8_t>> shapes(12);
  for (auto& s : shapes) {
    for (int i = 0; i < 64; ++i) s.push_back(static_cast<std::uint8_t>(random() % 4));
  }
  const std::array<std::array<Rgb, 4>, 3> palettes = {{{0xf0f0f0, 0x80c0ff, 0x404080, 0x101010},
                                                       {0xffe0a0, 0xc08040, 0x804020, 0x200000},
                                                       {0xa0ffa0, 0x40c040, 0x206020, 0x002000}}};
  std::vector<std::uint32_t> plan;  // shape, palette, flips of each tile
  for (int t = 0; t < 40; ++t) plan.push_back(static_cast<std::uint32_t>(random()));
  const auto pixel = [&](std::uint32_t t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    const std::uint32_t p = plan[t];
    const std::uint32_t sx = (p & 1) ? 7 - x : x, sy = (p & 2) ? 7 - y : y;
    return palettes[(p >> 2) % 3][shapes[(p >> 4) % 12][sy * 8 + sx]];
  };
  ImportOptions options;
  options.hflip_redundancy = options.vflip_redundancy = true;
  std::vector<std::string> problems;
  const RgbaPicture a = Picture("a.png", 20, pixel);
  const RgbaPicture b = Picture(
      "b.png", 20,
      [&](std::uint32_t t, std::uint32_t x, std::uint32_t y) { return pixel(t + 20, x, y); });
  const std::optional<ImportedTiles> tiles = CutIntoTiles({a, b}, options, problems);
  ASSERT_TRUE(tiles);
  EXPECT_LE(tiles->palettes.size(), 3u);
  EXPECT_LE(tiles->tiles.size(), 12u * 3u);
  for (std::size_t m = 0; m < 2; ++m) {
    const RgbaPicture& picture = m == 0 ? a : b;
    const std::vector<Rgb> drawn = DrawnBack(*tiles, tiles->maps[m]);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const std::uint8_t* p = picture.rgba.data() + i * 4;
      ASSERT_EQ(drawn[i], (Rgb{p[0]} << 16) | (Rgb{p[1]} << 8) | p[2]) << m << " " << i;
    }
  }
}

// Every tile size the import takes: a picture of four tiles, one of them another mirrored,
// draws back as it is, the mirror image one tile with the others.
TEST(CutIntoTiles, TakesEveryTileSize) {
  for (const TileSize size :
       {TileSize{8, 8}, TileSize{8, 16}, TileSize{16, 16}, TileSize{32, 32}}) {
    RgbaPicture p{"p.png", 2 * size.width, 2 * size.height, {}};
    for (std::uint32_t y = 0; y < p.height; ++y) {
      for (std::uint32_t x = 0; x < p.width; ++x) {
        const std::uint32_t tile = (y / size.height) * 2 + x / size.width;
        const std::uint32_t tx = x % size.width, ty = y % size.height;
        const std::uint32_t sx = tile == 3 ? size.width - 1 - tx : tx;  // tile 3 mirrors tile 0
        const std::uint32_t step = tile == 3 ? 1 : tile + 1;
        const std::uint8_t v = static_cast<std::uint8_t>(85 * ((sx * 3 + ty * step) % 4));
        p.rgba.insert(p.rgba.end(), {v, v, v, 255});
      }
    }
    ImportOptions options;
    options.tile = size;
    options.hflip_redundancy = true;
    std::vector<std::string> problems;
    const std::optional<ImportedTiles> tiles = CutIntoTiles({p}, options, problems);
    ASSERT_TRUE(tiles) << size.width << "x" << size.height;
    EXPECT_EQ(tiles->tiles.size(), 3u) << size.width << "x" << size.height;
    const std::vector<Rgb> drawn = DrawnBack(*tiles, tiles->maps[0]);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      ASSERT_EQ(drawn[i], Rgb{p.rgba[4 * i]} * 0x010101u) << size.width << "x" << size.height;
    }
  }
}

// A picture whose tiles a first fit of their colour sets puts into 3 palettes fits in 2, and
// the import says the 2 are the fewest.
TEST(CutIntoTiles, FitsAPictureInFewerPalettesThanAFirstFit) {
  const std::array<std::array<std::uint32_t, 2>, 6> sets = {
      {{4, 7}, {0, 2}, {2, 7}, {3, 5}, {5, 6}, {3, 5}}};
  const RgbaPicture p = Picture("p.png", 6, [&](std::uint32_t t, std::uint32_t x, std::uint32_t) {
    return sets[t][x < 4 ? 0 : 1] * 0x202020u;
  });
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles = CutIntoTiles({p}, {}, problems);
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->palettes.size(), 2u);
  EXPECT_TRUE(tiles->proven);
}

TEST(CutIntoTiles, SaysWhyAPictureCannotBeImported) {
  struct Case {
    const char* what;
    RgbaPicture picture;
    ImportOptions options;
    std::string first_problem;
  };
  ImportOptions dmg;
  dmg.dmg = true;
  ImportOptions big;
  big.tile = {32, 32};
  RgbaPicture odd{"odd.png", 12, 8, std::vector<std::uint8_t>(12 * 8 * 4, 255)};
  RgbaPicture half =
      Picture("half.png", 1, [](std::uint32_t, std::uint32_t, std::uint32_t) { return kBlack; });
  half.rgba[4 * (8 * 2 + 3) + 3] = 128;  // the pixel at (3, 2)
  // 65 tiles of 32x32 that differ: more than the 64 a tileset holds.
  RgbaPicture many{"many.png", 32 * 65, 32, {}};
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32 * 65; ++x) {
      const std::uint8_t v = ((x / 32) >> (x % 32 % 7)) & 1 ? 255 : 0;
      many.rgba.insert(many.rgba.end(), {v, v, v, 255});
    }
  }
  const Case kCases[] = {
      {"no multiple",
       odd,
       {},
       "odd.png: the picture is 12 x 8 pixels, no multiple of the tile size 8x8"},
      {"partly transparent",
       half,
       {},
       "half.png: the pixel at (3, 2) is partly transparent (alpha 128): a pixel is opaque or "
       "fully transparent"},
      {"five colours",
       Picture("five.png", 2,
               [](std::uint32_t t, std::uint32_t x, std::uint32_t) -> std::uint32_t {
                 return t == 0 ? kBlack : 0x101010u * (x % 5);
               }),
       {},
       "five.png: the tile at (8, 0) has 5 colours, more than the 4 of a palette"},
      // More colours than a tile's are held: the count is the picture's all the same.
      {"twelve colours",
       Picture("twelve.png", 1,
               [](std::uint32_t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
                 return 0x080808u * ((x + 8 * y) % 12);
               }),
       {},
       "twelve.png: the tile at (0, 0) has 12 colours, more than the 4 of a palette"},
      {"nine palettes",
       Picture("nine.png", 9,
               [](std::uint32_t t, std::uint32_t x, std::uint32_t) -> std::uint32_t {
                 // 36 colours, no two alike in the device's 5 bits a channel.
                 const std::uint32_t k = 4 * t + x % 4;
                 return (k % 32) * 8 << 16 | (k / 32) * 8 << 8;
               }),
       {},
       "nine.png: the tile at ("},
      {"no grey",
       Picture("red.png", 1, [](std::uint32_t, std::uint32_t, std::uint32_t) { return kRed; }), dmg,
       "red.png: the tile at (0, 0) holds #ff0000, which is no grey"},
      {"five greys",
       Picture("greys.png", 2,
               [](std::uint32_t t, std::uint32_t x, std::uint32_t) -> std::uint32_t {
                 return 0x111111u * (t * 3 + x % 3);
               }),
       dmg, "the pictures hold 6 greys, more than the 4 of the original Game Boy"},
      {"too many tiles", many, big,
       "the pictures make 65 different tiles of 32x32, more than the 64 a tileset holds"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> problems;
    EXPECT_FALSE(CutIntoTiles({c.picture}, c.options, problems)) << c.what;
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_EQ(problems.front().rfind(c.first_problem, 0), 0u) << c.what << ": " << problems.front();
  }
}

// Colours the Game Boy Color shows alike (5 bits a channel) are one colour: #abaaaa becomes
// #aaaaaa, the first of them met, so that a tile of five such colours fits a palette; said once.
TEST(CutIntoTiles, ColoursTheDeviceShowsAlikeAreOne) {
  const auto pixel = [](std::uint32_t t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    if (t == 1) return y == 0 ? 0xabaaaau : kBlack;
    return std::array<Rgb, 5>{kWhite, kLight, kDark, kBlack, 0xabaaaau}[(x + y) % 5];
  };
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles =
      CutIntoTiles({Picture("near.png", 2, pixel)}, ImportOptions{{8, 8}}, problems);
  ASSERT_TRUE(tiles) << problems.front();
  ASSERT_EQ(tiles->palettes.size(), 1u);
  EXPECT_EQ(tiles->palettes[0], (std::vector<Rgb>{kWhite, kLight, kDark, kBlack}));
  EXPECT_EQ(tiles->warnings,
            (std::vector<std::string>{"#abaaaa and #aaaaaa are one colour on the device"}));
  const std::vector<Rgb> drawn = DrawnBack(*tiles, tiles->maps[0]);
  EXPECT_EQ(drawn[4], kLight);  // (4, 0) was #abaaaa
}

// A partly transparent pixel is refused and counted; --alpha-threshold N takes an alpha below
// N as fully transparent (colour 0 of its palette) and the others as opaque.
TEST(CutIntoTiles, TakesSoftEdgesByTheAlphaThreshold) {
  // (0..2, 0) blue at alpha 128 in a tile of red and black.
  RgbaPicture soft =
      Picture("soft.png", 1, [](std::uint32_t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
        return y == 0 && x < 3 ? kBlue : x < 4 ? kRed : kBlack;
      });
  for (std::size_t i = 0; i < 3; ++i) soft.rgba[4 * i + 3] = 128;
  struct Case {
    std::optional<std::uint8_t> threshold;
    bool imported;
    Rgb first_pixel;  // drawn back
  };
  for (const Case c :
       {Case{std::nullopt, false, 0}, Case{128, true, kBlue}, Case{129, true, kClearColour}}) {
    ImportOptions options{{8, 8}};
    options.alpha_threshold = c.threshold;
    std::vector<std::string> problems;
    const std::optional<ImportedTiles> tiles = CutIntoTiles({soft}, options, problems);
    ASSERT_EQ(tiles.has_value(), c.imported);
    if (!tiles) {
      ASSERT_EQ(problems.size(), 4u);
      EXPECT_EQ(problems.back(),
                "3 pixels are partly transparent; --alpha-threshold N takes an alpha below N as "
                "fully transparent and the others as opaque");
      continue;
    }
    // Opaque, (0, 0) is blue; transparent, the fully transparent pixels' colour.
    EXPECT_EQ(DrawnBack(*tiles, tiles->maps[0])[0], c.first_pixel);
  }
}

// More tiles than a background shows are written, and said: 513 for the Game Boy Color (two
// banks of 256), 257 for the original Game Boy.
TEST(CutIntoTiles, SaysWhenTheTilesPassWhatABackgroundShows) {
  const auto distinct = [](std::uint32_t t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    const std::uint32_t bit = y * 8 + x;
    return bit < 10 && (t >> bit & 1) != 0 ? kWhite : kBlack;
  };
  struct Case {
    std::uint32_t tiles;
    bool dmg;
    std::size_t warnings;
  };
  for (const Case c :
       {Case{512, false, 0}, Case{513, false, 1}, Case{256, true, 0}, Case{257, true, 1}}) {
    ImportOptions options{{8, 8}};
    options.dmg = c.dmg;
    std::vector<std::string> problems;
    const std::optional<ImportedTiles> tiles =
        CutIntoTiles({Picture("many.png", c.tiles, distinct)}, options, problems);
    ASSERT_TRUE(tiles) << c.tiles;
    EXPECT_EQ(tiles->tiles.size(), c.tiles);
    ASSERT_EQ(tiles->warnings.size(), c.warnings) << c.tiles;
    if (c.warnings > 0) {
      EXPECT_EQ(
          tiles->warnings[0].rfind("the pictures make " + std::to_string(c.tiles) +
                                       " tiles of 8x8, more than the " + (c.dmg ? "256" : "512"),
                                   0),
          0u)
          << tiles->warnings[0];
    }
  }
}

// White shapes on a transparent background stay shapes: the fully transparent pixels are a
// colour of their own, never white's, so ten glyphs are ten tiles, not one blank one.
TEST(CutIntoTiles, KeepsWhiteShapesOnATransparentBackground) {
  const auto glyph = [](std::uint32_t t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    return y == t % 8 && x <= t / 8 + 2 ? kWhite : kClear;
  };
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles =
      CutIntoTiles({Picture("digits.png", 10, glyph)}, ImportOptions{{8, 8}}, problems);
  ASSERT_TRUE(tiles) << problems.front();
  EXPECT_EQ(tiles->tiles.size(), 10u);
  EXPECT_EQ(tiles->palettes, (std::vector<std::vector<Rgb>>{{kClearColour, kWhite}}));
  EXPECT_EQ(tiles->clear_palettes, (std::vector<std::size_t>{0}));
  const std::vector<Rgb> drawn = DrawnBack(*tiles, tiles->maps[0]);
  for (std::uint32_t t = 0; t < 10; ++t) {
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 8; ++x) {
        const Rgb want = glyph(t, x, y) == kWhite ? kWhite : kClearColour;
        ASSERT_EQ(drawn[y * 80 + t * 8 + x], want) << t << " " << x << " " << y;
      }
    }
  }
}

// The artist's palettes are the tileset's, exactly and in order (one the pictures leave unused
// too); colours are taken as the device shows them, a tile's clear pixels take its palette's
// colour 0; a pixel of no palette is named.
TEST(CutIntoTiles, KeepsThePalettesTheArtistGives) {
  const std::vector<std::vector<Rgb>> given = {
      {kRed, kBlue}, {kWhite, kLight, kDark, kBlack}, {0x123456}};
  const auto pixel = [](std::uint32_t t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    if (t == 0) return std::array<Rgb, 4>{kWhite, 0xabaaaa, kDark, kBlack}[(x + y) % 4];
    return x == 0 ? kClear : kBlue;  // colour 0 of the first palette, red's place, is clear
  };
  ImportOptions options{{8, 8}};
  options.palettes = given;
  options.palettes_name = "game.pal";
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles =
      CutIntoTiles({Picture("p.png", 2, pixel)}, options, problems);
  ASSERT_TRUE(tiles) << problems.front();
  EXPECT_EQ(tiles->palettes, given);
  const std::vector<ImportedCell>& cells = tiles->maps[0].cells;
  EXPECT_EQ(cells[0].palette, 1);
  EXPECT_EQ(cells[1].palette, 0);
  EXPECT_EQ(tiles->tiles[cells[1].tile][0], 0);  // the clear pixel: colour 0
  EXPECT_EQ(tiles->tiles[cells[1].tile][1], 1);  // blue
  EXPECT_EQ(tiles->tiles[cells[0].tile][1], 1);  // #abaaaa is #aaaaaa on the device

  const auto stray = [](std::uint32_t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    return x == 3 && y == 2 ? 0x00ff00u : kRed;
  };
  problems.clear();
  EXPECT_FALSE(CutIntoTiles({Picture("q.png", 1, stray)}, options, problems));
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), "q.png: the pixel at (3, 2) is #00ff00, in no palette of game.pal");
  // Colours of two palettes, none of which holds both: the tile is named.
  const auto split = [](std::uint32_t, std::uint32_t x, std::uint32_t) -> std::uint32_t {
    return x < 4 ? kRed : kWhite;
  };
  problems.clear();
  EXPECT_FALSE(CutIntoTiles({Picture("r.png", 1, split)}, options, problems));
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(),
            "r.png: the tile at (0, 0) has colours of game.pal that no one palette of it holds "
            "together");
}

// Two tiles of one pattern in two palettes are one tile: the second palette's colours are put
// in the slots that make its tile the first's pattern (light to dark they would not be).
TEST(CutIntoTiles, PutsColoursInTheSlotsOfTheFewestTiles) {
  constexpr Rgb kPink = 0xff8080, kRose = 0xff4040, kCrimson = 0xc00000, kMaroon = 0x400000;
  const auto pixel = [=](std::uint32_t t, std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    const std::array<Rgb, 4> greys = {kWhite, kBlack, kLight, kDark};
    const std::array<Rgb, 4> reds = {kMaroon, kPink, kCrimson, kRose};
    const std::size_t quarter = (y < 4 ? 0u : 2u) + (x < 4 ? 0u : 1u);
    return t == 0 ? greys[quarter] : reds[quarter];
  };
  const RgbaPicture picture = Picture("p.png", 2, pixel);
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles =
      CutIntoTiles({picture}, ImportOptions{{8, 8}}, problems);
  ASSERT_TRUE(tiles) << problems.front();
  EXPECT_EQ(tiles->tiles.size(), 1u);
  ASSERT_EQ(tiles->palettes.size(), 2u);
  EXPECT_EQ(tiles->palettes[0], (std::vector<Rgb>{kWhite, kLight, kDark, kBlack}));
  EXPECT_EQ(tiles->palettes[1], (std::vector<Rgb>{kMaroon, kCrimson, kRose, kPink}));
  const std::vector<Rgb> drawn = DrawnBack(*tiles, tiles->maps[0]);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const std::uint8_t* p = picture.rgba.data() + 4 * i;
    ASSERT_EQ(drawn[i], (Rgb{p[0]} << 16) | (Rgb{p[1]} << 8) | p[2]) << i;
  }
}

}  // namespace
}  // namespace pixolan
