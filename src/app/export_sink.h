#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/output_paths.h"
#include "app/run_outputs.h"
#include "files/appender.h"
#include "files/object_file.h"
#include "formats/c_source.h"
#include "platform/output_file.h"

namespace pixolan {

// Where an export writes its data: the output itself, or, for C, memory from which the source
// and header are made at the end by FinishExport. Every writer of exported/ shares it.
struct ExportSink {
  std::vector<std::uint8_t> memory;
  std::optional<Appender> out;
  // A packed output (the compact tileset and maps): the exporter writes its binary bytes into
  // memory, and FinishExport writes them packed in the output's form, after this label line.
  bool packed = false;
  std::string label;
};
void OpenSink(OutputKind kind, OutputFile& output, ExportSink& sink);

// Ends an export and puts the output in place: for RGBDS the constants after the data, then
// the trailer of a text (whatever trailer says; empty for C and raw bytes); for C the source of
// the bytes and its header (the output's path with ".h"; words: the data are 16-bit values).
// prefix starts the symbol of the RGBDS constants and of the C data and header.
void FinishExport(OutputKind kind, int c_bank, RunOutputs& outputs, OutputFile& output,
                  const std::string& path, ExportSink& sink,
                  const std::vector<CConstant>& constants, bool words, std::string_view source,
                  std::string_view trailer, std::string_view prefix = {});

}  // namespace pixolan
