#pragma once

#include <cstdint>
#include <string_view>

#include "app/run_job.h"
#include "files/workspace.h"
#include "optimizer/cell_rewrite.h"
#include "platform/folder.h"

namespace pixolan {

// What every file of one optimization run is rewritten with.
struct OptimizeJob : RunJob {
  Split split;
  CellRewrites rewrites;  // made after the redundancy removal, from its tables
};

// Writes the optimized copy of one file of the working folder (the tileset or a valid map) to
// output_path: record by record, the tiles, tile palettes and map cells rewritten for the
// survivors of the redundancy removal. `name` is the file as the Workspace shows it, `file`
// the name it is opened under. Returns the number of map cells that named no tile of the
// tileset, which are carried over as they were.
// The message box for a map whose optimized form the file format cannot hold.
void ReportMapTooLarge(const OptimizeJob& job, std::string_view output_path,
                       std::uint64_t out_width, std::uint64_t out_height);

std::uint64_t OptimizeFile(const OptimizeJob& job, std::string_view output_path,
                           std::string_view name, std::string_view file);

}  // namespace pixolan
