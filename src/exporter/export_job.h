#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/export_sink.h"
#include "app/output_paths.h"
#include "app/run_job.h"
#include "files/object_file.h"
#include "formats/syntax.h"
#include "platform/output_file.h"

namespace pixolan {

class MapCache;

// How the map export lays out its binary cells: by the rule's fast forms (what a run does), or by
// the rule alone, cell by cell (for the tests and the benchmark that hold the two side by side).
enum class ExportPaths { kFast, kRuleOnly };

// Where every exporter reports and what it reads.
struct ExportJob : RunJob {
  // Where the map exports keep what they read for a second pass; none, and each pass reads.
  MapCache* maps = nullptr;
  ExportPaths paths = ExportPaths::kFast;
  // Where the run's warnings go (a line each: the run goes on), or nowhere.
  std::vector<std::string>* warnings = nullptr;

  OutputKind kind() const { return KindOf(options); }
  // The path of the output of base and suffix in the run's output folder.
  std::string output_path(std::string_view base, std::string_view suffix) const {
    return OutputPath(outputs.folder_name(kExportedFolder), base, suffix, kind(),
                      options.label_prefix);
  }
  // Whether the exporters write the form's lines; else they write the binary bytes, which a
  // gathered form (C) makes its source of.
  bool text() const { return FormOf(kind()).lines; }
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
// A packed sink is written packed: the text syntaxes as the label, a comment with both sizes
// and lines of bytes, C as the bytes' source, binary as they are; its SIZE is the packed
// size, followed by UNPACKED_SIZE.
void FinishExport(const ExportJob& job, OutputFile& output, const std::string& path,
                  ExportSink& sink, const std::vector<OutputConstant>& constants, const File& read,
                  std::string_view name, std::string_view source);

// Writes text as the whole of the output at path, made from source (no one file of the folder:
// the routines, the metasprite tables), as every output is put in place.
void WriteWhole(const ExportJob& job, std::string_view source, const std::string& path,
                const std::string& text);

// A routine of ours named name (the unpacker, the metasprite routine) written into the output
// folder in the form's extension for routines (.s, .asm, .c), and its header beside it where the
// form has one (C's .h). RoutinePath is where the source goes.
std::string RoutinePath(const ExportJob& job, const std::string& name);
void WriteRoutine(const ExportJob& job, std::string_view source, const std::string& name,
                  const std::string& text, const std::string& header);

// Makes the sink a packed one when packed is set (the compact boxes): the exporter then writes
// binary bytes into it, whatever the syntax, and no text of its own.
void PackSink(const ExportJob& job, ExportSink& sink, bool packed, std::string_view base,
              std::string_view suffix);
// Whether the exporter writes the lines of a text syntax into the sink.
inline bool WritesText(const ExportJob& job, const ExportSink& sink) {
  return job.text() && !sink.packed;
}
// The suffix of an output, with "_packed" for a packed one.
inline std::string PackedSuffix(std::string_view suffix, bool packed) {
  return std::string(suffix) + (packed ? "_packed" : "");
}
// The sink of the output at path, in the job's form.
inline void OpenSink(const ExportJob& job, OutputFile& output, const std::string& path,
                     ExportSink& sink) {
  OpenSink(job.kind(), job.options.c_bank, output, path, job.options.label_prefix, sink);
}

// The shared steps of one export once the output path is known: the progress emptied, the
// announcement shown, the source opened and the output created (each failure reported with a
// message box). Nothing when either could not be opened. The earlier output stays until the
// new one is finished.
std::optional<OpenedExport> BeginExport(const ExportJob& job, std::string_view name,
                                        std::string_view file, std::string path,
                                        std::string_view announcement);

}  // namespace pixolan
