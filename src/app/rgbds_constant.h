#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixolan {

// An RGBDS constant: "DEF SYMBOL_WHAT EQU $xxxx\r\n" (four hex digits of value).
std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint32_t value);

}  // namespace pixolan
