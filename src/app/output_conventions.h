#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixolan {

// The conventions every writer of exported/ shares: the exporters, the sample converter and the
// Fitterizer's measure of what they write.

// "$" and two lower-case hex digits of the low 8 bits of value.
std::string FormatHexByte(std::uint32_t value);
// The same, appended to out: the text exports write millions of them.
void AppendHexByte(std::string& out, std::uint32_t value);
// value in decimal, as "%d" writes it, appended to out.
void AppendDecimal(std::string& out, long long value);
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
