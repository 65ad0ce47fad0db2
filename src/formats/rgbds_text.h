#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/packed.h"

namespace pixolan {

// RGBDS assembly: the data under an exported label, its sizes and counts as exported
// constants after it, so that the other files of a game can use both.

// "\r\n" prefix, base and suffix made a symbol, "::\r\n".
std::string RgbdsLabel(std::string_view prefix, std::string_view base, std::string_view suffix);
// "DEF SYMBOL_WHAT EQU $xxxx", CR LF, "EXPORT SYMBOL_WHAT", CR LF; the value in at least four
// hex digits and as many as it needs.
std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint64_t value);
// A data output ends with a line break (the user's file goes on); a sample with nothing.
inline constexpr std::string_view kRgbdsTrailer = "\r\n";
std::string RgbdsUnpacker(std::string_view name, PackForm form);

}  // namespace pixolan
