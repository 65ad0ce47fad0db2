#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixolan {

#if defined(__GNUC__) || defined(__clang__)
#define PIXOLAN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define PIXOLAN_PRINTF(fmt, args)
#endif

// printf-style formatting into a string. The format is always one of the system's own
// literals; names and file contents only ever fill its %s slots.
std::string Format(const char* format, ...) PIXOLAN_PRINTF(1, 2);

// Letters A to Z turned to a to z; every other byte kept, as the file names of the tools are
// 8-bit text of no known code page.
std::string LowerCase(std::string_view text);
// A whole number as game developers write one: 42, 0x2A, $2A (hexadecimal) or %101010
// (binary); nothing for any other text or a value above most.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t most);
// A count and its noun, one or many by the count: "1 map", "3 maps", "0 maps".
std::string Counted(std::size_t n, std::string_view one, std::string_view many);
// Letters a to z turned to A to Z, the rest kept: C's include guards and constants.
std::string UpperCase(std::string_view text);

// text with every mark in it replaced by value (the marks of a template), left to right.
std::string Filled(std::string text, std::string_view mark, std::string_view value);

// Whether text holds a control character (below 32, or 127). Such a name cannot be a label or
// a line of text: a line break in it would start a line of its own in a source file.
bool HoldsControlCharacter(std::string_view text);
// Appends c to out, a control character as its escape (\n, \r, \t, else \x1b and the like),
// so that no byte of a name moves a terminal's cursor or starts a line.
void AppendEscaped(std::string& out, char c);
// text with every control character escaped.
std::string Escaped(std::string_view text);

// The decimal number that text begins with, read as atof does: leading blanks, a sign, digits,
// a decimal point, an exponent. Text that does not begin with a number gives 0.
double LeadingDouble(std::string_view text);

// The integer that text begins with, read as atoi does: leading blanks, a sign, digits. Text
// that does not begin with a number gives 0; a value beyond the range of long long saturates.
long long LeadingInteger(std::string_view text);

}  // namespace pixolan

namespace pixolan {

// v stored as a 32-bit float, as the edit fields hold their numbers; a number beyond the
// float's range becomes infinity there instead of being undefined.
float AsFloat32(double v);

// The number that text holds as a whole, blanks around it allowed, as a dialog's data exchange
// reads a number field; nothing when text holds anything else.
std::optional<double> WholeNumber(std::string_view text);

}  // namespace pixolan
