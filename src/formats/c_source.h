#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixolan {

// The C outputs of data: a source "const unsigned char SYMBOL[] = {...};" (or unsigned int,
// the words of a palette) and a header with its extern declaration and #defines; with a bank,
// "#pragma bank N" and a SYMBOL_BANK define for GBDK's banked data (with the autobanker, the
// bank reference GBDK's bank macros read).
struct CConstant {
  std::string what;  // SIZE, COUNT, WIDTH, HEIGHT
  std::uint64_t value;
};
// GBDK's bank of the autobanker: the linker places the file, the header reads the bank back.
inline constexpr int kAutoBank = 255;
// header is the header's file name as it is written, which the source's #include names.
std::string CSource(std::string_view symbol, std::string_view header,
                    const std::vector<std::uint8_t>& bytes, bool words, int bank);
std::string CHeader(std::string_view symbol, const std::vector<CConstant>& constants,
                    std::uint64_t elements, bool words, int bank);

}  // namespace pixolan
