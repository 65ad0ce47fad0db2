#include "formats/syntax.h"

#include <array>

namespace pixolan {

namespace {

// The unpacker of the binary and the ISAS outputs is sdcc's assembler text: ISAS itself is
// no assembler of today's machines, and the device check links it as it stands.
// clang-format off
constexpr std::array<OutputForm, 4> kForms{{
    {OutputKind::kBinary, "",      ".bin", ".s",   ""},
    {OutputKind::kIsas,   "isas",  ".z80", ".s",   "&ISAS"},
    {OutputKind::kRgbds,  "rgbds", ".asm", ".asm", "&RGBDS assembly (.asm)"},
    {OutputKind::kC,      "c",     ".c",   ".c",   "&C for GBDK (.c, .h)"},
}};
// clang-format on

}  // namespace

std::span<const OutputForm> OutputForms() { return kForms; }

const OutputForm& FormOf(OutputKind kind) { return kForms[static_cast<std::size_t>(kind)]; }

OutputKind KindOfSyntax(TextSyntax syntax) {
  return static_cast<OutputKind>(static_cast<int>(syntax) + 1);
}

std::optional<TextSyntax> SyntaxOfKind(OutputKind kind) {
  if (kind == OutputKind::kBinary) return std::nullopt;
  return static_cast<TextSyntax>(static_cast<int>(kind) - 1);
}

std::optional<TextSyntax> SyntaxNamed(std::string_view name) {
  for (const OutputForm& form : kForms) {
    if (!form.name.empty() && form.name == name) return SyntaxOfKind(form.kind);
  }
  return std::nullopt;
}

}  // namespace pixolan
