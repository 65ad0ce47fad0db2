// Writes the example folder: a 16 x 16 tileset with repeated and mirrored tiles, an old map and
// a new map that use it, and a short wave file.
//
//   make_demo FOLDER

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "support/object_builder.h"
#include "support/wave_builder.h"

namespace {

using fixture::Bytes;

constexpr int kSize = 16;

// A tile drawn from a function of (x, y) to a colour index 0..3.
template <typename Pixel>
Bytes Tile(Pixel pixel) {
  Bytes out;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) out.push_back(static_cast<std::uint8_t>(pixel(x, y) & 3));
  }
  return out;
}

Bytes MirrorX(const Bytes& t) {
  return Tile([&](int x, int y) { return t[static_cast<std::size_t>(y * kSize + kSize - 1 - x)]; });
}
Bytes MirrorY(const Bytes& t) {
  return Tile(
      [&](int x, int y) { return t[static_cast<std::size_t>((kSize - 1 - y) * kSize + x)]; });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];

  const Bytes sky = Tile([](int, int) { return 0; });
  const Bytes slope = Tile([](int x, int y) { return x > y ? 1 : (x == y ? 3 : 2); });
  const Bytes brick =
      Tile([](int x, int y) { return (y % 8 == 0 || (x + (y / 8) * 4) % 8 == 0) ? 3 : 1; });
  const Bytes flag = Tile([](int x, int y) { return x < 2 ? 3 : (y < 8 && x < 12 ? 2 : 0); });

  // Tile numbers: 0 sky, 1 slope, 2 brick, 3 sky again, 4 slope mirrored left to right,
  // 5 flag, 6 flag mirrored top to bottom, 7 flag turned half a turn, 8 brick in another
  // palette, 9 unused by either map.
  fixture::Tileset tiles;
  tiles.width = kSize;
  tiles.height = kSize;
  for (const Bytes& t : {sky, slope, brick, sky, MirrorX(slope), flag, MirrorY(flag),
                         MirrorX(MirrorY(flag)), brick, Tile([](int x, int y) { return x ^ y; })}) {
    tiles.pixels.insert(tiles.pixels.end(), t.begin(), t.end());
  }
  tiles.palettes = {{{{224, 248, 208}, {136, 192, 112}, {52, 104, 86}, {8, 24, 32}}},
                    {{{255, 255, 255}, {255, 160, 96}, {192, 64, 32}, {32, 0, 0}}}};
  tiles.tile_palettes = std::vector<std::uint32_t>{0, 0, 1, 0, 0, 1, 1, 1, 0, 0};
  fixture::MakeTileset(tiles).write(dir / "tiles.gbr");

  // An old map, 6 x 3, that names the tileset by a Windows path as the tool stores it.
  fixture::OldMap level;
  level.width = 6;
  level.height = 3;
  level.tileset = "C:\\Projects\\Game\\Gfx\\TILES.GBR";
  for (std::uint16_t t :
       std::initializer_list<std::uint16_t>{0, 0, 5, 0, 0, 7, 0, 1, 2, 4, 0, 3, 1, 2, 2, 2, 4, 8}) {
    level.cells.push_back({t, static_cast<std::uint16_t>(t == 2 ? 1 : 0)});
  }
  fixture::MakeOldMap(level).write(dir / "level.gbm");

  // A new map, 4 x 2, with a palette property.
  fixture::NewMap title = fixture::NewMapOfTiles({6, 0, 0, 5, 2, 2, 8, 2}, "tiles.gbr");
  title.width = 4;
  title.height = 2;
  title.cells[3].hflip = true;
  title.properties = {{"palette", 7}, {"priority", 1}};
  title.planes = {{1, 0, 0, 1, 1, 1, 0, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
  fixture::MakeNewMap(title).write(dir / "title.gbm");

  // A quarter second of a falling tone, 8-bit mono at 8192 Hz.
  fixture::Wave beep;
  for (int i = 0; i < 2048; ++i) {
    const double t = i / 8192.0;
    const double level_now = 1.0 - i / 2048.0;
    beep.data.push_back(static_cast<std::uint8_t>(std::lround(
        128 + 100 * level_now * std::sin(2 * 3.14159265358979 * (880 - 400 * t * 4) * t))));
  }
  fixture::WriteBytes(dir / "beep.wav", fixture::MakeWave(beep));
  return 0;
}
