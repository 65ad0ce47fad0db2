#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/syntax.h"

namespace pixolan {

// C for GBDK. The exporters write the bytes of the binary output, gathered; at the end they
// become a source "const unsigned char SYMBOL[] = {...};" (or unsigned int, the words of a
// palette) and a header beside it with its extern declaration and #defines of the constants;
// with a bank, "#pragma bank N" and a SYMBOL_BANK define for GBDK's banked data (with the
// autobanker, the bank reference GBDK's bank macros read).

// GBDK's bank of the autobanker: the linker places the file, the header reads the bank back.
inline constexpr int kAutoBank = 255;
// header is the header's file name as it is written, which the source's #include names.
std::string CSource(std::string_view symbol, std::string_view header,
                    const std::vector<std::uint8_t>& bytes, bool words, int bank);
std::string CHeader(std::string_view symbol, std::span<const OutputConstant> constants,
                    std::uint64_t elements, bool words, int bank);
// Whether a C source can #include the header of the output at path: a quote in its name would
// end the include's name.
bool IncludableInC(std::string_view path);
// The text of the box that leaves such a source out of a C export.
std::string CannotInclude(std::string_view name);
// The unpacker
//   unsigned char *NAME(unsigned char *destination, const unsigned char *packed)
// which returns the end of what it wrote, and the header that declares it.
std::string CUnpacker(std::string_view name);
std::string CUnpackerHeader(std::string_view name);

}  // namespace pixolan
