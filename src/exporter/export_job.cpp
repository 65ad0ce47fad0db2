#include "exporter/export_job.h"

#include <utility>

#include "app/output_paths.h"

namespace pixolan {

std::optional<OpenedExport> BeginExport(const ExportJob& job, std::string_view name,
                                        std::string_view file, std::string path,
                                        std::string_view announcement) {
  job.readout.set_position(0);
  job.readout.set_text(TextArea::kExport, announcement);
  if (job.kind() == OutputKind::kC && !IncludableInC(path)) {
    job.prompts.message_box(kInvalidFileName, CannotInclude(name));
    job.outputs.remove_stale(path, file);
    job.readout.set_position(0);
    return std::nullopt;
  }
  std::string reason;
  std::optional<File> source = job.folder.open_for_reading(file, &reason);
  if (!source) {
    job.prompts.message_box(kCouldNotOpen, WithReason(name, reason));
    // Its earlier output would stand as if it were current.
    job.outputs.remove_stale(path, file);
    job.readout.set_position(0);
    return std::nullopt;
  }
  std::optional<OutputFile> output = job.outputs.create(path, file);
  if (!output) {
    job.readout.set_position(0);
    return std::nullopt;
  }
  return OpenedExport{std::move(*source), std::move(*output), std::move(path), BaseName(name)};
}

}  // namespace pixolan
