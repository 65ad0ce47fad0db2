/*
 * Holds the table that says how each output kind is written, and answers lookups in it. The
 * builders each fill one row and leave what their form lacks null or empty, which LabelLine and
 * HeaderPath test before they call through a row. A row's place must equal its OutputKind value,
 * since FormOf indexes by it with no search.
 */
#include "formats/syntax.h"

#include <array>

#include "formats/c_source.h"
#include "formats/isas_text.h"
#include "formats/rgbds_text.h"

namespace pixolan {

namespace {

constexpr OutputForm Binary() {
  OutputForm form{OutputKind::kBinary, "", ".bin", ".s", ""};
  // A game that takes raw bytes assembles sdcc's text of the unpacker, as the ISAS one does.
  form.unpacker = IsasUnpacker;
  return form;
}

constexpr OutputForm Isas() {
  OutputForm form{OutputKind::kIsas, "isas", ".z80", ".s", "&ISAS"};
  form.lines = true;
  form.label = IsasLabel;
  form.trailer = kIsasTrailer;
  form.sample_trailer = kIsasSampleTrailer;
  form.unpacker = IsasUnpacker;
  return form;
}

constexpr OutputForm Rgbds() {
  OutputForm form{OutputKind::kRgbds, "rgbds", ".asm", ".asm", "&RGBDS assembly (.asm)"};
  form.lines = true;
  form.label = RgbdsLabel;
  form.constant = RgbdsConstant;
  form.trailer = kRgbdsTrailer;
  form.unpacker = RgbdsUnpacker;
  return form;
}

constexpr OutputForm C() {
  OutputForm form{OutputKind::kC, "c", ".c", ".c", "&C for GBDK (.c, .h)"};
  form.source_head = CSourceHead;
  form.source_values = PutCValues;
  form.most_value_chars = kMostCValueChars;
  form.source_end = kCSourceEnd;
  form.header = CHeader;
  form.header_extension = ".h";
  form.unpacker = CUnpacker;
  form.unpacker_header = CUnpackerHeader;
  return form;
}

// In the order of OutputKind.
constexpr std::array<OutputForm, 4> kForms{Binary(), Isas(), Rgbds(), C()};

}  // namespace

std::span<const OutputForm> OutputForms() { return kForms; }

const OutputForm& FormOf(OutputKind kind) { return kForms[static_cast<std::size_t>(kind)]; }

// TextSyntax has no binary entry, so its values lie one below those of OutputKind: kRgbds is 1
// there and 2 here. Both enums must keep the same order.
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

std::string LabelLine(OutputKind kind, std::string_view base, std::string_view suffix,
                      std::string_view prefix) {
  const OutputForm& form = FormOf(kind);
  if (form.label == nullptr) return {};
  return form.label(prefix, base, suffix) + "\r\n";
}

std::string_view TextTrailer(OutputKind kind) { return FormOf(kind).trailer; }

// The extension is replaced only where path ends in exactly that, case included: for C, "tiles.c"
// gives "tiles.h", but "tiles.txt" gives "tiles.txt.h".
std::optional<std::string> HeaderPath(OutputKind kind, std::string_view path) {
  const OutputForm& form = FormOf(kind);
  if (form.header == nullptr) return std::nullopt;
  const std::string_view extension = form.extension;
  if (path.ends_with(extension)) path.remove_suffix(extension.size());
  return std::string(path) + std::string(form.header_extension);
}

// Called with no null test, unlike label and header, so every row of the table has to set an
// unpacker, as the four builders do.
std::string UnpackerSource(OutputKind kind, std::string_view name, PackForm form) {
  return FormOf(kind).unpacker(name, form);
}

}  // namespace pixolan
