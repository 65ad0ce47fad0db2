#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/object_file.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// "$" and two lower-case hex digits of the low 8 bits of value.
std::string FormatHexByte(std::uint32_t value);
// "$" and four lower-case hex digits of the low 16 bits of value.
std::string FormatHexWord(std::uint32_t value);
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

// Where every exporter reports and what it reads.
struct ExportJob {
  const Options& options;
  const Workspace& ws;
  const Folder& folder;
  Readout& readout;
  Prompts& prompts;
  RunOutputs& outputs;

  bool text() const { return options.isas_format; }
};

// A source opened and its output created, as the steps shared by every export leave them.
struct OpenedExport {
  File source;
  OutputFile output;
  std::string path;  // the output's path as shown
  std::string base;  // the source's base name, spaces kept
};

// The shared steps of one export once the output path is known: the progress emptied, the
// announcement shown, the source opened and the output created (each failure reported with a
// message box). Nothing when either could not be opened. The earlier output stays until the
// new one is finished.
std::optional<OpenedExport> BeginExport(const ExportJob& job, std::string_view name,
                                        std::string_view file, std::string path,
                                        std::string_view announcement);

}  // namespace pixolan
