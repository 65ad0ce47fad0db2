#include "optimizer/redundancy.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pixolan {

namespace {

// Compares tile j with tile i read through a mirror, row by row from the top and pixel by
// pixel from the left, stopping at the first difference.
bool Matches(const Workspace& ws, std::size_t i, std::size_t j, bool mirror_x, bool mirror_y) {
  const auto w = static_cast<std::size_t>(ws.tile_width);
  const auto h = static_cast<std::size_t>(ws.tile_height);
  const std::uint8_t* a = ws.pixels.data() + i * w * h;
  const std::uint8_t* b = ws.pixels.data() + j * w * h;
  for (std::size_t r = 0; r < h; ++r) {
    const std::size_t source_row = mirror_y ? h - 1 - r : r;
    for (std::size_t c = 0; c < w; ++c) {
      const std::size_t source_column = mirror_x ? w - 1 - c : c;
      if (b[r * w + c] != a[source_row * w + source_column]) return false;
    }
  }
  return true;
}

// A key that every mirror image of a tile shares: the least of the hashes of its four images.
// Tiles whose keys differ cannot match under any mirror, so the pair comparison, quadratic in
// the tile count, compares their pixels only where the keys agree; the order in which matches
// are found stays that of the plain comparison of every pair.
std::uint64_t MirrorKey(const Workspace& ws, std::size_t i) {
  const auto w = static_cast<std::size_t>(ws.tile_width);
  const auto h = static_cast<std::size_t>(ws.tile_height);
  const std::uint8_t* a = ws.pixels.data() + i * w * h;
  std::uint64_t key = ~std::uint64_t{0};
  for (int mirror = 0; mirror < 4; ++mirror) {
    const bool mirror_x = (mirror & 1) != 0, mirror_y = (mirror & 2) != 0;
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (std::size_t r = 0; r < h; ++r) {
      const std::size_t source_row = mirror_y ? h - 1 - r : r;
      for (std::size_t c = 0; c < w; ++c) {
        hash = (hash ^ a[source_row * w + (mirror_x ? w - 1 - c : c)]) * 1099511628211u;
      }
    }
    key = std::min(key, hash);
  }
  return key;
}

}  // namespace

void RemoveRedundantTiles(const Options& options, Workspace& ws, Progress& progress) {
  std::int32_t counter = 0;
  ws.used_count = 0;
  const auto count = static_cast<std::size_t>(ws.tile_count);
  std::vector<std::uint64_t> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = MirrorKey(ws, i);
  for (std::size_t i = 0; i < count; ++i) {
    if (ws.tile_used[i] == 0) {
      progress.step();
      continue;
    }
    ++ws.used_count;
    ws.tile_relocation[i] = counter;
    for (std::size_t j = i + 1; j < count; ++j) {
      if (ws.tile_used[j] == 0 || keys[j] != keys[i]) continue;
      const bool gate =
          options.different_palette_redundancy ||
          (options.same_palette_redundancy && ws.tile_palettes[i] == ws.tile_palettes[j]);
      if (!gate) continue;
      bool hflip = false, vflip = false;
      bool match = Matches(ws, i, j, false, false);
      if (!match && options.hflip_redundancy && options.vflip_redundancy) {
        match = hflip = vflip = Matches(ws, i, j, true, true);
      }
      if (!match && options.hflip_redundancy) match = hflip = Matches(ws, i, j, true, false);
      if (!match && options.vflip_redundancy) match = vflip = Matches(ws, i, j, false, true);
      if (!match) continue;
      ws.tile_relocation[j] = counter;
      ws.tile_used[j] = 0;
      if (hflip) ws.tile_hflip[j] = 1;
      if (vflip) ws.tile_vflip[j] = 1;
    }
    ++counter;
    progress.step();
  }
}

}  // namespace pixolan
