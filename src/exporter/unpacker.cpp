#include "exporter/unpacker.h"

#include "app/output_paths.h"
#include "exporter/export_job.h"
#include "formats/unpacker_source.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The output claims its name as made from no file of the folder.
constexpr std::string_view kUnpackerSource = "the unpacker";

void WriteText(const ExportJob& job, const std::string& path, const std::string& text) {
  if (std::optional<OutputFile> out = job.outputs.create(path, kUnpackerSource)) {
    out->file().write_at(0, text.data(), text.size());
    job.outputs.finish(*out, path);
  }
}

}  // namespace

void ExportUnpacker(const ExportJob& job) {
  const std::string name = job.options.label_prefix + "pixolan_unpack";
  // The binary outputs' unpacker is the ISAS outputs' (sdcc's assembler text).
  const TextSyntax syntax = SyntaxOfKind(job.kind()).value_or(TextSyntax::kIsas);
  const std::string folder = job.outputs.folder_name(kExportedFolder);
  // Named as its label is, as every output is with a prefix.
  const std::string path =
      JoinPath(folder, name + std::string(FormOf(job.kind()).unpacker_extension));
  job.readout.set_text(TextArea::kExport, Format("exporting the unpacker: %s", path.c_str()));
  WriteText(job, path, UnpackerSource(syntax, name));
  if (syntax == TextSyntax::kC) {
    WriteText(job, JoinPath(folder, name + ".h"), UnpackerHeader(name));
  }
}

}  // namespace pixolan
