#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "importer/palette_search.h"

namespace pixolan {

// The palettes an artist gives the import (--palettes FILE), in order, at most 4 colours each
// and 8 palettes, in any of four forms, told apart by their first bytes:
//   - GIMP's palette ("GIMP Palette" first): a line "R G B [name]" a colour;
//   - JASC's ("JASC-PAL", "0100", the count): a line "R G B" a colour;
//   - a PNG picture: each four pixels of a row a palette, row by row (a side no multiple of 4
//     is refused);
//   - else a text of "#rrggbb" colours, a line a palette ('#' followed by no hex digit, or
//     ';', starts a comment to the line's end; empty lines are none).
// The GIMP and JASC colours are four a palette, in order.
// Nothing when the file is none of those or holds too many; reason then says why (with the
// line where it is one).
std::optional<std::vector<std::vector<Rgb>>> ParsePaletteFile(std::span<const std::uint8_t> bytes,
                                                             std::string& reason);

// An indexed PNG's own palette (its PLTE chunk), four entries a palette, in order: what
// --keep-palette-order takes. Nothing for a PNG with no palette or one of more than 32 entries;
// reason then says why.
std::optional<std::vector<std::vector<Rgb>>> PngOwnPalettes(std::span<const std::uint8_t> bytes,
                                                           std::string& reason);

}  // namespace pixolan
