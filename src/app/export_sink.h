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
#include "formats/syntax.h"
#include "platform/output_file.h"

namespace pixolan {

// Where an export writes its data: the output itself, or, for a gathered form (C), memory from
// which the source and header are made at the end by FinishExport. Every writer of exported/ shares it.
struct ExportSink {
  std::vector<std::uint8_t> memory;
  std::optional<Appender> out;
  // A packed output (the compact tileset and maps): the exporter writes its binary bytes into
  // memory, and FinishExport writes them packed in the output's form, after this label line.
  bool packed = false;
  std::string label;
};
void OpenSink(OutputKind kind, OutputFile& output, ExportSink& sink);

// Ends an export and puts the output in place, as its form's row says: the constants after the
// data where the form says them (RGBDS), then the trailer (whatever trailer says: a sample's
// differs from the data's; empty for C and raw bytes); for a gathered form the source of the
// bytes and its header (words: the data are 16-bit values). prefix starts the symbol of the
// constants and of the source and header.
void FinishExport(OutputKind kind, int c_bank, RunOutputs& outputs, OutputFile& output,
                  const std::string& path, ExportSink& sink,
                  const std::vector<OutputConstant>& constants, bool words, std::string_view source,
                  std::string_view trailer, std::string_view prefix = {});

}  // namespace pixolan
