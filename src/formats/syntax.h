#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace pixolan {

// The text syntaxes of the exports: the ISAS text (the window's "ISAS Format"), RGBDS
// assembly and C for GBDK.
enum class TextSyntax { kIsas, kRgbds, kC };

// What an output is written as: raw bytes, or text in one of the syntaxes.
enum class OutputKind { kBinary, kIsas, kRgbds, kC };

// One form of the outputs, a row of the table every writer of exported/ takes its names from:
// adding a syntax is a row here and the file of its own writer.
struct OutputForm {
  OutputKind kind;
  std::string_view name;                // the command line's --syntax (empty: binary, no syntax)
  std::string_view extension;           // of the exports
  std::string_view unpacker_extension;  // of the unpacker pixolan_unpack in that form
  std::string_view caption;             // the window's context menu (empty: binary, none)
};

// Every form, binary first, then the syntaxes in the order of TextSyntax.
std::span<const OutputForm> OutputForms();
const OutputForm& FormOf(OutputKind kind);
// The output kind of a text syntax.
OutputKind KindOfSyntax(TextSyntax syntax);
// The text syntax of a text output kind (binary: none).
std::optional<TextSyntax> SyntaxOfKind(OutputKind kind);
// The syntax of a --syntax name, or nothing for no name of the table.
std::optional<TextSyntax> SyntaxNamed(std::string_view name);

}  // namespace pixolan
