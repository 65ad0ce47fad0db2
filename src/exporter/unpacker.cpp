#include "exporter/unpacker.h"

#include "app/output_paths.h"
#include "exporter/export_job.h"
#include "formats/syntax.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The output claims its name as made from no file of the folder.
constexpr std::string_view kUnpackerSource = "the unpacker";

}  // namespace

void ExportUnpacker(const ExportJob& job) {
  const std::string name = job.options.label_prefix + std::string(UnpackerName(job.options.pack));
  const OutputForm& form = FormOf(job.kind());
  const std::string folder = job.outputs.folder_name(kExportedFolder);
  // Named as its label is, as every output is with a prefix.
  const std::string path = JoinPath(folder, name + std::string(form.unpacker_extension));
  job.readout.set_text(TextArea::kExport, Format("exporting the unpacker: %s", path.c_str()));
  WriteWhole(job, kUnpackerSource, path, form.unpacker(name, job.options.pack));
  if (form.unpacker_header != nullptr) {
    WriteWhole(job, kUnpackerSource, JoinPath(folder, name + std::string(form.header_extension)),
               form.unpacker_header(name));
  }
}

}  // namespace pixolan
