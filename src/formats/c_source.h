#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/packed.h"
#include "formats/syntax.h"

namespace pixolan {

// C for GBDK. The exporters write the bytes of the binary output, gathered; at the end they
// become a source "const unsigned char SYMBOL[] = {...};" (or unsigned int, the words of a
// palette) and a header beside it with its extern declaration and #defines of the constants;
// with a bank, "#pragma bank N" and a SYMBOL_BANK define for GBDK's banked data (with the
// autobanker, the bank reference GBDK's bank macros read).

// GBDK's bank of the autobanker: the linker places the file, the header reads the bank back.
inline constexpr int kAutoBank = 255;
// The source is written as the bytes come, in three parts. The head: the bank's pragma and
// reference, the #include of header (the header's file name as it is written) and the array's
// declaration, up to its "{".
std::string CSourceHead(std::string_view symbol, std::string_view header, bool words, int bank);
// The text of the values of n bytes (whole words only, for words: low byte first), the first
// of them value number first of the array: "\r\n\t" before every line's first value (16 a
// line, 8 of words), a blank before the others, a comma between two. At most
// kMostCValueChars a byte, into out. Returns the characters written.
inline constexpr std::size_t kMostCValueChars = 8;
std::size_t PutCValues(const std::uint8_t* bytes, std::size_t n, std::uint64_t first, bool words,
                       char* out);
// What ends the array and the source.
inline constexpr std::string_view kCSourceEnd = "\r\n};\r\n";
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
std::string CUnpacker(std::string_view name, PackForm form);
std::string CUnpackerHeader(std::string_view name);

}  // namespace pixolan
