#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixolan {

// A colour as the tile designer stores it: 0xRRGGBB.
using Rgb = std::uint32_t;

// The bounds of the palette search: the handheld's palettes, and the branches the exact search
// may visit before it settles for the best it has found.
struct PaletteLimits {
  std::size_t palettes = 8;
  std::size_t colours = 4;
  std::uint64_t nodes = 2'000'000;  // branches of the exact search
};

struct PaletteChoice {
  // Each palette's colours, light to dark (then by their value); the palettes in the order of
  // the first tile that takes each.
  std::vector<std::vector<Rgb>> palettes;
  // For each tile, the palettes that hold all its colours (the first of them is taken unless a
  // later choice prefers another); empty for a tile no palette holds.
  std::vector<std::vector<std::size_t>> fitting;
  // The count is the fewest there are: the search finished within its bounds, or met a lower
  // bound.
  bool proven = false;
  // Every tile lies in one of at most limits.palettes palettes; when not, the palettes hold as
  // many tiles as a first fit places, and fitting is empty for the others.
  bool fits = true;
  std::uint64_t nodes = 0;  // the branches the exact search took
};

// The fewest palettes of at most limits.colours colours each such that every tile's colours
// (each set at most limits.colours colours; the order of a set does not matter) lie in one of
// them. Sets that another set holds go where it goes; the rest are searched exactly, branch
// and bound, from a first fit down to a lower bound (the colours over the palette size, and
// the largest set of tiles of which no two fit in one palette).
PaletteChoice ChoosePalettes(const std::vector<std::vector<Rgb>>& tiles,
                             const PaletteLimits& limits = {});

// The order of colours in a palette: light to dark by their luminance, then by value.
bool LighterThan(Rgb a, Rgb b);

}  // namespace pixolan
