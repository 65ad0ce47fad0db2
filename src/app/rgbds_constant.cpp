/*
 * Builds one RGBDS definition line; FormatHexWord keeps the low 16 bits, so 0x12345 becomes $2345.
 */
#include "app/rgbds_constant.h"

#include "app/text_line.h"

namespace pixolan {

std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint32_t value) {
  return "DEF " + std::string(symbol) + "_" + std::string(what) + " EQU " + FormatHexWord(value) +
         "\r\n";
}

}  // namespace pixolan
