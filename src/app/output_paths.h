#pragma once

#include <string>
#include <string_view>

#include "app/options.h"
#include "formats/syntax.h"

namespace pixolan {

// Where the exports go and what they are called: the conventions every writer of exported/
// shares, and the Fitterizer's measure of what they write.

// text with every space turned into an underscore.
std::string MakeLabelName(std::string_view text);
// A source's name less its last four characters (its extension).
std::string BaseName(std::string_view name);

inline constexpr std::string_view kExportedFolder = "exported";

OutputKind KindOf(const Options& options);

// The path of an output in folder (exported/, or the folder the command line's -o names, as
// written): the label prefix, base name, suffix, and ".bin", ".z80" (ISAS), ".asm" (RGBDS) or
// ".c", with every space of the file's name turned into an underscore (folder is kept as it
// is). The prefix starts the name as it starts the labels, so that two folders that both hold
// tiles.gbr, each with a prefix of its own, export into one folder without a clash.
std::string OutputPath(std::string_view folder, std::string_view base, std::string_view suffix,
                       OutputKind kind, std::string_view prefix = {});
// In exported/, with the ISAS text for text: the old outputs of the sample converter and the
// tests.
std::string OutputPath(std::string_view base, std::string_view suffix, bool text);

}  // namespace pixolan
