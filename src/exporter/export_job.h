#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/output_conventions.h"
#include "app/run_job.h"
#include "files/object_file.h"
#include "platform/output_file.h"

namespace pixolan {

// Where every exporter reports and what it reads.
class MapCache;

struct ExportJob : RunJob {
  // Where the map exports keep what they read for a second pass; none, and each pass reads.
  MapCache* maps = nullptr;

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
