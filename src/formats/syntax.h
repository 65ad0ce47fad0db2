#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/packed.h"

namespace pixolan {

// The text syntaxes of the exports: the ISAS text (the window's "ISAS Format"), RGBDS
// assembly and C for GBDK.
enum class TextSyntax { kIsas, kRgbds, kC };

// What an output is written as: raw bytes, or text in one of the syntaxes.
enum class OutputKind { kBinary, kIsas, kRgbds, kC };

// A size or count of an output (SIZE, COUNT, WIDTH, HEIGHT), which the forms that can say
// constants write beside the data.
struct OutputConstant {
  std::string what;
  std::uint64_t value;
};

// One form of the outputs, a row of the table every writer of exported/ goes through: the
// exporters, the samples and the unpacker write nothing of a form but what its row says.
// Adding a syntax is a row here and the file of its own texts.
struct OutputForm {
  OutputKind kind;
  std::string_view name;                // the command line's --syntax (empty: binary, no syntax)
  std::string_view extension;           // of the exports
  std::string_view unpacker_extension;  // of the unpacker pixolan_unpack in that form
  std::string_view caption;             // the window's context menu (empty: binary, none)
  // Written line by line: a label, the data's lines, the constants, the trailer.
  bool lines = false;
  // The label before the data, from the label prefix, the source's base name and the output's
  // suffix, ending in a line break; null: none.
  std::string (*label)(std::string_view prefix, std::string_view base,
                       std::string_view suffix) = nullptr;
  // One constant of the output's symbol, written after its data; null: none in the text.
  std::string (*constant)(std::string_view symbol, std::string_view what,
                          std::uint64_t value) = nullptr;
  std::string_view trailer;         // what ends a data output
  std::string_view sample_trailer;  // what ends a sample
  // A form made of the binary bytes: the exporters write them, and they become its source as
  // they come (the head, the text of the values, the end), with a header beside it written at
  // the end with the constants (its file name: the output's, with this extension for the
  // output's); null: the bytes are the output. words: the data are 16-bit values.
  std::string (*source_head)(std::string_view symbol, std::string_view header, bool words,
                             int bank) = nullptr;
  // The text of n bytes' values, the first of them value number first: at most
  // most_value_chars a byte, into out; the characters written.
  std::size_t (*source_values)(const std::uint8_t* bytes, std::size_t n, std::uint64_t first,
                               bool words, char* out) = nullptr;
  std::size_t most_value_chars = 0;
  std::string_view source_end;
  std::string (*header)(std::string_view symbol, std::span<const OutputConstant> constants,
                        std::uint64_t elements, bool words, int bank) = nullptr;
  std::string_view header_extension;
  // The unpacker of the packed outputs in this form, and the header that declares it (null:
  // none beside it).
  std::string (*unpacker)(std::string_view name, PackForm form) = nullptr;
  std::string (*unpacker_header)(std::string_view name) = nullptr;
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

// The label line that begins a text output: the form's label and a blank line (for ISAS
// "\r\n; " base name, suffix, ":\r\n\r\n", a comment, as the old assembler wanted it; for RGBDS
// an exported label, "\r\nNAME::\r\n\r\n", NAME a valid symbol starting with the prefix).
// Empty for the forms with no label.
std::string LabelLine(OutputKind kind, std::string_view base, std::string_view suffix,
                      std::string_view prefix = {});
// What ends a data output of the form.
std::string_view TextTrailer(OutputKind kind);
// The header beside a gathered form's output at path, or nothing for a form without one.
std::optional<std::string> HeaderPath(OutputKind kind, std::string_view path);
// The unpacker of the packed form's source in the form of kind, with the label name.
std::string UnpackerSource(OutputKind kind, std::string_view name, PackForm form = PackForm::kRle);

}  // namespace pixolan
