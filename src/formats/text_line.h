#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pixolan {

// "$" and two lower-case hex digits of the low 8 bits of value.
std::string FormatHexByte(std::uint32_t value);
// "$" and four lower-case hex digits of the low 16 bits of value.
std::string FormatHexWord(std::uint64_t value);
// The n values (n at least 1) as "$xx,$xx,...", written from out on: 4 n - 1 characters, in
// room for 4 n (the last may be overwritten). Returns where they end.
char* PutHexBytes(char* out, const std::uint8_t* values, std::size_t n);

// One line of a text export, built in place: the text exports write millions of them, and a
// string grown value by value costs several times the formatting. Lines are short by
// construction (a data line is under 200 characters); what would not fit is left out.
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

}  // namespace pixolan
