/*
 * Builds the two RGBDS lines that define and export one constant, padding its hex value with zeros
 * to four digits.
 */
#include "formats/rgbds_constant.h"

#include "platform/text.h"

namespace pixolan {

std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint64_t value) {
  const std::string name = std::string(symbol) + "_" + std::string(what);
  return Format("DEF %s EQU $%04llx\r\nEXPORT %s\r\n", name.c_str(),
                static_cast<unsigned long long>(value), name.c_str());
}

}  // namespace pixolan
