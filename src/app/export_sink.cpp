#include "app/export_sink.h"

#include "app/output_paths.h"
#include "files/appender.h"
#include "formats/symbol.h"
#include "platform/folder.h"

namespace pixolan {

void OpenSink(OutputKind kind, OutputFile& output, ExportSink& sink) {
  if (FormOf(kind).source != nullptr || sink.packed) {
    sink.out.emplace(sink.memory);
  } else {
    sink.out.emplace(output.file(), 0,
                     kind == OutputKind::kBinary ? Appender::kGather : Appender::kTextGather);
  }
}

void FinishExport(OutputKind kind, int c_bank, RunOutputs& outputs, OutputFile& output,
                  const std::string& path, ExportSink& sink,
                  const std::vector<OutputConstant>& constants, bool words, std::string_view source,
                  std::string_view trailer, std::string_view prefix) {
  // The symbol: the output's name without its folder and extension, as its label has it: the
  // prefix that starts the name, then the rest made a symbol.
  std::string_view file = PathName(path);
  file = file.substr(0, file.find_last_of('.'));
  if (file.starts_with(prefix)) file.remove_prefix(prefix.size());
  const std::string symbol = std::string(prefix) + SymbolName(file, "");
  const OutputForm& form = FormOf(kind);
  if (form.constant != nullptr) {
    // The sizes and counts as constants, after the data they measure.
    sink.out->write_text("\r\n");
    for (const OutputConstant& c : constants) {
      sink.out->write_text(form.constant(symbol, c.what, c.value));
    }
  }
  sink.out->write_text(trailer);
  sink.out->flush();
  if (form.source != nullptr) {
    const std::string header_path = *HeaderPath(kind, path);
    const std::string text = form.source(symbol, PathName(header_path), sink.memory, words, c_bank);
    output.file().write_at(0, text.data(), text.size());
    if (std::optional<OutputFile> header = outputs.create(header_path, source)) {
      const std::string h =
          form.header(symbol, constants, sink.memory.size() / (words ? 2 : 1), words, c_bank);
      header->file().write_at(0, h.data(), h.size());
      outputs.finish(*header, header_path);
    }
  }
  outputs.finish(output, path);
}

}  // namespace pixolan
