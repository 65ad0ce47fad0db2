#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace pixolan {

// The conventions every writer of exported/ shares: the exporters, the sample converter and the
// Fitterizer's measure of what they write.

// "$" and two lower-case hex digits of the low 8 bits of value.
std::string FormatHexByte(std::uint32_t value);
// One line of a text export, built in place: the text exports write millions of them, and a
// string grown value by value costs several times the formatting. Lines are short by
// construction (a data line is under 200 characters); what would not fit is left out.
// The n values (n at least 1) as "$xx,$xx,...", written from out on: 4 n - 1 characters, in
// room for 4 n (the last may be overwritten). Returns where they end.
char* PutHexBytes(char* out, const std::uint8_t* values, std::size_t n);

class TextLine {
 public:
  void clear() { size_ = 0; }
  void text(std::string_view s) {
    // A text that does not fit is left out whole. Inline, the length of a literal is known to
    // the compiler: a copy of a few bytes in place, not a call.
    if (s.size() > kCapacity - size_) return;
    std::memcpy(chars_ + size_, s.data(), s.size());
    size_ += s.size();
  }
  void blanks(std::size_t n) {
    n = n < kCapacity - size_ ? n : kCapacity - size_;
    std::memset(chars_ + size_, ' ', n);
    size_ += n;
  }
  // "$" and two lower-case hex digits of the low 8 bits of value.
  void hex_byte(std::uint32_t value) {
    if (kCapacity - size_ < 3) return;
    chars_[size_] = '$';
    chars_[size_ + 1] = kHexDigits[(value >> 4) & 15];
    chars_[size_ + 2] = kHexDigits[value & 15];
    size_ += 3;
  }
  // The n values as "$xx,$xx,...": the data of a data line. Written whole or, where the line
  // has no room for them, not at all.
  void hex_bytes(const std::uint8_t* values, std::size_t n) {
    if (n == 0 || kCapacity - size_ < 4 * n) return;
    size_ = static_cast<std::size_t>(PutHexBytes(chars_ + size_, values, n) - chars_);
  }
  // value in decimal, as "%d" writes it.
  void decimal(long long value);
  std::string_view view() const { return {chars_, size_}; }

 private:
  static constexpr std::size_t kCapacity = 512;
  static constexpr char kHexDigits[] = "0123456789abcdef";
  char chars_[kCapacity];
  std::size_t size_ = 0;
};
// "$" and four lower-case hex digits of the low 16 bits of value.
std::string FormatHexWord(std::uint64_t value);
// text with every space turned into an underscore.
std::string MakeLabelName(std::string_view text);
// A source's name less its last four characters (its extension).
std::string BaseName(std::string_view name);

inline constexpr std::string_view kExportedFolder = "exported";

// What an output is written as: raw bytes, or text in one of the syntaxes.
enum class OutputKind { kBinary, kIsas, kRgbds, kC };
OutputKind KindOf(const Options& options);

// The path of an output in exported/: base name, suffix, and ".bin", ".z80" (ISAS), ".asm"
// (RGBDS) or ".c", with every space of it turned into an underscore.
std::string OutputPath(std::string_view base, std::string_view suffix, OutputKind kind);
// The same with the ISAS text for text: the old outputs of the sample converter and the tests.
std::string OutputPath(std::string_view base, std::string_view suffix, bool text);
// The label line that begins a text output: for ISAS "\r\n; " base name, suffix,
// ":\r\n\r\n" (a comment, as the old assembler wanted it); for RGBDS the same as a real
// exported label, "\r\nNAME::\r\n\r\n", with NAME a valid symbol.
std::string LabelLine(std::string_view base, std::string_view suffix);
std::string LabelLine(OutputKind kind, std::string_view base, std::string_view suffix);
inline constexpr std::string_view kTextTrailer = "\r\n\tend\r\n";
// What ends a text output: ISAS's "end"; RGBDS has none (the user's file goes on).
std::string_view TextTrailer(OutputKind kind);
// base and suffix as a symbol of RGBDS or C: letters, digits and underscores, every other
// character an underscore, "x" before a leading digit.
std::string SymbolName(std::string_view base, std::string_view suffix);
// An RGBDS constant: "DEF SYMBOL_WHAT EQU $xxxx\r\n" (four hex digits of value).
std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint32_t value);

// The C outputs of data: a source "const unsigned char SYMBOL[] = {...};" (or unsigned int,
// the words of a palette) and a header with its extern declaration and #defines; with a bank,
// "#pragma bank N" and a SYMBOL_BANK define for GBDK's banked data.
struct CConstant {
  std::string what;  // SIZE, COUNT, WIDTH, HEIGHT
  std::uint64_t value;
};
std::string CSource(std::string_view symbol, const std::vector<std::uint8_t>& bytes, bool words,
                    int bank);
std::string CHeader(std::string_view symbol, const std::vector<CConstant>& constants,
                    std::uint64_t elements, bool words, int bank);

}  // namespace pixolan
