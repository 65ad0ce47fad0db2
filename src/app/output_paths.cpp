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

std::string LabelLine(OutputKind kind, std::string_view base, std::string_view suffix,
                      std::string_view prefix) {
  if (kind != OutputKind::kRgbds) return LabelLine(base, suffix);
  return "\r\n" + std::string(prefix) + SymbolName(base, suffix) + "::\r\n\r\n";
}

std::string_view TextTrailer(OutputKind kind) {
  return kind == OutputKind::kRgbds ? std::string_view("\r\n") : kTextTrailer;
}

bool IncludableInC(std::string_view path) { return path.find('"') == std::string_view::npos; }

std::string CannotInclude(std::string_view name) {
  return std::string(name) +
         ": its name holds a quote, which no C #include can name; it is left out of the C export";
}

std::string SymbolName(std::string_view base, std::string_view suffix) {
  std::string name(base);
  name += suffix;
  for (char& c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) c = '_';
  }
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) name.insert(0, "x");
  return name;
}

std::string LabelLine(std::string_view base, std::string_view suffix) {
  std::string line = "\r\n; ";
  line += base;
  line += suffix;
  line += ":\r\n\r\n";
  return line;
}

}  // namespace pixolan
