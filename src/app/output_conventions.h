#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pixolan {

// The conventions every writer of exported/ shares: the exporters, the sample converter and the
// Fitterizer's measure of what they write.

// "$" and two lower-case hex digits of the low 8 bits of value.
std::string FormatHexByte(std::uint32_t value);
// One line of a text export, built in place: the text exports write millions of them, and a
// string grown value by value costs several times the formatting. Lines are short by
// construction (a data line is under 200 characters); what would not fit is left out.
class TextLine {
 public:
  void clear() { size_ = 0; }
  void text(std::string_view s) {
    const std::size_t n = s.size() < kCapacity - size_ ? s.size() : kCapacity - size_;
    std::memcpy(chars_ + size_, s.data(), n);
    size_ += n;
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
  // "," and then the same: the values of a data line after the first.
  void comma_hex_byte(std::uint32_t value) {
    if (kCapacity - size_ < 4) return;
    chars_[size_] = ',';
    chars_[size_ + 1] = '$';
    chars_[size_ + 2] = kHexDigits[(value >> 4) & 15];
    chars_[size_ + 3] = kHexDigits[value & 15];
    size_ += 4;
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

// The path of an output in exported/: base name, suffix, ".z80" for text or ".bin" for binary,
// with every space of it turned into an underscore.
std::string OutputPath(std::string_view base, std::string_view suffix, bool text);
// The label line that begins a text output: "\r\n; " base name, suffix, ":\r\n\r\n".
std::string LabelLine(std::string_view base, std::string_view suffix);
inline constexpr std::string_view kTextTrailer = "\r\n\tend\r\n";

}  // namespace pixolan
