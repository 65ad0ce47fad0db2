#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/c_source.h"
#include "app/export_sink.h"
#include "app/output_paths.h"
#include "app/run_job.h"
#include "files/object_file.h"
#include "platform/output_file.h"

namespace pixolan {

// Where every exporter reports and what it reads.
class MapCache;

// How the map export lays out its binary cells: by the rule's fast forms (what a run does), or by
// the rule alone, cell by cell (for the tests and the benchmark that hold the two side by side).
enum class ExportPaths { kFast, kRuleOnly };

struct ExportJob : RunJob {
  // Where the map exports keep what they read for a second pass; none, and each pass reads.
  MapCache* maps = nullptr;
  ExportPaths paths = ExportPaths::kFast;
  // Where the run's warnings go (a line each: the run goes on), or nowhere.
  std::vector<std::string>* warnings = nullptr;

  OutputKind kind() const { return KindOf(options); }
  // The path of the output of base and suffix in the run's output folder.
  std::string output_path(std::string_view base, std::string_view suffix) const {
    return OutputPath(outputs.folder_name(kExportedFolder), base, suffix, kind());
  }
  // The text syntaxes written line by line; C is made of the bytes of the binary output.
  bool text() const { return kind() == OutputKind::kIsas || kind() == OutputKind::kRgbds; }
};

// A source opened and its output created, as the steps shared by every export leave them.
struct OpenedExport {
  File source;
  OutputFile output;
  std::string path;  // the output's path as shown
  std::string base;  // the source's base name, spaces kept
};

// FinishExport with the job's syntax, outputs and the trailer of its text, for an output read
// from the file read (named name, source its real name): nothing is put in place when a read of
// it failed.
inline void FinishExport(const ExportJob& job, OutputFile& output, const std::string& path,
                         ExportSink& sink, const std::vector<CConstant>& constants, bool words,
                         const File& read, std::string_view name, std::string_view source) {
  if (!job.outputs.read_well(read, name, path, source)) {
    if (job.kind() == OutputKind::kC) {
      job.outputs.remove_stale(path.substr(0, path.size() - 2) + ".h", source);
    }
    return;
  }
  FinishExport(job.kind(), job.options.c_bank, job.outputs, output, path, sink, constants, words,
               source, job.text() ? TextTrailer(job.kind()) : std::string_view(),
               job.options.label_prefix);
}
inline void OpenSink(const ExportJob& job, OutputFile& output, ExportSink& sink) {
  OpenSink(job.kind(), output, sink);
}

// The shared steps of one export once the output path is known: the progress emptied, the
// announcement shown, the source opened and the output created (each failure reported with a
// message box). Nothing when either could not be opened. The earlier output stays until the
// new one is finished.
std::optional<OpenedExport> BeginExport(const ExportJob& job, std::string_view name,
                                        std::string_view file, std::string path,
                                        std::string_view announcement);

}  // namespace pixolan
