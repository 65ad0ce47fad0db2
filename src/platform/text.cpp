/*
 * Formats, parses, fills in and escapes short texts, and narrows a double to a float. The
 * functions keep no state between calls and hand failure back as an empty result. Escaping and the
 * check for control characters rest on one shared test, so a text that passes the check comes out
 * of Escaped unchanged.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace pixolan {

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The measuring pass uses up args, so the writing pass needs a copy taken before it.
  va_copy(again, args);
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string out;
  // A negative length is a formatting error; like an empty result, it gives an empty string.
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    out.assign(buffer.data(), static_cast<std::size_t>(length));
  }
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif
  va_end(again);
  va_end(args);
  return out;
}

std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t most) {
  unsigned base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with('%')) {
    base = 2;
    text.remove_prefix(1);
  }
  // A prefix with no digits after it, such as "0x" or "$", is no number.
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    // 99 is above both bases, so any other character fails the test below; so does '2' after '%'.
    const unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                           : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                           : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                  : 99u;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // value is at most 32 bits wide before each step, so times 16 plus 15 still fits in 64. With
    // most 255, "$1F" goes 1, 31 and passes; "256" stops at its last digit.
    if (value > most) return std::nullopt;  // also before it could wrap
  }
  return static_cast<std::uint32_t>(value);
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters change, so the bytes of longer UTF-8 characters stay whole.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Filled(std::string text, std::string_view mark, std::string_view value) {
  // The search goes on behind the inserted value, so a mark inside value is not filled again.
  for (std::size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + value.size())) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

namespace {

bool IsControl(char c) {
  // Where char is signed, UTF-8 bytes from 128 up would be negative and pass for control
  // characters without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

}  // namespace

bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControl);
}

void AppendEscaped(std::string& out, char c) {
  if (!IsControl(c)) {
    out += c;
    return;
  }
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      // Byte 27 becomes \x1b.
      out += Format("\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendEscaped(out, c);
  return out;
}

double LeadingDouble(std::string_view text) {
  // strtod needs a terminated string, and must not see more than the edit could hold.
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

// Reads as far as the digits go: "12px" gives 12, "px" gives 0, and a number out of range gives
// the nearest limit.
long long LeadingInteger(std::string_view text) {
  const std::string copy(text);
  return std::strtoll(copy.c_str(), nullptr, 10);
}

}  // namespace pixolan

namespace pixolan {

std::optional<double> WholeNumber(std::string_view text) {
  const std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // Nothing was read as a number, as with an empty text; without this, it would pass for 0.
  if (end == begin) return std::nullopt;
  for (const char* p = end; *p != '\0'; ++p) {
    // Blanks may follow the number, nothing else: "1.5 " is 1.5, "1.5x" is refused.
    if (*p != ' ' && *p != '\t') return std::nullopt;
  }
  return value;
}

}  // namespace pixolan

namespace pixolan {

float AsFloat32(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // Converting a double beyond float's range is undefined in C++, so infinity is chosen by hand:
  // 1e39 takes this way. NaN fails both comparisons and reaches the cast.
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

}  // namespace pixolan
