#pragma once

#include <string>
#include <string_view>

#include "formats/syntax.h"

namespace pixolan {

// The routine a game unpacks the compact tileset and maps with (docs/packed.md), as text of
// the chosen syntax: for the ISAS choice sdcc's assembler (sdasgb), RGBDS assembly, or C for
// GBDK. Called with HL at the packed data and DE at the destination (RAM, or video memory
// while the LCD is off or in blanking), the assembly returns the end of what it wrote in DE and
// HL past the end byte; the C one is
//   unsigned char *NAME(unsigned char *destination, const unsigned char *packed)
// and returns the end. name is the routine's label.
std::string UnpackerSource(TextSyntax syntax, std::string_view name);
// The C header that declares it.
std::string UnpackerHeader(std::string_view name);

}  // namespace pixolan
