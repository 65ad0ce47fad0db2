#pragma once

#include <string>
#include <string_view>

#include "formats/packed.h"

namespace pixolan {

// The ISAS text, the window's "ISAS Format": the old assembler's data lines, whose label is a
// comment (the old assembler wanted it so) and which end with "end".

// "\r\n; " base, suffix, ":\r\n": the name as the source has it, spaces kept; the prefix is
// a symbol's, and a comment names no symbol.
std::string IsasLabel(std::string_view prefix, std::string_view base, std::string_view suffix);
inline constexpr std::string_view kIsasTrailer = "\r\n\tend\r\n";
// A sample's text ends without a line break after its "end".
inline constexpr std::string_view kIsasSampleTrailer = "\r\n\tend";
// The unpacker of the packed outputs for the ISAS text and the binary ones: sdcc's assembler
// (sdasgb), as ISAS itself is no assembler of today's machines, and the device check links it
// as it stands.
std::string IsasUnpacker(std::string_view name, PackForm form);

}  // namespace pixolan
