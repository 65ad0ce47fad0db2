#pragma once

#include <string>
#include <string_view>

namespace pixolan {

// The unpacker of the lz form (formats/packed_lz.h), pixolan_unlz, as the text of each
// syntax with its name: sdcc's assembler (for the ISAS text and the binary outputs), RGBDS, and
// C for GBDK (its header is the other unpacker's, which declares the same function).
std::string SdasUnlz(std::string_view name);
std::string RgbdsUnlz(std::string_view name);
std::string CUnlz(std::string_view name);

}  // namespace pixolan
