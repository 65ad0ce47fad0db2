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
  job.readout.set_text(TextArea::kExport,
                       Format("exporting the unpacker: %s", RoutinePath(job, name).c_str()));
  WriteRoutine(job, kUnpackerSource, name, form.unpacker(name, job.options.pack),
               form.unpacker_header != nullptr ? form.unpacker_header(name) : std::string());
}

}  // namespace pixolan
