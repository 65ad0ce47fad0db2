#pragma once

#include <cstdint>
#include <memory>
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

// The source of a form made of the binary bytes (C), written into the output as the bytes
// come: the head first, each value's text once its bytes are whole, the end by finish().
class SourceSink final : public ByteSink {
 public:
  SourceSink(const OutputForm& form, File& file, bool words, std::string_view head);
  void take(const std::uint8_t* bytes, std::size_t n) override;
  // The values written so far.
  std::uint64_t values() const { return values_; }
  void finish();

 private:
  const OutputForm& form_;
  Appender text_;
  bool words_;
  std::uint64_t values_ = 0;
  std::optional<std::uint8_t> pending_;  // the low byte of a word whose high byte is to come
};

// Where an export writes its data: the output itself (its text or its bytes; for a form made
// of the bytes, through a SourceSink), or, packed, memory from which FinishExport writes it.
// Every writer of exported/ shares it.
struct ExportSink {
  std::vector<std::uint8_t> memory;
  // Before out: out hands its bytes to it until it is gone.
  std::unique_ptr<SourceSink> source;
  std::optional<Appender> out;
  // A packed output (the compact tileset and maps): the exporter writes its binary bytes into
  // memory, and FinishExport writes them packed in the output's form, after this label line.
  bool packed = false;
  std::string label;
  // The data are 16-bit values (a palette's): set before the sink is opened.
  bool words = false;
};

// The symbol of the output at path: its name without its folder and extension, as its label has
// it: the prefix that starts the name, then the rest made a symbol.
std::string OutputSymbol(std::string_view path, std::string_view prefix);

// Opens the sink of the output at path (named with the label prefix prefix) in the form of
// kind; c_bank is a C output's bank (-1: none).
void OpenSink(OutputKind kind, int c_bank, OutputFile& output, const std::string& path,
              std::string_view prefix, ExportSink& sink);

// Ends an export and puts the output in place, as its form's row says: the constants after the
// data where the form says them (RGBDS), then the trailer (whatever trailer says: a sample's
// differs from the data's; empty for C and raw bytes); for a form made of the bytes the end of
// its source and the header beside it. prefix starts the symbol of the constants and of the
// source and header.
void FinishExport(OutputKind kind, int c_bank, RunOutputs& outputs, OutputFile& output,
                  const std::string& path, ExportSink& sink,
                  const std::vector<OutputConstant>& constants, std::string_view source,
                  std::string_view trailer, std::string_view prefix = {});

}  // namespace pixolan
