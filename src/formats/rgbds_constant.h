#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixolan {

// An RGBDS constant, exported as the labels are, so that other files of the game can use it:
// "DEF SYMBOL_WHAT EQU $xxxx", CR LF, "EXPORT SYMBOL_WHAT", CR LF; the value in at least four
// hex digits and as many as it needs.
std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint64_t value);

}  // namespace pixolan
