/*
 * Feeds a table of tiny tile sets to RemoveRedundantTiles and checks where each tile is relocated,
 * which tiles stay in use and which flips are recorded. A row of kCases gives the tiles as digit
 * strings, the palettes, the tiles taken out of play and four option switches. The test builds a
 * fresh Workspace from each row, calls the function once, then gathers the per-tile arrays into
 * vectors and a flag string to compare.
 */
#include "optimizer/redundancy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/recording_readout.h"

namespace pixolan {
namespace {

// Tiles of 3 x 2 pixels written as six digits, row by row: "012345" has rows 012 and 345.
constexpr int kW = 3, kH = 2;
// A has four different orientations, 012345, 210543, 345012 and 543210, so a match tells which
// flip was used. kCases copies these strings while globals are initialised, in order of
// definition, so they must stay above it.
const std::string A = "012345", B = "001122", S = "121303";  // S equals its own hflip
std::string HFlip(const std::string& t) { return {t[2], t[1], t[0], t[5], t[4], t[3]}; }
// Swaps the two rows: "012345" becomes "345012", which HFlip then turns into "543210", the digits
// reversed.
std::string VFlip(const std::string& t) { return t.substr(3) + t.substr(0, 3); }
std::string Both(const std::string& t) { return HFlip(VFlip(t)); }

// Rows fill the fields by position, and the four switches are adjacent bools, so a swapped pair
// would still compile. relocation, survivors and flags need one entry for each tile.
struct Case {
  const char* what;
  std::vector<std::string> tiles;
  std::vector<std::uint32_t> palettes;  // 0 for each when empty
  std::vector<int> unused;              // tiles that take no part
  bool same, different, hflip, vflip;
  std::vector<int> relocation;  // -7: not set
  std::vector<int> survivors;   // tile_used afterwards
  std::string flags;            // per tile: '-' none, 'h', 'v', 'b' both
};

// The rows pin tie-breaks too. In {A, HFlip(A), A} tile 2 goes to tile 0 with flag '-', not to the
// removed tile 1. The second S equals the first both plain and mirrored, and its '-' shows that
// the plain comparison wins.
const Case kCases[] = {
    {"equal tiles share a number",
     {A, B, A},
     {},
     {},
     true,
     false,
     false,
     false,
     {0, 1, 0},
     {1, 1, 0},
     "---"},
    {"another palette keeps a tile",
     {A, B, A},
     {5, 0, 6},
     {},
     true,
     false,
     false,
     false,
     {0, 1, 2},
     {1, 1, 1},
     "---"},
    {"any palette with different-palette",
     {A, B, A},
     {5, 0, 6},
     {},
     true,
     true,
     false,
     false,
     {0, 1, 0},
     {1, 1, 0},
     "---"},
    {"no palette option: every tile survives",
     {A, A, HFlip(A)},
     {},
     {},
     false,
     false,
     true,
     true,
     {0, 1, 2},
     {1, 1, 1},
     "---"},
    {"left-to-right mirror", {A, HFlip(A)}, {}, {}, true, false, true, false, {0, 0}, {1, 0}, "-h"},
    {"left-to-right mirror, flip off",
     {A, HFlip(A)},
     {},
     {},
     true,
     false,
     false,
     false,
     {0, 1},
     {1, 1},
     "--"},
    {"top-to-bottom mirror",
     {B, A, VFlip(A)},
     {},
     {},
     true,
     false,
     false,
     true,
     {0, 1, 1},
     {1, 1, 0},
     "--v"},
    {"half a turn needs both flips",
     {A, Both(A)},
     {},
     {},
     true,
     false,
     true,
     true,
     {0, 0},
     {1, 0},
     "-b"},
    {"half a turn with one flip survives",
     {A, Both(A)},
     {},
     {},
     true,
     false,
     true,
     false,
     {0, 1},
     {1, 1},
     "--"},
    {"a symmetric tile's copy is found unmirrored",
     {S, B, A, S},
     {},
     {},
     true,
     false,
     true,
     true,
     {0, 1, 2, 0},
     {1, 1, 1, 0},
     "----"},
    {"the first matching survivor takes it",
     {A, HFlip(A), A},
     {},
     {},
     true,
     false,
     true,
     false,
     {0, 0, 0},
     {1, 0, 0},
     "-h-"},
    {"a tile that takes no part is never compared",
     {A, A, A},
     {},
     {1},
     true,
     false,
     false,
     false,
     {0, -7, 0},
     {1, 0, 0},
     "---"},
    {"no tiles", {}, {}, {}, true, true, true, true, {}, {}, ""},
    {"one tile", {B}, {}, {}, true, true, true, true, {0}, {1}, "-"},
};

TEST(RemoveRedundantTiles, SettlesEveryTieByTileAndTestOrder) {
  for (const Case& c : kCases) {
    auto ws = std::make_unique<Workspace>();
    ws->tile_width = kW;
    ws->tile_height = kH;
    ws->tile_count = static_cast<std::int32_t>(c.tiles.size());
    // A tile beyond the set that equals tile 0, which no comparison may reach.
    ws->pixels.fill(0);
    for (std::size_t t = 0; t < c.tiles.size(); ++t) {
      for (std::size_t p = 0; p < 6; ++p) {
        ws->pixels[t * 6 + p] = static_cast<std::uint8_t>(c.tiles[t][p] - '0');
      }
      ws->tile_used[t] = 1;
      ws->tile_palettes[t] = c.palettes.empty() ? 0 : c.palettes[t];
    }
    // Has to follow the loop above, which marks each tile as used.
    for (int t : c.unused) ws->tile_used[static_cast<std::size_t>(t)] = 0;
    // No tile has a negative number, so an entry still at -7 was left untouched.
    ws->tile_relocation.fill(-7);
    Options o;
    o.same_palette_redundancy = c.same;
    o.different_palette_redundancy = c.different;
    o.hflip_redundancy = c.hflip;
    o.vflip_redundancy = c.vflip;
    fixture::RecordingReadout readout;
    readout.set_step(1);
    RemoveRedundantTiles(o, *ws, readout);

    std::vector<int> relocation, survivors;
    std::string flags;
    for (std::size_t t = 0; t < c.tiles.size(); ++t) {
      relocation.push_back(ws->tile_relocation[t]);
      survivors.push_back(ws->tile_used[t]);
      const bool h = ws->tile_hflip[t] != 0, v = ws->tile_vflip[t] != 0;
      flags += h && v ? 'b' : h ? 'h' : v ? 'v' : '-';
    }
    EXPECT_EQ(relocation, c.relocation) << c.what;
    EXPECT_EQ(survivors, c.survivors) << c.what;
    EXPECT_EQ(flags, c.flags) << c.what;
    EXPECT_EQ(ws->used_count, std::count(c.survivors.begin(), c.survivors.end(), 1)) << c.what;
    // One step for each tile, unused ones included: the row with tile 1 switched off still expects
    // 3.
    EXPECT_EQ(readout.steps, static_cast<int>(c.tiles.size())) << c.what;
  }
}

}  // namespace
}  // namespace pixolan
