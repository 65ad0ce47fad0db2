#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/sgb_border.h"
#include "importer/picture_tiles.h"

namespace pixolan {

// What a border picture makes: the border, and whether no fewer palettes hold it.
struct MadeBorder {
  SgbBorder border;
  bool proven = false;
  std::vector<std::string> warnings;  // colours the device shows as one
};

// The options of a border's cut: 8x8 tiles, a tile and its mirror images one (the map entries
// flip), at most 3 palettes of 15 colours beside the transparent one; the alpha threshold, if
// any, of options.
ImportOptions BorderOptions(const ImportOptions& options);

// A Super Game Boy border of a 256 x 224 picture whose middle 160 x 144, where the Game Boy's
// screen shows, is fully transparent: tile 0 is the blank tile, which every fully transparent
// tile names, the others cut as CutIntoTiles cuts them, in the fewest palettes there are.
// Nothing when the picture cannot be a border: problems then says why (its size, an opaque
// pixel in the middle, a tile of more than 15 opaque colours, more palettes or tiles than a
// border holds).
std::optional<MadeBorder> MakeBorder(const RgbaPicture& picture, const ImportOptions& options,
                                     std::vector<std::string>& problems);

}  // namespace pixolan
