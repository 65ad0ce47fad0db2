/*
 * Builds output names: KindOf chooses the kind from the options, and OutputPath strings prefix,
 * base, suffix and the kind's extension together, cleans the spaces and puts the folder in front.
 */
#include "app/output_paths.h"

#include "platform/folder.h"

namespace pixolan {

std::string MakeLabelName(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

std::string BaseName(std::string_view name) {
  // "tiles.gbr" gives "tiles"; a name under four characters gives an empty one, since the unsigned
  // subtraction would wrap.
  return std::string(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0));
}

OutputKind KindOf(const Options& options) {
  return options.isas_format ? KindOfSyntax(options.text_syntax) : OutputKind::kBinary;
}

std::string OutputPath(std::string_view folder, std::string_view base, std::string_view suffix,
                       OutputKind kind, std::string_view prefix) {
  std::string file(prefix);
  file += base;
  file += suffix;
  file += FormOf(kind).extension;
  return JoinPath(folder, MakeLabelName(file));
}

std::string OutputPath(std::string_view base, std::string_view suffix, bool text) {
  return OutputPath(kExportedFolder, base, suffix, text ? OutputKind::kIsas : OutputKind::kBinary);
}

}  // namespace pixolan
